#pragma once

#include "foundation/database/datamodule.h"
#include "foundation/settings/settingsstore.h"
#include "shell/datafolderlock.h"
#include "shell/mappingpairs.h"
#include "shell/productlist.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace rs {

// Why the start-up of the engine stopped, with the message the user is shown.
struct EngineStartup
{
    // InUse: another program holds the data folder (the message names the folder and the process).
    enum class Failure { None, Settings, Database, InUse };
    Failure failure = Failure::None;
    QString message;
    // For a database failure: the help page that explains it.
    QString helpPage;

    bool ok() const { return failure == Failure::None; }
};

// What the window and the command line share: the data folder, the settings store and the GUI thread's database
// with the services through which the window works on the product list and the correspondences (the window never
// builds a store itself). Lives on the main thread.
class Engine final
{
public:
    Engine(const QString &dataDir, std::shared_ptr<SecretStore> secrets);

    // Takes the data folder for this program (it is used by one program at a time), reads the proxy options, creates
    // (when missing), opens and completes DB.MDB, then reads every option. The folder stays taken until the engine
    // is destroyed.
    EngineStartup start();

    const QString &dataDir() const { return m_dataDir; }
    SettingsStore &settings() { return m_settings; }
    DataModule &data() { return m_data; }
    ProductList &productList() { return m_productList; }
    MappingPairs &mappingPairs() { return m_mappingPairs; }
    QString databasePath() const;

    // The save file proposed at start: the saved folder, "csv", the time as MMDDHHmm, ".csv".
    QString defaultSaveFile(const QDateTime &now = QDateTime::currentDateTime()) const;

    // Rows left in the product list by an earlier run.
    qint64 leftoverCount();
    // Keeps them: every row becomes pending again and belongs to the given save file.
    Result<void> adoptLeftovers(const QString &saveFile);
    Result<void> dropLeftovers();

    // The save file has changed: while "随【CSV文件保存位置】的改变而改变" is on, the description pictures follow it,
    // so its folder becomes the description-picture base path and that section is saved. Fails when saving failed (the
    // new path holds for this program all the same).
    Result<void> followSaveFile(const QString &saveFile);

    // Puts the address at the top of the history and saves the history when it changed. Fails when saving failed.
    Result<void> rememberAddress(const QString &address);

private:
    QString m_dataDir;
    DataFolderLock m_lock;
    SettingsStore m_settings;
    DataModule m_data;
    ProductList m_productList{m_data};
    MappingPairs m_mappingPairs{m_data};
};

// The address history, most recent first: the address moves (or is added) to the top. False when nothing changed.
bool PromoteAddress(QStringList &history, const QString &address);

} // namespace rs
