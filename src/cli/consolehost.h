#pragma once

#include "run/runhost.h"
#include "shell/prompter.h"

#include <QMutex>

#include <cstdio>

namespace rs {

// The face of the headless program: log lines go to standard output in the order the workers write them,
// messages to standard error; questions are answered No, as by a user who is not there.
class ConsoleHost final : public RunHost, public Prompter
{
public:
    explicit ConsoleHost(std::FILE *out = stdout, std::FILE *err = stderr) : m_out(out), m_err(err) {}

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
    void write(std::FILE *stream, const QString &text);

    QMutex m_mutex;
    std::FILE *m_out;
    std::FILE *m_err;
};

} // namespace rs
