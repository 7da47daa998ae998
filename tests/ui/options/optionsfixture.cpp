/*
 * Implements the fixture declared in optionsfixture.h and installs a gtest global environment that
 * builds one QApplication before the first test and destroys it after the last. Each test gets its
 * own temporary folder, a SettingsStore over it, and an OptionDialogs owned by a parent widget.
 * Helpers write the ini and list files in GBK, turn settings.ini into a folder so it can be
 * neither read nor written, and read values back through a second store. Those read-backs check
 * what reached disk, not what the first store holds in memory.
 */
#include "optionsfixture.h"

#include "foundation/text/gbk.h"
#include "shell/messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// QApplication keeps a reference to argc and uses argv, so both live at namespace scope for the
// whole run; argv ends with a null entry.
int g_argc = 1;
char g_name[] = "test_ui_options";
char *g_argv[] = {g_name, nullptr};

class ApplicationEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(g_argc, g_argv); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registration runs during static initialisation and gtest takes ownership of the environment; the
// pointer is kept only for that side effect.
[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

// The header declares m_dir and m_prompter before the store and the dialogs, so both exist by the
// time the store and the dialogs are built over them. m_dialogs is a raw pointer whose owner is
// m_parent.
OptionDialogTest::OptionDialogTest()
    : m_settings(std::make_unique<SettingsStore>(m_dir.path())), m_parent(std::make_unique<QWidget>()),
      m_dialogs(new OptionDialogs(*m_settings, m_prompter, m_parent.get()))
{
    // The settings folder is created up front so that writeIni and writeList can open files inside
    // it.
    QDir().mkpath(m_settings->settingsDir());
}

OptionDialogTest::~OptionDialogTest()
{
    // Destroying the parent deletes the dialogs it owns while the store and prompter they refer to
    // still exist.
    m_parent.reset();
}

void OptionDialogTest::writeIni(const QString &content)
{
    QFile file(m_settings->iniPath());
    // An ASSERT in a void helper only returns from the helper: the failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(toGbk(content));
}

void OptionDialogTest::writeList(SettingsList list, const QString &content)
{
    QFile file(m_settings->ListPath(list));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(toGbk(content));
}

void OptionDialogTest::breakIni()
{
    QFile::remove(m_settings->iniPath());
    // Creating a folder at the ini's path makes every attempt to open it as a file fail, for
    // reading as well as writing.
    ASSERT_TRUE(QDir().mkpath(m_settings->iniPath()));
}

std::shared_ptr<const SettingsValues> OptionDialogTest::readBack(SettingsGroup group)
{
    // A separate store over the same folder, so the values come from the file rather than from
    // m_settings' cache. A failed read is recorded, but the values are still returned.
    SettingsStore store(m_dir.path());
    EXPECT_TRUE(store.ReadSettings(group));
    return store.values();
}

QStringList OptionDialogTest::listBack(SettingsList list)
{
    SettingsStore store(m_dir.path());
    EXPECT_TRUE(store.LoadList(list));
    return store.list(list);
}

QByteArray OptionDialogTest::fileBytes(const QString &name) const
{
    QFile file(QDir(m_settings->settingsDir()).filePath(name));
    // A missing or unreadable file gives an empty array, which lets tests compare the bytes before
    // and after a call.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString OptionDialogTest::initError()
{
    // The expected error is built the same way the shown message is: the fixed text followed by
    // Messages::contactBlock().
    return u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock();
}

QString OptionDialogTest::saveError()
{
    return u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock();
}

} // namespace rs::test
