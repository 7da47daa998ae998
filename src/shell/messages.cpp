#include "shell/messages.h"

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
    return u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + contactBlock();
}

} // namespace rs::Messages
