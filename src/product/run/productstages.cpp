/*
 * Builds the pair of log lines for each stage of a product worker: one for the main log, prefixed
 * with the time and the worker's number, and one for the worker's own log, prefixed with the time
 * alone. Stages that write only to the worker's own log leave the main line empty.
 */
#include "product/run/productstages.h"

#include "run/logtime.h"

using namespace Qt::StringLiterals;

namespace rs::ProductStageLine {

namespace {

QString worker(int workerNo)
{
    return logTime() + u" : 线程 "_s + QString::number(workerNo);
}

// An empty main line keeps the stage out of the main log.
StageLines ownOnly(const QString &text)
{
    return {QString(), logTime() + text};
}

QString counts(int claimed, int written, int failed)
{
    QString text = u"执行完毕，共下载 "_s + QString::number(claimed) + u" 个产品, 成功 "_s + QString::number(written) +
                   u" 个，失败 "_s + QString::number(failed);
    // Products claimed but neither written nor failed are still in progress. For example, claimed
    // 10, written 7 and failed 2 leave 1, and the line gets the extra clause with that count; at 0
    // it ends after the failure count.
    const int inProgress = claimed - written - failed;
    if (inProgress == 0)
        return text + u" 个"_s;
    return text + u" 个，正在下载 "_s + QString::number(inProgress) + u" 个"_s;
}

} // namespace

StageLines starting(int workerNo, int retryNo)
{
    // A retry number of 0 is the first start; any other number gets the restart wording.
    if (retryNo == 0)
        return {worker(workerNo) + u" 正在开启下载...\r\n"_s, logTime() + u" : 正在开启下载..."_s};
    return {worker(workerNo) + u" 正在重新开启下载...\r\n"_s, logTime() + u" : 正在重新开启下载..."_s};
}

StageLines downloading(int workerNo, int productNo, qint64 total, int retryNo, const QString &title)
{
    // The product's position against the run's total, such as 3/120.
    const QString of = QString::number(productNo) + u'/' + QString::number(total);
    if (retryNo == 0)
        return {worker(workerNo) + u" 正在下载第 "_s + of + u" 个产品： "_s + title + u"\r\n"_s,
                logTime() + u" 正在下载第 "_s + of + u" 个产品： "_s + title};
    const QString retry = u"(重试次数："_s + QString::number(retryNo) + u")： "_s;
    return {worker(workerNo) + u" 重新下载第 "_s + of + u" 个产品"_s + retry + title + u"\r\n"_s,
            logTime() + u" 正在重新下载第 "_s + of + u" 个产品"_s + retry + title};
}

StageLines descriptionStart()
{
    return ownOnly(u" 正在下载产品描述..."_s);
}

StageLines descriptionDone()
{
    return ownOnly(u" 下载产品描述完成！"_s);
}

StageLines mainImagesDone()
{
    return ownOnly(u" 下载产品图片完成！"_s);
}

StageLines saleImagesDone()
{
    return ownOnly(u" 下载销售属性图片完成！"_s);
}

StageLines writing()
{
    return ownOnly(u" 正在写入保存文件..."_s);
}

StageLines written(int workerNo)
{
    // Here the CR LF goes on the worker's own line, and the main line has none.
    return {logTime() + u" : ..线程 "_s + QString::number(workerNo) + u" 下载成功！"_s,
            logTime() + u" : ..下载成功！\r\n"_s};
}

StageLines attemptFailed(int workerNo, const QString &error)
{
    return {worker(workerNo) + u' ' + error + u"\r\n"_s, logTime() + u' ' + error + u"\r\n"_s};
}

StageLines claimFailed(int workerNo, const QString &error)
{
    return {worker(workerNo) + u" ...失败: "_s + error, logTime() + u" ...失败: "_s + error};
}

StageLines workerEnded(int workerNo, int claimed, int written, int failed)
{
    return {worker(workerNo) + u' ' + counts(claimed, written, failed) + u"\r\n"_s,
            logTime() + u" : "_s + counts(claimed, written, failed)};
}

} // namespace rs::ProductStageLine
