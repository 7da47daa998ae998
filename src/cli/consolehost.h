#pragma once

#include "run/finishrate.h"
#include "run/runhost.h"
#include "shell/prompter.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace rs {

// The face of the headless program: log lines go to standard output in the order the workers write them,
// messages to standard error; questions are answered No, as by a user who is not there.
//
// Log lines are flushed in stretches, at most a twentieth of a second after they were written, instead of one
// write to the terminal per line; a message flushes what came before it at once.
//
// With the progress line on, standard error (a terminal) keeps one line at the bottom with the figures of the run,
// redrawn in place at most four times a second. Log lines then gather for a quarter of a second and are written
// with the line taken away and put back after them, so that they never mix; standard output gets the same bytes as
// without it. A run's end takes the line away for good before the summary.
class ConsoleHost final : public RunHost, public Prompter
{
public:
    explicit ConsoleHost(std::FILE *out = stdout, std::FILE *err = stderr);
    ~ConsoleHost() override;
    ConsoleHost(const ConsoleHost &) = delete;
    ConsoleHost &operator=(const ConsoleHost &) = delete;

    void appendLog(int logNo, const QString &line) override;
    void listChanged(qint64) override {}
    void addressChanged(const QString &) override {}
    void showError(const QString &text) override;

    void information(const QString &text, const QString &caption = {}) override;
    void error(const QString &text) override;
    bool question(const QString &text, const QString &caption = {}) override;
    Answer questionWithCancel(const QString &text, const QString &caption = {}) override;
    void openHelp(const QString &) override {}
    void progressChanged(const RunProgress &progress) override;

    // Turns the progress line on when standard error is a terminal; false when it is not (nothing changes then).
    bool enableProgressLine();

private:
    enum class Flush { Soon, Now };
    void write(std::FILE *stream, const QString &text, Flush flush);
    void flushLoop();
    // With m_mutex held: writes the gathered log lines, and erases and draws the progress line.
    void writeHeldLines();
    void eraseProgressLine();
    void drawProgressLine();
    qint64 nowMs() const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false; // lines written to m_out and not flushed yet
    bool m_closing = false;
    std::FILE *m_out;
    std::FILE *m_err;
    // The progress line.
    bool m_progressLine = false;
    bool m_progressActive = false; // a run is going: the line is drawn
    bool m_lineShown = false;
    QString m_shownLine;
    QByteArray m_held; // log lines waiting for the next redraw
    RunProgress m_progress;
    FinishRate m_rate;
    std::chrono::steady_clock::time_point m_epoch = std::chrono::steady_clock::now();
    std::thread m_flusher;
};

} // namespace rs
