/*
 * Downloads a picture into a store's reserved file, retries failed attempts and reports every
 * attempt through the worker. Each attempt goes through the store's write, so a failed transfer or
 * non-picture bytes leave the reserved name with its empty file. The loop retries up to `retries`
 * times. Only after the loop do the final log line and PictureFinished report the outcome, once
 * per picture.
 */
#include "media/picturedownload.h"

#include "media/descpictures.h"
#include "media/picturestore.h"
#include "product/parser/productsteps.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

Result<void> downloadOnce(ProductWorkerPort &worker, PictureStore &store, const ReservedFile &file,
                          const QString &address)
{
    return store.write(file, [&](PictureFile &target) -> Result<void> {
        const FetchResult result = worker.DownloadFile(address, target, target.fileName());
        // An empty error text from the worker is replaced by a generic download-failed message, so
        // the retry line always has a reason.
        if (!result.ok)
            return fail(result.errorText.isEmpty() ? u"下载失败"_s : result.errorText);
        // Checks the first bytes that PictureFile kept during the write, so the file is not read
        // back. Failing here makes the store drop the temporary file.
        if (!hasPictureSignature(target.head()))
            return fail(u"下载的文件不是图片"_s);
        return {};
    });
}

} // namespace

QString dateTimeName()
{
    // Gives 17 digits, from the year down to the millisecond.
    return QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"_s);
}

Result<void> downloadPicture(ProductWorkerPort &worker, PictureStore &store, const ReservedFile &file,
                             const QString &address, int retries)
{
    Result<void> result = downloadOnce(worker, store, file, address);
    int retry = 0;
    // `retries` counts extra attempts: 0 gives one try, and 2 gives up to three. A negative value
    // also gives one.
    while (!result && retry < retries) {
        ++retry;
        worker.ReportLine(RetryLine, u" ...失败，重新下载图片，重试次数："_s + QString::number(retry) + u"，原因："_s +
                                         result.error());
        result = downloadOnce(worker, store, file, address);
    }
    // A nonzero `retry` selects the retry variants of the success and failure line codes.
    if (result)
        worker.ReportLine(retry > 0 ? RetrySucceededLine : SucceededLine,
                          retry > 0 ? u" 重新下载成功！"_s : u" 下载成功！"_s);
    else if (retry > 0)
        worker.ReportLine(StillFailedLine, u" ...仍然失败，原因："_s + result.error());
    else
        worker.ReportLine(FailedLine, u" ...失败，原因："_s + result.error());
    worker.PictureFinished(result.ok());
    return result;
}

} // namespace rs
