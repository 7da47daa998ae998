#pragma once

#include "run/runhost.h"
#include "shell/prompter.h"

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

private:
    enum class Flush { Soon, Now };
    void write(std::FILE *stream, const QString &text, Flush flush);
    void flushLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false; // lines written to m_out and not flushed yet
    bool m_closing = false;
    std::FILE *m_out;
    std::FILE *m_err;
    std::thread m_flusher;
};

} // namespace rs
