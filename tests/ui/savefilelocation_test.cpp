/*
 * Checks how the window treats its save file. Each SaveFileErrors case builds an obstacle in the
 * test's folder through its prepare callback before the window opens, points the save file at it
 * and starts a product run. Exactly one error box must follow, naming the file or its folder with
 * the reason, while the run stays idle, no picture folder is made, no replace question is asked
 * and the stored rows stay. FirstSaveFile checks that a window with no saved path starts in the
 * desktop's documents folder, and that a reopened window takes the folder of the last save file.
 */
#include "uifixture.h"

#include "support/envvar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// --- Save files that cannot be used ----------------------------------------------------------------------------

struct SaveFileErrorCase
{
    const char *name;
    const char16_t *saveFile;                         // below the test's folder
    std::function<void(const QString &root)> prepare; // makes the obstacle
    const char16_t *folderNamed;                      // the folder the text names, below the test's folder; or null
    const char16_t *reason;
    // When set, the case is skipped for an effective user id of 0, since the permission obstacle
    // does not stop that user.
    bool needsNonRoot;
};

// Lets googletest print a case by its name alone instead of the raw bytes of its fields.
void PrintTo(const SaveFileErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaveFileErrors : public WindowTest, public ::testing::WithParamInterface<SaveFileErrorCase>
{
protected:
    void TearDown() override
    {
        // A folder made unwritable is made writable again so that the test's folder can go.
        QFile::setPermissions(m_dir.filePath(u"locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WindowTest::TearDown();
    }
};

TEST_P(SaveFileErrors, AreErrorBoxesThatNameTheSaveFileOrItsFolderWithTheReason)
{
    const SaveFileErrorCase &c = GetParam();
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold back the superuser";
    c.prepare(m_dir.path());
    ASSERT_TRUE(openWindow());
    const QString saveFile = m_dir.filePath(QString::fromUtf16(c.saveFile));
    m_window->setSaveFile(saveFile);
    addRows(2);
    child<QPushButton>(u"downloadProductsButton"_s)->click();

    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
    const QStringList errors = m_prompter.texts(u"error"_s);
    ASSERT_EQ(errors.size(), 1) << m_prompter.texts().join(u" | "_s).toStdString();
    const QString text = errors.constFirst();
    EXPECT_TRUE(text.contains(QString::fromUtf16(c.reason))) << text.toStdString();
    // A case without a folder is the one where the save file itself is a folder, and its text must
    // then start with the open failure prefix.
    if (c.folderNamed)
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(m_dir.filePath(QString::fromUtf16(c.folderNamed)))))
            << text.toStdString();
    else
        EXPECT_TRUE(text.startsWith(u"打开“保存文件”失败，错误号："_s)) << text.toStdString();
    // The picture folders beside the save file are neither named nor made.
    EXPECT_FALSE(text.contains(u"描述图片"_s)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(saveFile).absolutePath() + u"/list_描述图片"_s));
    // Nothing was asked about replacing or adding to the file.
    EXPECT_TRUE(m_prompter.texts(u"questionWithCancel"_s).isEmpty());
    EXPECT_EQ(rowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Window, SaveFileErrors,
    ::testing::Values(SaveFileErrorCase{"SaveFileIsAFolder", u"list.csv",
                                        [](const QString &root) { QDir(root).mkpath(u"list.csv"_s); }, nullptr,
                                        u"是一个文件夹", false},
                      SaveFileErrorCase{"FolderBelowAFile", u"blocker/sub/list.csv",
                                        [](const QString &root) {
                                            // Opening write-only creates an empty file named
                                            // blocker, so blocker/sub cannot be made as a folder;
                                            // the file is closed when it goes out of scope.
                                            QFile file(root + u"/blocker"_s);
                                            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                        },
                                        u"blocker/sub", u"路径中有一项不是文件夹", false},
                      SaveFileErrorCase{"FolderNotWritable", u"locked/list.csv",
                                        [](const QString &root) {
                                            // Mode 0500 leaves the owner read and enter rights but
                                            // no write right, so list.csv cannot be created
                                            // inside.
                                            QDir(root).mkpath(u"locked"_s);
                                            ::chmod(QFile::encodeName(root + u"/locked"_s).constData(), 0500);
                                        },
                                        u"locked", u"权限不够", true}),
    [](const ::testing::TestParamInfo<SaveFileErrorCase> &param) { return std::string(param.param.name); });

// --- Where the first save file goes -----------------------------------------------------------------------------

using FirstSaveFile = WindowTest;

TEST_F(FirstSaveFile, GoesToTheDocumentsFolderThenToTheFolderUsedLast)
{
    // The desktop's documents folder, as the user's folder settings name it.
    const QString documents = m_dir.filePath(u"documents"_s);
    QDir().mkpath(documents);
    QDir().mkpath(m_dir.filePath(u"config"_s));
    QFile dirs(m_dir.filePath(u"config/user-dirs.dirs"_s));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // Written in the user-dirs.dirs format and read through XDG_CONFIG_HOME below, so the
    // documents folder resolves into the test's folder.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    const EnvVar config("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
    // Started from a folder that is no place for lists.
    struct WorkingFolder
    {
        // Restores the working folder in its destructor, also when an assertion leaves the test
        // early.
        QString old = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(old); }
    } workingFolder;
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));

    // Removing the stored path makes the window choose a first save file on its own.
    m_settings.remove(u"SAVEFILE/SaveFilePath"_s);
    writeSettings();
    ASSERT_TRUE(openWindow());
    const QString first = m_window->saveFile();
    EXPECT_EQ(QFileInfo(first).absolutePath(), documents) << first.toStdString();
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(u"csv"_s));

    m_window->setSaveFile(m_dir.filePath(u"shop/goods.csv"_s));
    // Closing and reopening the window checks that the folder of the last save file is kept across
    // windows rather than going back to the documents folder.
    EXPECT_TRUE(m_window->close());
    closeWindow();
    ASSERT_TRUE(openWindow());
    EXPECT_EQ(QFileInfo(m_window->saveFile()).absolutePath(), m_dir.filePath(u"shop"_s))
        << m_window->saveFile().toStdString();
}

} // namespace

} // namespace rs::test
