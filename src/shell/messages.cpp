#include "shell/messages.h"

#include "foundation/settings/settingsstore.h"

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

} // namespace rs::Messages
