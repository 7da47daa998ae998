/*
 * Builds the list workers' log lines. Each begins with the local time and the worker number;
 * success lines mark the number with two dots. First tries and retries differ in wording and in
 * the retry count, and the retry forms end with CRLF.
 */
#include "listing/liststages.h"

#include "run/logtime.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs::ListStage {

namespace {

QString head(int workerNo)
{
    return logTime() + u" : 线程 "_s + QString::number(workerNo);
}

QString successHead(int workerNo)
{
    return logTime() + u" : ..线程 "_s + QString::number(workerNo);
}

} // namespace

QString readingFirstPage(int workerNo, int retryNo)
{
    if (retryNo == 0)
        return head(workerNo) + u" 正在读取产品列表的页码和分页链接..."_s;
    return head(workerNo) + u" 正在重新读取产品列表的页码和分页链接(重试次数："_s + QString::number(retryNo) +
           u")...\r\n"_s;
}

QString redirecting(int workerNo)
{
    return head(workerNo) + u" 需要将地址跳转，正在从“店铺地址”跳转到“供应产品”页面..."_s;
}

QString redirected(int workerNo, const QString &address)
{
    return head(workerNo) + u" 跳转成功，当前“店铺地址”为： "_s + address;
}

// The page count is lastPage - firstPage + 1, never below 0: pages 3 to 7 give 5, and 7 to 3 give
// 0.
QString rangeKnown(int workerNo, int firstPage, int lastPage)
{
    return successHead(workerNo) + u" 读取成功，产品页码从第 "_s + QString::number(firstPage) + u" 页到第 "_s +
           QString::number(lastPage) + u" 页下载，总页码数是 "_s +
           QString::number(std::max(0, lastPage - firstPage + 1)) + u" 页！"_s;
}

QString readingPage(int workerNo, int pageNo, int lastPage, int retryNo)
{
    // The page is shown as its number over the last page, for example 4/9.
    const QString page = QString::number(pageNo) + u'/' + QString::number(lastPage);
    if (retryNo == 0)
        return head(workerNo) + u" 正在读取产品列表的第 "_s + page + u" 页..."_s;
    return head(workerNo) + u" 重新读取产品列表的第 "_s + page + u" 页(重试次数："_s + QString::number(retryNo) +
           u")...\r\n"_s;
}

QString pageStored(int workerNo, int listedTotal)
{
    return successHead(workerNo) + u" 读取成功， 共提取了 "_s + QString::number(listedTotal) + u" 个产品！"_s;
}

QString attemptFailed(int workerNo, const QString &error)
{
    return head(workerNo) + u' ' + error + u"\r\n"_s;
}

} // namespace rs::ListStage
