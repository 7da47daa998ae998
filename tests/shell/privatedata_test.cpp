// The data folder is the user's alone: the folder and its settings folder 0700, the program's files there 0600,
// whatever the umask, also those an older version left readable; and a password left in the clear in an old
// settings.ini leaves the file at the start.

#include "foundation/settings/secretstore.h"
#include "shell/engine.h"
#include "shell/privatedatafolder.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

bool writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A secret store that outlives the program, or not, as the test says.
class RecordingSecretStore final : public SecretStore
{
public:
    explicit RecordingSecretStore(bool persistent) : m_persistent(persistent) {}
    bool isPersistent() const override { return m_persistent; }
    std::optional<QString> read(const QString &key) override
    {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    void write(const QString &key, const QString &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }

    QHash<QString, QString> values;

private:
    bool m_persistent;
};

// Every test runs under a umask that would leave new files readable by all, and restores the one it found.
class PrivateDataFolder : public ::testing::Test
{
protected:
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    QString data(const QString &name = {}) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }

    TempDir m_dir;
    mode_t m_umask = 022;
};

TEST_F(PrivateDataFolder, AFreshFolderAndEveryFileTheProgramMakesArePrivate)
{
    Engine engine(data(), std::make_shared<SessionSecretStore>());
    ASSERT_TRUE(engine.start().ok());
    ASSERT_TRUE(engine.rememberAddress(u"http://main3x4.1688.com/"_s)); // AddressList.txt
    ASSERT_TRUE(engine.settings().WriteSettings(SettingsGroup::WholeFile));

    EXPECT_EQ(modeOf(data()), 0700u);
    EXPECT_EQ(modeOf(data(u"settings"_s)), 0700u);
    const QString files[] = {u"DB.MDB"_s,
                             u"DB.MDB-wal"_s,
                             u"DB.MDB-shm"_s,
                             u"ruoshan.lock"_s,
                             u"settings/settings.ini"_s,
                             u"settings/AddressList.txt"_s};
    for (const QString &file : files) {
        ASSERT_TRUE(QFile::exists(data(file))) << file.toStdString();
        EXPECT_EQ(modeOf(data(file)), 0600u) << file.toStdString();
    }
}

TEST_F(PrivateDataFolder, FilesAnOlderVersionLeftReadableAreMadePrivateButLinksAreNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(data(u"settings"_s)));
    ASSERT_EQ(::chmod(QFile::encodeName(data()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data(u"settings"_s)).constData(), 0755), 0);
    ASSERT_TRUE(writeFile(data(u"settings/settings.ini"_s), "[UPDATEINFO]\r\nDBThreadNum=3\r\n", 0644));
    ASSERT_TRUE(writeFile(data(u"settings/PT1ReplaceList.txt"_s), "a\r\n", 0666));
    // A file of the user's elsewhere, linked in place of a list file: its mode is not the folder's business.
    TempDir elsewhere;
    const QString victim = elsewhere.filePath(u"public.txt"_s);
    ASSERT_TRUE(writeFile(victim, "shared\n", 0644));
    ASSERT_TRUE(QFile::link(victim, data(u"settings/AddressList.txt"_s)));

    EXPECT_TRUE(MakeDataFolderPrivate(data()).isEmpty());
    EXPECT_EQ(modeOf(data()), 0700u);
    EXPECT_EQ(modeOf(data(u"settings"_s)), 0700u);
    EXPECT_EQ(modeOf(data(u"settings/settings.ini"_s)), 0600u);
    EXPECT_EQ(modeOf(data(u"settings/PT1ReplaceList.txt"_s)), 0600u);
    EXPECT_EQ(modeOf(victim), 0644u);

    // The engine's start does it, and keeps what the files said.
    ASSERT_EQ(::chmod(QFile::encodeName(data(u"settings/settings.ini"_s)).constData(), 0644), 0);
    Engine engine(data(), std::make_shared<SessionSecretStore>());
    ASSERT_TRUE(engine.start().ok());
    EXPECT_EQ(modeOf(data(u"settings/settings.ini"_s)), 0600u);
    EXPECT_EQ(engine.settings().values()->updateInfo.dbThreadNum, 3);
    EXPECT_EQ(modeOf(victim), 0644u);
}

TEST_F(PrivateDataFolder, AClearPasswordMovesToTheSecretStoreAtTheStart)
{
    struct Case
    {
        const char *name;
        bool persistent;
        std::optional<QString> alreadyStored;
        QString expectedPassword;
        bool leavesTheFile;
    };
    const Case cases[] = {
        {"moved", true, std::nullopt, u"s3cret!pw"_s, true},
        {"the stored one wins", true, u"newer"_s, u"newer"_s, true},
        // A store that ends with the program would lose it: the file keeps it.
        {"session-only store", false, std::nullopt, u"s3cret!pw"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"settings"_s)));
        const QString ini = dir.filePath(u"settings/settings.ini"_s);
        ASSERT_TRUE(writeFile(
            ini, "[ProxyOption]\r\nPUser=seller\r\nPPassW=s3cret!pw\r\n[UPDATEINFO]\r\nDBThreadNum=3\r\n", 0644));
        auto secrets = std::make_shared<RecordingSecretStore>(c.persistent);
        const QString key = QDir(dir.path()).absoluteFilePath(u"settings/settings.ini"_s) + u":ProxyOption/PPassW"_s;
        if (c.alreadyStored)
            secrets->values.insert(key, *c.alreadyStored);

        {
            Engine engine(dir.path(), secrets);
            ASSERT_TRUE(engine.start().ok());
            EXPECT_EQ(engine.settings().values()->proxy.pPassW, c.expectedPassword);
            EXPECT_EQ(engine.settings().values()->proxy.pUser, u"seller"_s);
        }
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_EQ(!content.contains("PPassW"), c.leavesTheFile) << content.constData();
        EXPECT_TRUE(content.contains("PUser=seller"));
        EXPECT_TRUE(content.contains("DBThreadNum=3"));
        if (c.persistent) {
            EXPECT_EQ(secrets->values.value(key), c.expectedPassword)
                << secrets->values.keys().join(u' ').toStdString();
        }
        EXPECT_EQ(modeOf(ini), 0600u);
    }
}

} // namespace

} // namespace rs::test
