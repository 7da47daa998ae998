/*
 * Implements Engine: start() takes the data folder's lock, makes the folder's files owner-only,
 * reads the proxy options, starts the database, then reads every option, stopping at the first
 * failure with an EngineStartup that carries the user's message. The other methods are thin calls
 * over the database and the settings store: leftover product rows go through a ProductStore built
 * for each call, and save-file and address-history changes are written back to their settings
 * groups.
 */
#include "shell/engine.h"

#include "listing/productstore.h"
#include "shell/messages.h"
#include "shell/privatedatafolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString databaseFailureMessage(const DatabaseStartup &startup)
{
    // The lines are joined with \r\n; the text offers "是" (exit and see the help) or "否" (exit),
    // then the contact block.
    return startup.prefix() + u"\r\n"_s + startup.error + u"\r\n\r\n"_s +
           u"选择“是”：将退出程序，同时可查看该错误的相关解决方法；\r\n选择“否”：将退出程序。\r\n\r\n"_s +
           u"请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！"_s +
           Messages::contactBlock();
}

} // namespace

Engine::Engine(const QString &dataDir, std::shared_ptr<SecretStore> secrets)
    : m_dataDir(dataDir), m_settings(dataDir, std::move(secrets))
{
}

QString Engine::databasePath() const
{
    return DataModule::databasePath(m_dataDir);
}

EngineStartup Engine::start()
{
    // A folder that cannot be created or locked is reported as a database failure at the Create
    // step, so it shares that message and help page.
    const auto folderFailure = [](const QString &error) {
        DatabaseStartup failed;
        failed.failedStep = DatabaseStartup::Step::Create;
        failed.error = error;
        return EngineStartup{EngineStartup::Failure::Database, databaseFailureMessage(failed),
                             u"help/UnRegisterOLEDB.asp"_s};
    };
    if (!QDir().mkpath(m_dataDir))
        return folderFailure(u"无法创建数据文件夹："_s + QDir::toNativeSeparators(m_dataDir));
    switch (m_lock.acquire(m_dataDir)) {
    case DataFolderLock::Outcome::Acquired:
        break;
    // The lock file's pid and program name go into the refusal message; a pid of 0 leaves the
    // process out.
    case DataFolderLock::Outcome::Held:
        return {EngineStartup::Failure::InUse,
                Messages::dataFolderInUse(m_dataDir, m_lock.holder().pid, m_lock.holder().program),
                {}};
    case DataFolderLock::Outcome::Failed:
        return folderFailure(m_lock.error());
    }
    // Before the database is opened: the modes are changed through descriptors of their own, and closing one of a
    // database file that SQLite holds would drop SQLite's locks on it. What cannot be changed stays as it was.
    static_cast<void>(MakeDataFolderPrivate(m_dataDir));
    // Only the proxy group is read before the database starts; every group is read once it is
    // open.
    if (!m_settings.ReadSettings(SettingsGroup::Proxy))
        return {EngineStartup::Failure::Settings, Messages::settingsReadFailed(), {}};
    const DatabaseStartup database = m_data.startUp(databasePath());
    if (!database.ok())
        return {EngineStartup::Failure::Database, databaseFailureMessage(database), u"help/UnRegisterOLEDB.asp"_s};
    if (!m_settings.ReadSettings(SettingsGroup::WholeFile))
        return {EngineStartup::Failure::Settings, Messages::settingsReadFailed(), {}};
    // A password an older version left in the clear leaves the file now, not only when its group is next saved;
    // when that fails it is still read from the file, and moves with that save.
    static_cast<void>(m_settings.MoveClearSecrets());
    return {};
}

QString Engine::defaultSaveFile(const QDateTime &now) const
{
    QString folder = m_settings.values()->saveFile.saveFilePath;
    if (folder.isEmpty())
        folder = SettingsValues::firstSaveFolder();
    // A separator is added unless one ends the folder already. Example: "/home/u/out" at 3 March
    // 14:05 gives "/home/u/out/csv03031405.csv".
    if (!folder.endsWith(QDir::separator()) && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"csv"_s + now.toString(u"MMddHHmm"_s) + u".csv"_s;
}

qint64 Engine::leftoverCount()
{
    return ProductStore(m_data.db()).countAll();
}

Result<void> Engine::adoptLeftovers(const QString &saveFile)
{
    return ProductStore(m_data.db()).RelabelAll(saveFile, true);
}

Result<void> Engine::dropLeftovers()
{
    return ProductStore(m_data.db()).ClearAll();
}

Result<void> Engine::followSaveFile(const QString &saveFile)
{
    const auto values = m_settings.values();
    const QString folder = QFileInfo(saveFile).absolutePath();
    // Nothing is written while following is off or when both paths match after cleaning, so "a/b/"
    // and "a/b" count as the same.
    if (!values->saveImage.descImagePathAsCsv ||
        QDir::cleanPath(folder) == QDir::cleanPath(values->saveImage.descImagePath))
        return {};
    m_settings.update([&folder](SettingsValues &edited) { edited.saveImage.descImagePath = folder + u'/'; });
    return m_settings.WriteSettings(SettingsGroup::SaveImage);
}

Result<void> Engine::rememberAddress(const QString &address)
{
    QStringList history = m_settings.list(SettingsList::AddressList);
    // An address already at the top leaves the history unwritten.
    if (!PromoteAddress(history, address))
        return {};
    m_settings.setList(SettingsList::AddressList, history);
    return m_settings.WriteSettings(SettingsGroup::AddressList);
}

bool PromoteAddress(QStringList &history, const QString &address)
{
    // Example: ["b","a"] with "a": at = 1, removed, prepended, giving ["a","b"] and true; with
    // "b": at = 0, false; with "c": at = -1, giving ["c","b","a"].
    const qsizetype at = history.indexOf(address);
    if (at == 0)
        return false;
    if (at > 0)
        history.removeAt(at);
    history.prepend(address);
    return true;
}

} // namespace rs
