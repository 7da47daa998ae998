#include "cli/consolehost.h"

using namespace Qt::StringLiterals;

namespace rs {

void ConsoleHost::write(std::FILE *stream, const QString &text)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    const QByteArray bytes = lines.toUtf8() + '\n';
    QMutexLocker lock(&m_mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void ConsoleHost::appendLog(int logNo, const QString &line)
{
    // The product workers' own logs repeat what the main log shows; the console prints the main log only.
    if (logNo == 0)
        write(m_out, line);
}

void ConsoleHost::showError(const QString &text)
{
    write(m_err, text);
}

void ConsoleHost::information(const QString &text, const QString &)
{
    write(m_out, text);
}

void ConsoleHost::error(const QString &text)
{
    write(m_err, text);
}

bool ConsoleHost::question(const QString &text, const QString &)
{
    write(m_err, text);
    return false;
}

Prompter::Answer ConsoleHost::questionWithCancel(const QString &text, const QString &)
{
    write(m_err, text);
    return Answer::Cancel;
}

} // namespace rs
