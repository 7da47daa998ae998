/*
 * Implements `account set LOGIN`: checks the arguments, reads the password as one line from `in`
 * with echo off on a terminal, starts the engine, puts login and password into the settings and
 * writes that group. It ends by reporting whether the secret store kept the password. Bad
 * arguments, an empty password, a data folder in use and a missing secret store end refused; a
 * failed write ends broken.
 */
#include "cli/accountcommand.h"

#include "cli/commands.h"
#include "cli/consolehost.h"
#include "mapping/mappingcommands.h"
#include "shell/engine.h"

#include <termios.h>
#include <unistd.h>

#include <string>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Turns the terminal's echo off for as long as it lives.
class EchoOff final
{
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        // Echo is changed only when the descriptor is a terminal whose attributes could be read;
        // otherwise m_active stays false and the destructor restores nothing.
        if (::isatty(fd) && ::tcgetattr(fd, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // With TCSAFLUSH, input received but not yet read is discarded before echo goes off.
            m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;
    bool active() const { return m_active; }

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

// One line without its line end; nothing at the end of the input before any character.
std::optional<QString> readLine(std::FILE *in)
{
    std::string bytes;
    int c = 0;
    bool any = false;
    // Reading one byte at a time stops at the newline and leaves later input unread. `any` tells a
    // bare "\n", which gives an empty line, from end of input, which gives nullopt.
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        bytes.push_back(char(c));
    }
    // A CRLF line end leaves a trailing CR, which is not part of the password.
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    const QString line = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // Blanks the raw password bytes before the std::string frees its buffer.
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!any)
        return std::nullopt;
    return line;
}

} // namespace

int runAccountCommand(const QStringList &arguments, const QString &dataDir, std::FILE *in)
{
    ConsoleHost console;
    if (arguments.size() != 3 || arguments.at(1) != u"set"_s || arguments.at(2).trimmed().isEmpty()) {
        console.error(usageText());
        return ExitRefused;
    }
    const QString login = arguments.at(2).trimmed();

    std::optional<QString> password;
    {
        const bool terminal = ::isatty(::fileno(in));
        if (terminal)
            console.error(u"会员 "_s + login + u" 的密码："_s);
        EchoOff quiet(::fileno(in));
        password = readLine(in);
        // With echo off, the Enter key printed nothing, so an empty message on standard error ends
        // the prompt line.
        if (quiet.active())
            console.error(QString());
    }
    if (!password || password->isEmpty()) {
        console.error(u"没有读到密码：请从标准输入输入会员密码（一行）"_s);
        return ExitRefused;
    }

    Engine engine(dataDir, makeDesktopSecretStore());
    if (const EngineStartup startup = engine.start(); !startup.ok()) {
        console.error(startup.message);
        return startupFailureStatus(startup);
    }
    SettingsStore &settings = engine.settings();
    settings.update([&](SettingsValues &values) {
        values.member.loginId = login;
        values.member.password = *password;
    });
    // The settings hold their own copy by now; this blanks the local one.
    password->fill(u'\0');
    if (const Result<void> written = settings.WriteSettings(SettingsGroup::CatUpdateAli); !written) {
        console.error(u"保存参数失败: "_s + written.error());
        return ExitBroken;
    }
    // The login has already been written even when no secret store exists. The command then ends
    // refused and names the environment variable to use instead.
    if (!settings.secretsPersistent()) {
        console.error(u"已保存会员账号 "_s + login + u"，但没有找到系统密码库，密码没有保存。"_s +
                      u"请在每次运行 ruoshan categories ali 时用环境变量 "_s +
                      QString::fromLatin1(MemberPasswordVariable) + u" 给出密码。"_s);
        return ExitRefused;
    }
    console.information(u"已保存会员账号 "_s + login + u"，密码保存在系统密码库中"_s);
    return ExitCompleted;
}

} // namespace rs
