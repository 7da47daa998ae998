#pragma once

#include "foundation/settings/secretstore.h"
#include "foundation/settings/settingsgroup.h"
#include "foundation/settings/settingslists.h"
#include "foundation/settings/settingsvalues.h"
#include "foundation/text/result.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace rs {

// All options of the program: settings.ini and the list files in the folder `settings` of the data folder, held
// in memory and read by every feature (never the files).
//
// Reading and writing the files happens on the GUI thread. Any thread may read values() and list() at any time:
// values() hands out an immutable snapshot, list() a copy, and both are swapped whole when the files are read or
// the window changes a value, so that a worker sees an option set or a list either as it was or as it is, never
// half rebuilt.
//
// Groups (SettingsGroup): each numbered group reads or writes its sections (and list files); WholeFile, and every
// value that is no numbered group, means the whole file: the groups in their order, then UPDATEINFO, and, when
// reading, SITES.
//
// Secrets (PPassW, App_Secret, the member password) are kept in the SecretStore, never in settings.ini.
class SettingsStore final : public QObject
{
    Q_OBJECT

public:
    // `dataDir` is the folder that holds `settings`. Without a secret store, secrets are kept for the session.
    explicit SettingsStore(const QString &dataDir, std::shared_ptr<SecretStore> secrets = {},
                           QObject *parent = nullptr);
    ~SettingsStore() override;

    QString dataDir() const { return m_dataDir; }
    QString settingsDir() const { return m_settingsDir; }
    QString iniPath() const;    // settings/settings.ini
    QString backupPath() const; // settings/settings_bak.ini
    QString ListPath(const QString &fileName) const;
    QString ListPath(SettingsList list) const;

    // Reads a group (or the whole file) into the store. Missing files and keys give defaults; values that cannot
    // be parsed give defaults. Fails when a file cannot be read; what was read before stays.
    Result<void> ReadSettings(SettingsGroup group);
    // Writes a group (or the whole file) and saves its list files. Creates the folder first. The file is
    // rewritten once per call, atomically; only the keys of the group change in it. Fails on any error.
    Result<void> WriteSettings(SettingsGroup group);

    // Moves the secrets that an older settings.ini still holds in the clear into the secret store and removes them
    // from the file (a secret the store holds already wins, as it does when the file is read). Only while the store
    // outlives the program: a session-only store would lose them at exit, so they stay in the file then. Fails
    // when the file could not be read or rewritten.
    Result<void> MoveClearSecrets();

    // LASTCATALI, outside the groups.
    Result<void> ReadLastCatAli();
    Result<void> WriteLastCatAli();

    // Restore: settings.ini becomes settings_bak.ini (replacing an older backup; with no settings.ini the backup
    // stays as it is), then the whole file is read, so that every option takes its default. Secrets are moved
    // aside with the file. A new settings.ini appears only with the next write.
    Result<void> BackupAndReset();

    // One list file from or to the store.
    Result<void> LoadList(SettingsList list);
    Result<void> SaveList(SettingsList list);

    std::shared_ptr<const SettingsValues> values() const;
    void setValues(const SettingsValues &values);
    // Changes values from the current ones; concurrent edits do not lose each other.
    void update(const std::function<void(SettingsValues &)> &edit);

    QStringList list(SettingsList list) const;
    void setList(SettingsList list, const QStringList &entries);

    // Lists of a run, without a file.
    QStringList runList(RunList list) const;
    void setRunList(RunList list, const QStringList &entries);
    void appendRunList(RunList list, const QString &entry);

    // False when secrets are kept for this session only; the dialogs that take a secret then show
    // sessionOnlySecretNote().
    bool secretsPersistent() const;
    static QString sessionOnlySecretNote();
    // What the user is told when the settings cannot be read or saved (the window adds the maker's contact block).
    static QString readFailedMessage();
    static QString saveFailedMessage();

Q_SIGNALS:
    void changed();

private:
    struct Snapshot;
    using Secrets = QHash<QString, std::optional<QString>>; // secret key -> value (nothing: remove)
    Result<void> readSettings(const QList<SettingsGroup> &groups, bool whole);
    Result<void> readGroups(const QList<SettingsGroup> &groups, bool whole, const Secrets &secrets);
    Result<void> writeSettings(const QList<SettingsGroup> &groups, bool whole);
    Result<void> writeGroups(const QList<SettingsGroup> &groups, bool whole, Secrets &secrets);
    Secrets readSecrets(const QList<SettingsGroup> &groups, bool whole) const;
    void writeSecrets(const Secrets &secrets);
    QString secretKey(const QString &fileName, const char *section, const char *key) const;
    void publish(const SettingsValues &values, const std::vector<std::pair<SettingsList, QStringList>> &lists);
    Result<void> ensureFolder();

    const QString m_dataDir;
    const QString m_settingsDir;
    const std::shared_ptr<SecretStore> m_secrets;

    mutable QMutex m_dataMutex; // guards the snapshot, the lists and the run lists
    std::shared_ptr<const SettingsValues> m_values;
    std::array<QStringList, SettingsListCount> m_lists;
    std::array<QStringList, RunListCount> m_runLists;

    QMutex m_editMutex; // serialises read-modify-publish of the values
    QMutex m_fileMutex; // serialises the file operations
};

} // namespace rs
