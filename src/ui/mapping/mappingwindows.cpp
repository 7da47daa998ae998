/*
 * Implements the MappingWindows interface without opening any window: each request shows an
 * information prompt naming the command-line command to use instead. Nothing here emits
 * attributesArrived.
 */
#include "ui/mapping/mappingwindows.h"

#include "ui/main/windowprompter.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString siteName(Site site)
{
    // Every site other than Alibaba is named as Taobao.
    return site == Site::Alibaba ? u"阿里巴巴"_s : u"淘宝"_s;
}

} // namespace

void PendingMappingWindows::openCategoryUpdate(Site site)
{
    m_prompter.information(u"本版本尚不能在窗口中下载%1类目，请使用命令行：ruoshan categories %2"_s.arg(
        siteName(site), site == Site::Alibaba ? u"ali"_s : u"tb"_s));
}

void PendingMappingWindows::openAttributes(Site site, qint64 cid, bool startDownload)
{
    // startDownload has no effect, since no download is started from here.
    Q_UNUSED(startDownload);
    // %1 is the site name, %2 the command's site word ("ali" or "tb"), and %3 the category id in
    // decimal.
    m_prompter.information(u"本版本尚不能在窗口中下载%1类目的属性，请使用命令行：ruoshan attributes %2 %3"_s.arg(
        siteName(site), site == Site::Alibaba ? u"ali"_s : u"tb"_s, QString::number(cid)));
}

} // namespace rs
