#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace rs {

// The figures of the run in progress, as a run hands them to the face of the program: a list run's pages and
// products found, or a product run's products and pictures. A snapshot, taken where the run changes its counters.
struct RunProgress
{
    enum class Kind { None, List, Product };
    Kind kind = Kind::None;
    // The run has ended; the figures are those of its summary.
    bool ended = false;

    // A list run.
    int pagesRead = 0;   // read, or given up after their retries
    int pagesToRead = 0; // 0 while the first page has not told how many there are
    int productsFound = 0;

    // A product run.
    qint64 productsToDo = 0;
    int written = 0;
    int skipped = 0; // left out by a time filter
    int failed = 0;
    int picturesSaved = 0;
    int picturesFailed = 0;

    int productsFinished() const { return written + skipped + failed; }
};

// What the pace of the finished products tells about the rest of a product run.
struct RunPace
{
    std::optional<double> perMinute;   // unknown until a product has finished
    std::optional<qint64> secondsLeft; // unknown without a pace, or while no product finished lately
};

// The figures as one line of text, the same for the window and the terminal: for example
// "产品 15/60：成功 12，跳过 1，失败 2；每分钟 35.2 个，剩余 1分23秒；图片 40 张，失败 2 张".
QString progressFigures(const RunProgress &progress, const RunPace &pace, bool paused);

// A duration the way the progress figures show it: "12秒", "3分05秒", "2小时07分".
QString durationText(qint64 seconds);

} // namespace rs
