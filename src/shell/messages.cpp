/*
 * Builds the texts the user is shown: the contact block added to failure messages, the window
 * title with the version, and the refusal when the data folder is in use.
 */
#include "shell/messages.h"

#include "foundation/settings/settingsstore.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace rs::Messages {

namespace {
constexpr int ProgramVersion = 106;
}

QString contactBlock()
{
    return u"\r\n\r\n若山货源采集器 技术支持：请在软件的“帮助”页面查看联系方式。"_s;
}

QString windowTitle()
{
    // The version is kept in hundredths: 106 / 100.0 with two decimals gives "V1.06".
    return u"若山货源采集器 V"_s + QString::asprintf("%.2f", ProgramVersion / 100.0);
}

QString settingsReadFailed()
{
    return SettingsStore::readFailedMessage() + contactBlock();
}

QString settingsSaveFailed()
{
    return SettingsStore::saveFailedMessage() + contactBlock();
}

QString dataFolderInUse(const QString &dataDir, qint64 pid, const QString &program)
{
    // A pid of 0 or less leaves out the whole holder part, parentheses included.
    const QString holder = pid > 0 ? u"（进程 "_s + QString::number(pid) + u' ' + program + u"）"_s : QString();
    return u"数据文件夹 "_s + QDir::toNativeSeparators(dataDir) + u" 正由另一个程序使用"_s + holder +
           u"，请先关闭它。"_s;
}

} // namespace rs::Messages
