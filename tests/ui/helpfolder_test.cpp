#include "uifixture.h"

#include "support/envvar.h"
#include "ui/help/helpfiles.h"
#include "ui/main/messageboxprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The page the browser is given: with the temporary directory pointed at the test's folder, where another user has
// planted a link at the fixed folder name the program once used, aimed at a private file of the user.
class HelpFolder : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_tmp = std::make_unique<EnvVar>("TMPDIR", QFile::encodeName(m_dir.filePath(u"tmp"_s)));
        QDir().mkpath(m_dir.filePath(u"tmp"_s));
        QDir().mkpath(m_dir.filePath(u"victim"_s));
        QFile secret(m_dir.filePath(u"victim/Help.html"_s));
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("private key");
        secret.close();
        ASSERT_EQ(::chmod(QFile::encodeName(secret.fileName()).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(m_dir.filePath(u"victim"_s), m_dir.filePath(u"tmp/ruoshan-help"_s)));
        ASSERT_TRUE(openWindow());
        m_realPrompter.setParent(m_window.get());
        m_realPrompter.setDesktopOpener([this](const QUrl &url) {
            m_asked.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        m_tmp.reset();
    }

    std::unique_ptr<EnvVar> m_tmp;
    MessageBoxPrompter m_realPrompter;
    QList<QUrl> m_asked;
};

TEST_F(HelpFolder, PageIsWrittenIntoAPrivateFolderAndThePlantedLinkIsLeftAlone)
{
    m_realPrompter.openHelp(u"help/Help.asp#AddressFormat"_s);
    m_realPrompter.openHelp(u"help/UnRegisterOLEDB.asp"_s);
    m_realPrompter.openHelp(u"help/Help.asp#AgentDownload"_s);
    ASSERT_EQ(m_asked.size(), 3);

    // The victim's file: neither written nor opened up to others.
    EXPECT_EQ(fileBytes(m_dir.filePath(u"victim/Help.html"_s)), QByteArray("private key"));
    EXPECT_EQ(modeOf(m_dir.filePath(u"victim/Help.html"_s)), 0600u);
    EXPECT_EQ(QDir(m_dir.filePath(u"victim"_s)).entryList(QDir::Files), QStringList{u"Help.html"_s});

    for (const QUrl &url : std::as_const(m_asked)) {
        SCOPED_TRACE(url.toString().toStdString());
        ASSERT_TRUE(url.isLocalFile());
        const QString file = url.toLocalFile();
        const QString folder = QFileInfo(file).absolutePath();
        // Not the fixed shared name, and no path through the planted link.
        EXPECT_NE(QFileInfo(folder).fileName(), u"ruoshan-help"_s);
        EXPECT_EQ(QFileInfo(folder).canonicalFilePath(), folder);
        EXPECT_FALSE(QFileInfo(folder).isSymLink());
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(file), 0600u);
        struct stat info;
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_TRUE(fileBytes(file).contains("<html") || fileBytes(file).contains("<HTML")) << file.toStdString();
    }
    EXPECT_EQ(m_asked.at(0).fragment(), u"AddressFormat"_s);
    EXPECT_EQ(m_asked.at(2).fragment(), u"AgentDownload"_s);
    // The same page twice is the same file.
    EXPECT_EQ(m_asked.at(0).toLocalFile(), m_asked.at(2).toLocalFile());
}

TEST_F(HelpFolder, APageReplacedByALinkInTheFolderIsNotFollowed)
{
    m_realPrompter.openHelp(u"help/MDACError.asp"_s);
    ASSERT_EQ(m_asked.size(), 1);
    const QString file = m_asked.at(0).toLocalFile();
    // Were the folder reachable for another user, a link put in place of the page must not be written through.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"victim/Help.html"_s), file));
    m_realPrompter.openHelp(u"help/MDACError.asp"_s);
    ASSERT_EQ(m_asked.size(), 2);
    EXPECT_EQ(fileBytes(m_dir.filePath(u"victim/Help.html"_s)), QByteArray("private key"));
    EXPECT_EQ(modeOf(m_dir.filePath(u"victim/Help.html"_s)), 0600u);
    // The page is still shown: from inside the program.
    EXPECT_EQ(m_asked.at(1).scheme(), u"qrc"_s);
    QFile::remove(file);
}

} // namespace

} // namespace rs::test
