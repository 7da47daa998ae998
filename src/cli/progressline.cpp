/*
 * Builds the terminal's progress line: a 20-cell bar for the share done, followed by the figures
 * from progressFigures. The line is measured in terminal columns, with wide East Asian characters
 * counted as two, and cut so that it fits on one line without wrapping.
 */
#include "cli/progressline.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

constexpr int BarCells = 20;

// Code points in these East Asian wide ranges take two columns; everything else is counted as one.
int charWidth(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

} // namespace

int terminalWidth(QStringView text)
{
    int width = 0;
    // Works on UCS-4, so that a character outside the BMP, stored as a surrogate pair, counts
    // once.
    for (const char32_t c : text.toUcs4())
        width += charWidth(c);
    return width;
}

QString progressLine(const RunProgress &progress, const RunPace &pace, int columns)
{
    const bool products = progress.kind == RunProgress::Kind::Product;
    const qint64 total = products ? progress.productsToDo : progress.pagesToRead;
    // done is clamped to [0, total]. With total 200 and done 50, filled is 50*20/200 = 5: five '#'
    // and fifteen '-'. A total of zero gives an empty bar.
    const qint64 done = std::clamp<qint64>(products ? progress.productsFinished() : progress.pagesRead, 0, total);
    const int filled = total > 0 ? static_cast<int>(done * BarCells / total) : 0;
    const QString line = u'[' + QString(filled, u'#') + QString(BarCells - filled, u'-') + u"] "_s +
                         progressFigures(progress, pace, false);
    // The last column stays free: a terminal that wraps on it would leave the cursor on the next line.
    const int room = std::max(0, columns - 1);
    if (terminalWidth(line) <= room)
        return line;
    QString cut;
    int width = 0;
    // Cuts whole code points. A wide character that would pass the room is dropped entirely, so
    // the cut line may be one column short of it.
    for (const char32_t c : line.toUcs4()) {
        width += charWidth(c);
        if (width > room)
            break;
        cut += QString::fromUcs4(&c, 1);
    }
    return cut;
}

} // namespace rs
