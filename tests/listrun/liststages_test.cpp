/*
 * Checks the progress lines the list run writes for each stage. Every line begins with the local
 * time, which the test cuts off with a pattern before comparing the rest exactly. A nonzero retry
 * count switches to the retry wording, shows the count and ends the line with CRLF. rangeKnown
 * gives the total as last minus first plus one, never below 0: pages 3 to 12 give 10, and 8 to 6
 * give 0.
 */
#include "listing/liststages.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

struct StageCase
{
    QString line;
    QString afterTime;
};

// Every line starts with the local time (hours, minutes, seconds); the rest is fixed.
TEST(ListStage, LinesAfterTheirTime)
{
    const StageCase cases[] = {
        {ListStage::readingFirstPage(1, 0), u" : 线程 1 正在读取产品列表的页码和分页链接..."_s},
        {ListStage::readingFirstPage(1, 2), u" : 线程 1 正在重新读取产品列表的页码和分页链接(重试次数：2)...\r\n"_s},
        {ListStage::redirecting(1), u" : 线程 1 需要将地址跳转，正在从“店铺地址”跳转到“供应产品”页面..."_s},
        {ListStage::redirected(1, u"http://a.1688.com/page/offerlist.htm"_s),
         u" : 线程 1 跳转成功，当前“店铺地址”为： http://a.1688.com/page/offerlist.htm"_s},
        {ListStage::rangeKnown(1, 3, 12),
         u" : ..线程 1 读取成功，产品页码从第 3 页到第 12 页下载，总页码数是 10 页！"_s},
        {ListStage::rangeKnown(1, 8, 6), u" : ..线程 1 读取成功，产品页码从第 8 页到第 6 页下载，总页码数是 0 页！"_s},
        {ListStage::readingPage(4, 7, 12, 0), u" : 线程 4 正在读取产品列表的第 7/12 页..."_s},
        {ListStage::readingPage(4, 7, 12, 1), u" : 线程 4 重新读取产品列表的第 7/12 页(重试次数：1)...\r\n"_s},
        {ListStage::pageStored(2, 120), u" : ..线程 2 读取成功， 共提取了 120 个产品！"_s},
        {ListStage::attemptFailed(3, u"读取产品列表失败: x\r\n本页链接：y"_s),
         u" : 线程 3 读取产品列表失败: x\r\n本页链接：y\r\n"_s},
    };
    // The hour may have one or two digits, while minutes and seconds always have two.
    static const QRegularExpression time(u"^\\d{1,2}:\\d{2}:\\d{2}"_s);
    for (const StageCase &c : cases) {
        const QRegularExpressionMatch match = time.match(c.line);
        ASSERT_TRUE(match.hasMatch()) << c.line.toStdString();
        // capturedLength is the length of the time at the start, so the compared rest begins right
        // after it.
        EXPECT_EQ(c.line.mid(match.capturedLength()), c.afterTime);
    }
}

} // namespace
} // namespace rs
