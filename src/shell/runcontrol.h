#pragma once

#include "foundation/text/result.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace rs {

struct RunProgress;
class Engine;
class AttributeConversion;
class CategoryQuestion;
class ListRun;
class MediaSteps;
class ProductRun;
class ProductSteps;
class Prompter;
class RunHost;
enum class SaveFileMode;
struct ProductRunConfig;
struct SettingsValues;

enum class RunMode { Idle = 0, List = 1, Product = 2 };

// The question asked when the save file of a product run exists already.
QString existingSaveFileQuestion();

// Starting, pausing, resuming and stopping the runs, and what happens when they end: shared by the window and the
// command line. Lives on the main thread; the host and the prompter are the face of the program.
class RunControl final : public QObject
{
    Q_OBJECT

public:
    RunControl(Engine &engine, RunHost &host, Prompter &prompter, QObject *parent = nullptr);
    ~RunControl() override;

    // Who answers when a product's category has no Taobao category yet: the window's conversion dialog. Without
    // one the question goes unanswered and the run logs that the category is not mapped.
    void setCategoryQuestion(CategoryQuestion *question) { m_categoryQuestion = question; }

    enum class ListStart { Started, SingleProductStored, Refused };
    // The start of a list run for the address box's text, the save file and the keyword box. The products exported
    // before are skipped when the option says so, or when onlyNew asks for it for this run.
    ListStart startListRun(const QString &addressText, const QString &saveFile, bool onlyNew = false);

    // What to do with a save file that exists already.
    enum class ExistingSaveFile { Ask, Replace, Append };
    enum class ProductStart { Started, Refused };
    // The start of a product run for the save file box's text and the keyword box. The save file's name may be
    // corrected (forbidden characters, blanks, the .csv ending); `saveFile` then holds the name used.
    ProductStart startProductRun(QString &saveFile, const QString &keyword,
                                 ExistingSaveFile existing = ExistingSaveFile::Ask);

    void pause();
    void resume();
    // Stops the run in progress and returns at once; its summary is written, and the control is idle again, once
    // the run's workers have ended (listRunEnded, productRunEnded).
    void stop();

    RunMode runMode() const { return m_mode; }
    bool isPaused() const { return m_paused; }
    const QString &saveFile() const { return m_saveFile; }
    bool isRunning() const { return m_mode != RunMode::Idle; }
    // Stopped, and waiting for the run's workers to end.
    bool isStopping() const { return m_stopping; }

    // The last run's figures, for the summary and for callers that report them.
    int listedTotal() const { return m_listedTotal; }
    // Products of the last list run skipped as exported before; -1 when that run did not skip them.
    int skippedTotal() const { return m_skippedTotal; }
    QStringList failedPages() const { return m_failedPages; }
    bool lastRunStopped() const { return m_lastRunStopped; }
    int claimedCount() const { return m_claimed; }
    int succeededCount() const { return m_succeeded; }
    int failedCount() const { return m_failed; }
    QStringList failedProducts() const { return m_failedProducts; }
    bool runCompleted() const { return m_runCompleted; }

Q_SIGNALS:
    void stateChanged();
    // The list run has ended, its summary is written and the control is idle again.
    void listRunEnded();
    // The entered page was no shop page; the run was stopped.
    void badAddressStopped();
    // The product run has ended and its summary is written; finishTask is the task to carry out now (0: none).
    void productRunEnded(int finishTask);

private:
    void onListDone();
    void onListHalted();
    void onBadAddress();
    void writeListSummary();
    // The steps of a product run's start.
    bool settleSaveFileName(QString &saveFile);
    std::optional<SaveFileMode> chooseSaveFileMode(const QString &saveFile, ExistingSaveFile existing);
    bool makeMainImageFolder(const QString &saveFile, const SettingsValues &values);
    void removeWhatAKilledRunLeft(const QString &saveFile, const SettingsValues &values);
    Result<void> startMediaSteps(const QString &saveFile, std::shared_ptr<const SettingsValues> values);
    void startConversionSteps(const SettingsValues &values);
    ProductRunConfig productRunConfig(const QString &saveFile, const QString &keyword, SaveFileMode mode, qint64 total,
                                      const SettingsValues &values) const;
    Result<void> startProductWorkers(ProductRunConfig config);
    void refuseProductStart(bool createdImageFolder, const QString &error);
    void enterProductRun(const QString &saveFile, const QString &keyword, qint64 total);
    void onProductsFinished();
    void onProductsHalted();
    void takeProductCounts();
    void onProductsDone();
    RunProgress finalProductProgress() const;
    void writeProductSummary();
    QString correctedSaveFile(const QString &saveFile);
    void logEverywhere(const QString &text);
    void log(const QString &line);
    void setMode(RunMode mode);

    Engine &m_engine;
    RunHost &m_host;
    Prompter &m_prompter;
    RunMode m_mode = RunMode::Idle;
    bool m_paused = false;
    bool m_stopping = false;
    bool m_badAddress = false; // the list run is being stopped for a wrong address
    bool m_lastRunStopped = false;
    QDateTime m_runStart;
    QString m_saveFile;
    std::unique_ptr<ListRun> m_listRun;
    CategoryQuestion *m_categoryQuestion = nullptr;
    std::unique_ptr<CategoryQuestion> m_unanswered;
    std::unique_ptr<AttributeConversion> m_conversion;
    std::unique_ptr<MediaSteps> m_media;
    std::unique_ptr<ProductSteps> m_steps;
    std::unique_ptr<ProductRun> m_productRun;
    QString m_mainImageFolder;
    qint64 m_productTotal = 0;
    QString m_keyword;
    int m_workerCount = 0;
    int m_claimed = 0;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_givenUpAtStop = 0;
    QStringList m_failedProducts;
    QString m_writerError;
    bool m_runCompleted = false;
    int m_listedTotal = 0;
    int m_skippedTotal = -1;
    QStringList m_failedPages;
};

} // namespace rs
