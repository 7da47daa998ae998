#pragma once

#include "foundation/settings/settingslists.h"
#include "foundation/settings/settingsvalues.h"
#include "foundation/text/result.h"
#include "media/picturestore.h"
#include "product/parser/productsteps.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace rs {

// What a product run gives the picture and description steps when it starts.
struct MediaRunSetup final
{
    std::shared_ptr<const SettingsValues> settings; // the run's settings; null: the defaults
    std::function<QStringList(SettingsList)> list;  // lines of a list file; empty: every list empty
    QString databasePath;                           // the database file that holds the table images
    QString saveFilePath; // the run's save file: its base name may name the description-picture folder
    QString dataDir;      // the data folder: the description-picture base path when none is set
};

// The custom picture deletion, chat-link removal, description pictures, batch edit and main and sale pictures of
// a product run. One object serves every worker of the run at the same time: the settings and lists are read once
// at construction, the run's folder at startRun(); the run's rows of the images table are kept in memory and
// written to the table when the run finishes; the failed-picture lists are kept per worker.
class MediaSteps final
{
public:
    explicit MediaSteps(MediaRunSetup setup);
    ~MediaSteps();
    MediaSteps(const MediaSteps &) = delete;
    MediaSteps &operator=(const MediaSteps &) = delete;

    // Run start: computes the description-picture base folder and its first-level name (a new GUID for the random
    // rule), creates the folder and empties the images table. Fails with the reason when the folder cannot be
    // made or the table cannot be emptied.
    Result<void> startRun();
    // Run end: writes the run's rows of the images table and removes the base folder when it is empty.
    void finishRun();
    // Makes every picture saved so far durable: the run's writer calls it before each batch of rows. False when a
    // sync failed.
    bool syncPictures() { return m_pictures.syncWritten(); }
    // "读取失败的产品描述图片地址：" followed by the lines of every worker's non-empty list (nothing when all are
    // empty); the lists are emptied.
    QStringList TakeDescImageFailLines();

    QString baseFolder() const { return m_baseFolder; }
    // The description-picture base folder an earlier run with these options and save file used; empty under the
    // random rule, whose folder is new each run.
    static QString lastDescriptionFolder(const SettingsValues &values, const QString &saveFilePath,
                                         const QString &dataDir);
    QString firstLevelName() const { return m_firstLevel; }

    // The product steps, called by the product parser on the worker's thread.
    ParseOutcome DeleteCustomImages(ProductAttempt &attempt, ProductRecord &record, QString &description);
    ParseOutcome RemoveChatLinks(ProductAttempt &attempt, ProductRecord &record, QString &description);
    ParseOutcome DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record, QString &description);
    ParseOutcome EditDescription(ProductAttempt &attempt, ProductRecord &record, QString &description);
    ImageStepResult DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind);

    // The description-picture folder of a product and the replacement base address (exposed for the tests).
    QString productSubfolderName(const ProductRecord &record) const;
    QString replacementBase(const QString &subfolder) const;

private:
    struct ImagesRow
    {
        QString localUrl;
        QString replaceUrl;
        bool success = false;
    };
    const QStringList &list(SettingsList which) const { return m_lists[static_cast<std::size_t>(which)]; }
    const SettingsValues &values() const { return *m_settings; }

    // The images table: the run's rows in memory, the first row of an address answering for it.
    bool lookupImage(const QString &address, ImagesRow &row) const;
    void insertImage(const QString &address, const QString &localPath, const QString &replaceUrl, bool ok);
    // Writes the rows not yet in the table, all in one transaction.
    void saveImageRows();
    // Only one worker at a time handles a picture address; the others wait for its row.
    void claimAddress(const QString &address);
    void releaseAddress(const QString &address);

    // The description pictures, one candidate at a time.
    struct DescPictureRun;
    // A candidate whose address the images table knows is not downloaded again: true when it was handled so.
    bool reuseStoredPicture(DescPictureRun &run, const QString &candidate, const QString &address);
    void saveDescPicture(DescPictureRun &run, const QString &candidate, const QString &address);
    QString descPictureName(const QString &folder, const QString &filePart, const QString &ext) const;

    // Adds the address to the worker's failed-picture list (after the product's line) and, when `insertRow`, the
    // failed row to the images table.
    void recordFailure(const ProductAttempt &attempt, const ProductRecord &record, const QString &address,
                       bool insertRow);

    std::shared_ptr<const SettingsValues> m_settings;
    std::array<QStringList, SettingsListCount> m_lists;
    MediaRunSetup m_setup;
    QString m_baseFolder;
    QString m_firstLevel;

    std::mutex m_failMutex;
    QHash<int, QStringList> m_failLists; // DescImageFailLists, by worker number
    QHash<int, QString> m_failMarked;    // the product each worker's list last named

    PictureStore m_pictures;

    mutable std::mutex m_imagesMutex;
    QHash<QString, ImagesRow> m_images;                 // the first row of every address
    QList<std::pair<QString, ImagesRow>> m_unsavedRows; // in the order they were added

    std::mutex m_claimMutex;
    std::condition_variable m_claimReleased;
    QSet<QString> m_claimed;
};

} // namespace rs
