#pragma once

#include "product/parser/productrecord.h"
#include "web/pagefetcher.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QIODevice;

namespace rs {

struct ProductRunOptions;

// Stage codes a product attempt reports to its worker, which writes the stage's log lines.
enum class ProductStage {
    Start = 5,             // downloading product k/T: the current title
    StartUntitled = 7,     // starting while the title is still the placeholder
    DescriptionStart = 20, // downloading the description
    DescriptionDone = 21,  // description done
    MainImagesDone = 26,   // main pictures done
    SaleImagesDone = 29,   // sale pictures done
};

// The worker's side of one attempt.
class ProductWorkerPort
{
public:
    virtual ~ProductWorkerPort() = default;
    // GET of a page through the worker's own client; `timeoutSlot` 0 is the page deadline.
    virtual FetchResult FetchPage(const QString &address, int timeoutSlot) = 0;
    // Reports a stage; the worker writes its log lines, showing currentTitle() where a line has the title.
    virtual void ReportStage(ProductStage stage) = 0;
    // GET of a picture into `file` (open for writing; `fileName` names it in a failure to write) through the
    // worker's own client, bound by the picture deadline. Without a client of its own a port cannot download.
    virtual FetchResult DownloadFile(const QString &address, QIODevice &file, const QString &fileName)
    {
        Q_UNUSED(file);
        Q_UNUSED(fileName);
        FetchResult result;
        result.errorText = QStringLiteral("无法下载文件（没有下载通道）：") + address;
        return result;
    }
    // One line of a picture or description step for the worker's own log: `stage` is the line's stage code,
    // `ownLine` the text after the time. Dropped by default.
    virtual void ReportLine(int stage, const QString &ownLine)
    {
        Q_UNUSED(stage);
        Q_UNUSED(ownLine);
    }
    // A picture download has ended, saved or given up after its retries.
    virtual void PictureFinished(bool saved) { Q_UNUSED(saved); }
};

// A worker port on a PageFetcher, with the stage reports handed to a function (or dropped).
class FetcherWorkerPort final : public ProductWorkerPort
{
public:
    using StageSink = std::function<void(ProductStage)>;
    explicit FetcherWorkerPort(PageFetcher &fetcher, StageSink stages = {})
        : m_fetcher(fetcher), m_stages(std::move(stages))
    {
    }
    FetchResult FetchPage(const QString &address, int timeoutSlot) override
    {
        return m_fetcher.FetchPage(address, timeoutSlot);
    }
    void ReportStage(ProductStage stage) override
    {
        if (m_stages)
            m_stages(stage);
    }
    FetchResult DownloadFile(const QString &address, QIODevice &file, const QString &fileName) override
    {
        return m_fetcher.DownloadFile(address, file, fileName);
    }
    PageFetcher &fetcher() { return m_fetcher; }

private:
    PageFetcher &m_fetcher;
    StageSink m_stages;
};

// What the worker lends to one attempt. The current title is the worker's: it starts as the link's list title
// before the first attempt and keeps the page's title across retries.
struct ProductAttempt final
{
    ProductWorkerPort &worker;
    const ProductRunOptions &options;
    QString &currentTitle;
    QStringList &scratch; // the worker's scratch list, emptied where the steps say
    int WorkerNo = 0;
    QString MainImageFolder; // the run's folder of main and sale pictures
};

// The result of a picture step.
struct ImageStepResult final
{
    ParseOutcome outcome = ParseOutcome::success();
    QString newImages;  // the new-images text of the step
    bool saved = false; // at least one picture was saved
};

enum class ImageKind { Main, Sale };

// The steps of a product that other parts of the program carry out: attribute conversion, description pictures
// and editing, main and sale pictures. The parser calls each only when its option is on and the description (where
// one is needed) is not empty. This base class is what the program does without those features: no conversion,
// the description as downloaded, no pictures. A failure ends the attempt with the outcome's text.
class ProductSteps
{
public:
    virtual ~ProductSteps() = default;

    // Isproperty on: fills TaobaoCategoryId, PropertyText, InputPropIds and InputPropPairs from the page, the Alibaba
    // category and the current title. None: the Taobao fields stay empty.
    virtual ParseOutcome ConvertAttributes(ProductAttempt &attempt, ProductRecord &record);
    // Deletes the user's unwanted pictures from the description. None: unchanged.
    virtual ParseOutcome DeleteCustomImages(ProductAttempt &attempt, ProductRecord &record, QString &description);
    // DeleteWangLink on: removes the chat links. None: unchanged.
    virtual ParseOutcome RemoveChatLinks(ProductAttempt &attempt, ProductRecord &record, QString &description);
    // Downloads the description pictures and points their links at the copies; sets DescImageFolder and
    // DescImagesSaved. None: nothing saved, links unchanged.
    virtual ParseOutcome DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record,
                                                   QString &description);
    // The description batch edit. None: unchanged.
    virtual ParseOutcome EditDescription(ProductAttempt &attempt, ProductRecord &record, QString &description);
    // Downloads the main or sale pictures of the page. None: no text, nothing saved.
    virtual ImageStepResult DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind);
};

} // namespace rs
