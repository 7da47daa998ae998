/*
 * Keeps the program's settings in memory and moves them between memory, settings.ini, the per-list
 * text files and a secret store. Values live in an immutable SettingsValues snapshot behind a
 * shared pointer; callers copy it, edit the copy and publish a new snapshot. Reads walk the key
 * table of the requested groups: KeyReader fills each field from the ini file and falls back to a
 * fresh defaults snapshot. Writes do the reverse through KeyWriter. Three mutexes are taken in the
 * order file, edit, data: m_fileMutex serializes disk access, m_editMutex serializes
 * read-modify-publish of the values, and m_dataMutex guards only the pointer swap and the lists.
 * Secret-flagged keys go to the secret store outside every lock: they are fetched before a read
 * and flushed after a write.
 */
#include "foundation/settings/settingsstore.h"

#include "foundation/settings/inifile.h"
#include "foundation/settings/listfile.h"
#include "foundation/settings/settingskeys.h"
#include "foundation/text/gbk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

using namespace settingskeys;

const QString IniName = u"settings.ini"_s;
const QString BackupName = u"settings_bak.ini"_s;

// Any group that isGroup rejects, such as the WholeFile value that BackupAndReset passes, means a
// whole-file operation over wholeFileOrder().
bool isWhole(SettingsGroup group)
{
    return !isGroup(group);
}

// The ten-thousandths limit keeps every stored price inside a 64-bit count.
constexpr double MaxCurrency = 9.0e14;

// Only base-10 integers are accepted. Text that does not parse, or that overflows an int, yields
// nullopt, so the key takes its default.
std::optional<int> parseInt(const QByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Example: "12.5" becomes 125000 ten-thousandths. NaN, infinities and magnitudes above MaxCurrency
// are refused, so the multiplied value always fits in a qint64.
std::optional<qint64> parseCurrency(const QByteArray &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > MaxCurrency)
        return std::nullopt;
    return std::llround(value * 10000.0);
}

// Shortest decimal text of a count of ten-thousandths: "12.5", "10", "-0.0001".
QByteArray currencyText(qint64 value)
{
    const bool negative = value < 0;
    // Negating after the cast to unsigned also handles the most negative qint64 without signed
    // overflow.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QByteArray text = QByteArray::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // Example: for 125000 the integer part is "12" and the fraction 5000 pads to "5000", which
        // trims to "5", giving "12.5". For -1 the fraction pads to "0001", giving "-0.0001".
        QByteArray digits = QByteArray::number(fraction).rightJustified(4, '0');
        while (digits.endsWith('0'))
            digits.chop(1);
        text += '.' + digits;
    }
    return negative ? '-' + text : text;
}

// Reads one key into `values`; a missing or unparsable value takes the default.
struct KeyReader
{
    // nullopt means the key is absent from the file; a present but empty value is still a value.
    const std::optional<QByteArray> &stored;
    SettingsValues &values;
    // Not const only because the field accessors take a non-const SettingsValues.
    SettingsValues &defaults;
    const KeyDefinition &definition;

    // normalize runs on the default as well as on a parsed value, so a default outside the
    // accepted range is also mapped.
    void operator()(IntRef field) const
    {
        const std::optional<int> parsed = stored ? parseInt(*stored) : std::nullopt;
        int value = parsed ? *parsed : field(defaults);
        if (definition.normalize)
            value = definition.normalize(value);
        field(values) = value;
    }
    // Any nonzero integer reads as true. Text such as "true" does not parse as an integer, so it
    // falls back to the default.
    void operator()(BoolRef field) const
    {
        const std::optional<int> parsed = stored ? parseInt(*stored) : std::nullopt;
        field(values) = parsed ? *parsed != 0 : field(defaults);
    }
    void operator()(CurrencyRef field) const
    {
        const std::optional<qint64> parsed = stored ? parseCurrency(*stored) : std::nullopt;
        field(values) = parsed ? *parsed : field(defaults);
    }
    // A key that is present with empty text gives an empty string, not the default.
    void operator()(StringRef field) const { field(values) = stored ? fromGbk(*stored) : field(defaults); }
    void operator()(DateRef field) const
    {
        // Dates and times use the same DateFormat and TimeFormat that KeyWriter writes with. An
        // unparsable value gives an invalid object and so the default.
        const QDate date = stored ? QDate::fromString(QString::fromLatin1(*stored), DateFormat) : QDate();
        field(values) = date.isValid() ? date : field(defaults);
    }
    void operator()(TimeRef field) const
    {
        const QTime time = stored ? QTime::fromString(QString::fromLatin1(*stored), TimeFormat) : QTime();
        field(values) = time.isValid() ? time : field(defaults);
    }
};

// The text of one key as written to settings.ini.
struct KeyWriter
{
    SettingsValues &values;

    // Booleans are always written as "1" or "0", which KeyReader's integer parse reads back.
    QByteArray operator()(IntRef field) const { return QByteArray::number(field(values)); }
    QByteArray operator()(BoolRef field) const { return field(values) ? "1"_ba : "0"_ba; }
    QByteArray operator()(CurrencyRef field) const { return currencyText(field(values)); }
    QByteArray operator()(StringRef field) const { return toGbk(field(values)); }
    QByteArray operator()(DateRef field) const { return field(values).toString(DateFormat).toLatin1(); }
    QByteArray operator()(TimeRef field) const { return field(values).toString(TimeFormat).toLatin1(); }
};

// WholeOnly keys are skipped in single-group reads and writes, for example ReadLastCatAli.
bool appliesTo(const KeyDefinition &definition, bool whole)
{
    return whole || !(definition.flags & WholeOnly);
}

Error cannotRead(const QString &path, const QString &reason)
{
    return fail(u"cannot read "_s + QDir::toNativeSeparators(path) + u": "_s + reason);
}

Error cannotWrite(const QString &path, const QString &reason)
{
    return fail(u"cannot write "_s + QDir::toNativeSeparators(path) + u": "_s + reason);
}

} // namespace

// Values start as defaults, so values() returns a usable snapshot before any read. A null secrets
// pointer is replaced by a SessionSecretStore.
SettingsStore::SettingsStore(const QString &dataDir, std::shared_ptr<SecretStore> secrets, QObject *parent)
    : QObject(parent), m_dataDir(QDir(dataDir).absolutePath()), m_settingsDir(QDir(m_dataDir).filePath(u"settings"_s)),
      m_secrets(secrets ? std::move(secrets) : std::make_shared<SessionSecretStore>()),
      m_values(
          std::make_shared<const SettingsValues>(SettingsValues::defaults(m_dataDir, QDateTime::currentDateTime())))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::iniPath() const
{
    return QDir(m_settingsDir).filePath(IniName);
}

QString SettingsStore::backupPath() const
{
    return QDir(m_settingsDir).filePath(BackupName);
}

QString SettingsStore::ListPath(const QString &fileName) const
{
    return QDir(m_settingsDir).filePath(fileName);
}

QString SettingsStore::ListPath(SettingsList list) const
{
    return ListPath(listFileName(list));
}

QString SettingsStore::secretKey(const QString &fileName, const char *section, const char *key) const
{
    return QDir(m_settingsDir).filePath(fileName) + u':' + QLatin1String(section) + u'/' + QLatin1String(key);
}

Result<void> SettingsStore::ensureFolder()
{
    if (!QDir().mkpath(m_settingsDir))
        return fail(u"cannot create the folder "_s + QDir::toNativeSeparators(m_settingsDir));
    // Only the user reads the settings (a proxy login among them).
    QFile::setPermissions(m_settingsDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return {};
}

// The returned snapshot stays valid and unchanged for the caller even after a later publish
// replaces m_values.
std::shared_ptr<const SettingsValues> SettingsStore::values() const
{
    const QMutexLocker lock(&m_dataMutex);
    return m_values;
}

// The copy is made before m_dataMutex is taken, so that lock is held only for the pointer swap.
// changed() is emitted after both locks are released, so its slots may call back into the store.
void SettingsStore::setValues(const SettingsValues &values)
{
    {
        const QMutexLocker edit(&m_editMutex);
        auto next = std::make_shared<const SettingsValues>(values);
        const QMutexLocker lock(&m_dataMutex);
        m_values = std::move(next);
    }
    Q_EMIT changed();
}

// The whole read-edit-publish runs under m_editMutex, so two concurrent updates cannot both start
// from the same snapshot and lose one edit. The edit callback runs while that lock is held.
void SettingsStore::update(const std::function<void(SettingsValues &)> &edit)
{
    {
        const QMutexLocker editLock(&m_editMutex);
        SettingsValues next = *values();
        edit(next);
        auto shared = std::make_shared<const SettingsValues>(std::move(next));
        const QMutexLocker lock(&m_dataMutex);
        m_values = std::move(shared);
    }
    Q_EMIT changed();
}

// Returns a copy taken under the data lock.
QStringList SettingsStore::list(SettingsList list) const
{
    const QMutexLocker lock(&m_dataMutex);
    return m_lists[static_cast<std::size_t>(list)];
}

void SettingsStore::setList(SettingsList list, const QStringList &entries)
{
    {
        const QMutexLocker lock(&m_dataMutex);
        m_lists[static_cast<std::size_t>(list)] = entries;
    }
    Q_EMIT changed();
}

QStringList SettingsStore::runList(RunList list) const
{
    const QMutexLocker lock(&m_dataMutex);
    return m_runLists[static_cast<std::size_t>(list)];
}

// Run lists have no file and emit no changed(), unlike setList.
void SettingsStore::setRunList(RunList list, const QStringList &entries)
{
    const QMutexLocker lock(&m_dataMutex);
    m_runLists[static_cast<std::size_t>(list)] = entries;
}

void SettingsStore::appendRunList(RunList list, const QString &entry)
{
    const QMutexLocker lock(&m_dataMutex);
    m_runLists[static_cast<std::size_t>(list)].append(entry);
}

bool SettingsStore::secretsPersistent() const
{
    return m_secrets->isPersistent();
}

QString SettingsStore::sessionOnlySecretNote()
{
    return u"未找到系统密码库，密码只在本次运行中有效，不会保存到磁盘。"_s;
}

QString SettingsStore::readFailedMessage()
{
    return u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s;
}

QString SettingsStore::saveFailedMessage()
{
    return u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s;
}

// The caller holds m_editMutex, as readGroups does. Only the lists named in `lists` are replaced;
// every other list keeps its entries.
void SettingsStore::publish(const SettingsValues &values,
                            const std::vector<std::pair<SettingsList, QStringList>> &lists)
{
    auto next = std::make_shared<const SettingsValues>(values);
    const QMutexLocker lock(&m_dataMutex);
    m_values = std::move(next);
    for (const auto &[list, entries] : lists)
        m_lists[static_cast<std::size_t>(list)] = entries;
}

// Secrets are read and written outside every lock of the store: a secret service may run a local event loop,
// and whatever that loop delivers may use the store again.
SettingsStore::Secrets SettingsStore::readSecrets(const QList<SettingsGroup> &groups, bool whole) const
{
    Secrets secrets;
    QList<SettingsGroup> all = groups;
    if (whole)
        all << SettingsGroup::UpdateInfo;
    for (SettingsGroup group : std::as_const(all)) {
        for (const KeyDefinition *definition : groupKeys(group)) {
            if ((definition->flags & Secret) && appliesTo(*definition, whole)) {
                const QString name = secretKey(IniName, definition->section, definition->key);
                secrets.insert(name, m_secrets->read(name));
            }
        }
    }
    return secrets;
}

// nullopt comes from an empty secret in writeGroups and removes the stored secret instead of
// writing an empty one.
void SettingsStore::writeSecrets(const Secrets &secrets)
{
    for (auto it = secrets.constBegin(); it != secrets.constEnd(); ++it) {
        if (it.value())
            m_secrets->write(it.key(), *it.value());
        else
            m_secrets->remove(it.key());
    }
}

// changed() is emitted even when the read fails, because readGroups may already have published
// part of the groups.
Result<void> SettingsStore::readSettings(const QList<SettingsGroup> &groups, bool whole)
{
    const Secrets secrets = readSecrets(groups, whole);
    Result<void> read;
    {
        const QMutexLocker lock(&m_fileMutex);
        read = readGroups(groups, whole, secrets);
    }
    Q_EMIT changed();
    return read;
}

// If the ini cannot be loaded, nothing is published. If a list file fails, that list is published
// empty, reading stops there, and the keys and lists already read are still published.
Result<void> SettingsStore::readGroups(const QList<SettingsGroup> &groups, bool whole, const Secrets &secrets)
{
    const Result<IniFile> ini = IniFile::load(iniPath());
    if (!ini)
        return cannotRead(iniPath(), ini.error());

    const QMutexLocker edit(&m_editMutex);
    SettingsValues values = *this->values();
    // Defaults are rebuilt with the current time for each read, so time-based defaults reflect the
    // moment of the read.
    SettingsValues defaults = SettingsValues::defaults(m_dataDir, QDateTime::currentDateTime());
    std::vector<std::pair<SettingsList, QStringList>> lists;

    const auto readKeys = [&](SettingsGroup group) {
        for (const KeyDefinition *definition : groupKeys(group)) {
            if (!appliesTo(*definition, whole))
                continue;
            std::optional<QByteArray> stored = ini.value().value(definition->section, definition->key);
            if (definition->flags & Secret) {
                // A value in the file itself comes from an older file; it moves to the secret store at the start
                // (MoveClearSecrets) or with the next write of its group.
                const std::optional<QString> secret =
                    secrets.value(secretKey(IniName, definition->section, definition->key));
                // A secret from the store takes precedence over a plain value left in the file. It
                // is re-encoded so the string reader's GBK decoding receives it unchanged.
                if (secret)
                    stored = toGbk(*secret);
            }
            std::visit(KeyReader{stored, values, defaults, *definition}, definition->field);
        }
    };

    Result<void> read;
    for (SettingsGroup group : groups) {
        readKeys(group);
        for (SettingsList list : groupLists(group)) {
            Result<QStringList> entries = rs::LoadList(ListPath(list));
            if (!entries) {
                read = cannotRead(ListPath(list), entries.error());
                lists.emplace_back(list, QStringList());
                break;
            }
            lists.emplace_back(list, std::move(entries).value());
        }
        if (!read)
            break;
    }
    // UpdateInfo and Sites are read only after a whole-file read in which every list loaded.
    if (read && whole) {
        readKeys(SettingsGroup::UpdateInfo);
        readKeys(SettingsGroup::Sites);
    }
    publish(values, lists);
    return read;
}

// Runs in three steps. First, under the file lock, it collects every secret key still present in
// the ini. Next, with no lock held, it copies non-empty values into the store only where the store
// has none, so a newer stored secret is kept. Last, it reloads the ini, since the file may have
// changed in between, and strips those keys, empty ones included.
Result<void> SettingsStore::MoveClearSecrets()
{
    if (!m_secrets->isPersistent())
        return {};
    QHash<QString, QString> clear; // secret key -> the value in the file
    {
        const QMutexLocker lock(&m_fileMutex);
        const Result<IniFile> ini = IniFile::load(iniPath());
        if (!ini)
            return cannotRead(iniPath(), ini.error());
        for (const KeyDefinition &definition : keyTable()) {
            if (!(definition.flags & Secret))
                continue;
            if (const std::optional<QByteArray> stored = ini.value().value(definition.section, definition.key))
                clear.insert(secretKey(IniName, definition.section, definition.key), fromGbk(*stored));
        }
    }
    if (clear.isEmpty())
        return {};

    for (auto it = clear.constBegin(); it != clear.constEnd(); ++it) {
        if (!it.value().isEmpty() && !m_secrets->read(it.key()))
            m_secrets->write(it.key(), it.value());
    }
    // A store that fell back to the session while writing keeps them for this run only: the file keeps them too.
    if (!m_secrets->isPersistent())
        return {};

    const QMutexLocker lock(&m_fileMutex);
    Result<IniFile> ini = IniFile::load(iniPath());
    if (!ini)
        return cannotRead(iniPath(), ini.error());
    for (const KeyDefinition &definition : keyTable()) {
        if ((definition.flags & Secret) && clear.contains(secretKey(IniName, definition.section, definition.key)))
            ini.value().remove(definition.section, definition.key);
    }
    if (const Result<void> saved = ini.value().save(iniPath()); !saved)
        return cannotWrite(iniPath(), saved.error());
    return {};
}

Result<void> SettingsStore::ReadSettings(SettingsGroup group)
{
    const bool whole = isWhole(group);
    // A whole-file request reads wholeFileOrder() and then the extra groups that readGroups adds.
    return readSettings(whole ? wholeFileOrder() : QList<SettingsGroup>{group}, whole);
}

// Secrets are gathered under the file lock but handed to the store only after it is released.
Result<void> SettingsStore::writeSettings(const QList<SettingsGroup> &groups, bool whole)
{
    Secrets secrets;
    Result<void> written;
    {
        const QMutexLocker lock(&m_fileMutex);
        written = writeGroups(groups, whole, secrets);
    }
    // Secrets of a file that was written go to the secret store; those of a failed write still do, so that
    // what the user typed is not lost.
    writeSecrets(secrets);
    return written;
}

// The secrets map is filled as keys are visited, so it holds entries even if a later save fails.
// An empty secret becomes nullopt, which removes it from the store.
Result<void> SettingsStore::writeGroups(const QList<SettingsGroup> &groups, bool whole, Secrets &secrets)
{
    if (Result<void> folder = ensureFolder(); !folder)
        return folder;
    Result<IniFile> loaded = IniFile::load(iniPath());
    // Never replace a file that could not be read: its other sections would be lost.
    if (!loaded)
        return cannotRead(iniPath(), loaded.error());
    IniFile &ini = loaded.value();

    const QByteArray before = ini.content();
    SettingsValues values = *this->values();
    const auto writeKeys = [&](SettingsGroup group) {
        for (const KeyDefinition *definition : groupKeys(group)) {
            if (!appliesTo(*definition, whole) || (definition->flags & NoWrite))
                continue;
            if (definition->flags & Secret) {
                // Secret keys must be StringRef fields; for any other alternative, std::get throws
                // std::bad_variant_access.
                const QString secret = std::get<StringRef>(definition->field)(values);
                secrets.insert(secretKey(IniName, definition->section, definition->key),
                               secret.isEmpty() ? std::nullopt : std::optional<QString>(secret));
                // Removing the key strips any plain copy left by an older file, so the secret
                // exists only in the store.
                ini.remove(definition->section, definition->key);
                continue;
            }
            ini.setValue(definition->section, definition->key, std::visit(KeyWriter{values}, definition->field));
        }
    };
    for (SettingsGroup group : groups)
        writeKeys(group);
    if (whole)
        writeKeys(SettingsGroup::UpdateInfo);
    // A group without keys in the file (the address history) leaves it alone; so does a write that changes
    // nothing.
    if (ini.content() != before) {
        if (const Result<void> saved = ini.save(iniPath()); !saved)
            return cannotWrite(iniPath(), saved.error());
    }

    // List files are saved after the ini, and whether or not the ini changed. The first failing
    // list stops the lists that follow it.
    for (SettingsGroup group : groups) {
        for (SettingsList list : groupLists(group)) {
            if (const Result<void> saved = rs::SaveList(ListPath(list), this->list(list)); !saved)
                return cannotWrite(ListPath(list), saved.error());
        }
    }
    return {};
}

Result<void> SettingsStore::WriteSettings(SettingsGroup group)
{
    const bool whole = isWhole(group);
    return writeSettings(whole ? wholeFileOrder() : QList<SettingsGroup>{group}, whole);
}

// LastCat is not treated as whole, so its WholeOnly keys are skipped here.
Result<void> SettingsStore::ReadLastCatAli()
{
    return readSettings({SettingsGroup::LastCat}, false);
}

Result<void> SettingsStore::WriteLastCatAli()
{
    return writeSettings({SettingsGroup::LastCat}, false);
}

// The ini is renamed under the file lock. Each secret then moves from the settings.ini name to the
// settings_bak.ini name. Where no current secret exists, the backup's secret is removed so that an
// older backup's secret is not left paired with the new backup file.
Result<void> SettingsStore::BackupAndReset()
{
    bool moved = false;
    {
        const QMutexLocker lock(&m_fileMutex);
        if (QFileInfo::exists(iniPath())) {
            // rename() replaces an older backup in one step: there is no moment without a backup.
            std::error_code code;
            std::filesystem::rename(QFile::encodeName(iniPath()).toStdString(),
                                    QFile::encodeName(backupPath()).toStdString(), code);
            if (code)
                return fail(u"cannot rename "_s + QDir::toNativeSeparators(iniPath()) + u": "_s +
                            QString::fromLocal8Bit(code.message()));
            moved = true;
        }
    }
    if (moved) {
        // The secrets go with the file they belong to.
        for (const KeyDefinition &definition : keyTable()) {
            if (!(definition.flags & Secret))
                continue;
            const QString current = secretKey(IniName, definition.section, definition.key);
            const QString backup = secretKey(BackupName, definition.section, definition.key);
            if (const std::optional<QString> secret = m_secrets->read(current)) {
                m_secrets->write(backup, *secret);
                m_secrets->remove(current);
            } else {
                m_secrets->remove(backup);
            }
        }
    }
    // Rereads the whole file so the published values and lists follow what is now on disk.
    return ReadSettings(SettingsGroup::WholeFile);
}

Result<void> SettingsStore::LoadList(SettingsList list)
{
    // Starts as a value so that it can be assigned from the loaded result inside the lock.
    Result<QStringList> entries = QStringList();
    {
        const QMutexLocker lock(&m_fileMutex);
        entries = rs::LoadList(ListPath(list));
    }
    // On failure the list is set to empty before the error is returned. changed() is emitted in
    // both cases.
    setList(list, entries.valueOr({}));
    if (!entries)
        return cannotRead(ListPath(list), entries.error());
    return {};
}

Result<void> SettingsStore::SaveList(SettingsList list)
{
    // The file lock is held for the whole save. this->list takes m_dataMutex inside it, which
    // keeps the file-then-data lock order.
    const QMutexLocker lock(&m_fileMutex);
    if (Result<void> folder = ensureFolder(); !folder)
        return folder;
    if (const Result<void> saved = rs::SaveList(ListPath(list), this->list(list)); !saved)
        return cannotWrite(ListPath(list), saved.error());
    return {};
}

} // namespace rs
