#include "uifixture.h"

#include "ui/main/messageboxprompter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Lets queued work of the window (the deferred minimise of a title-bar minimise) run.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct MinimiseCase
{
    const char *name;
    bool tray;
    bool titleBar; // the title bar's minimise, else "&M最小化"
};

class Minimise : public WindowTest, public ::testing::WithParamInterface<MinimiseCase>
{
};

TEST_P(Minimise, HidesIntoATrayOrStaysOnTheTaskBarWithout)
{
    ASSERT_TRUE(openWindow());
    m_window->setTrayCheck([tray = GetParam().tray] { return tray; });
    if (GetParam().titleBar)
        m_window->setWindowState(Qt::WindowMinimized);
    else
        child<QPushButton>(u"minimiseButton"_s)->click();
    settle();
    if (GetParam().tray) {
        EXPECT_FALSE(m_window->isVisible());
    } else {
        // On the task bar: minimised, but a window the desktop still lists and can restore.
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(m_window->isMinimized());
    }
    m_window->restoreFromTray();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_FALSE(m_window->isMinimized());
}

INSTANTIATE_TEST_SUITE_P(
    Window, Minimise,
    ::testing::Values(MinimiseCase{"ButtonWithoutTray", false, false}, MinimiseCase{"TitleBarWithoutTray", false, true},
                      MinimiseCase{"ButtonWithTray", true, false}, MinimiseCase{"TitleBarWithTray", true, true}),
    [](const ::testing::TestParamInfo<MinimiseCase> &param) { return std::string(param.param.name); });

TEST(TraySeam, OffscreenPlatformHasNoTray)
{
    // The window tests above rely on the platform they run on having no tray unless the seam says so.
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
}

using CloseWithoutTray = WindowTest;

TEST_F(CloseWithoutTray, PromptIsToldThereIsNoTrayAndItsChoiceCannotHideTheWindow)
{
    writeSettings({{u"CLOSEINFO/noticeagain"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    // A prompter that answered "minimise" anyway does not get the window hidden with no way back.
    m_prompter.closeChoices.enqueue({true, true, false});
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(m_prompter.texts(u"closePrompt"_s), QStringList{u"no tray"_s});
    EXPECT_EQ(settingsValue(u"CLOSEINFO/MinWhenClose"_s), u"0"_s);
}

TEST_F(CloseWithoutTray, StoredMinimiseAsksInsteadOfTrappingTheUser)
{
    writeSettings({{u"CLOSEINFO/noticeagain"_s, u"0"_s}, {u"CLOSEINFO/MinWhenClose"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());

    // "取消": the stored choice stays and the window goes to the task bar.
    m_prompter.closeChoices.enqueue({false, false, false});
    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(m_prompter.texts(u"closePrompt"_s), QStringList{u"no tray"_s});
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMinimized());
    EXPECT_EQ(settingsValue(u"CLOSEINFO/MinWhenClose"_s), u"1"_s);

    // "确定" with "退出程序" and "不再提醒": the program ends, and the next close does not ask.
    m_window->restoreFromTray();
    m_prompter.closeChoices.enqueue({true, false, true});
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(settingsValue(u"CLOSEINFO/MinWhenClose"_s), u"0"_s);
    EXPECT_EQ(settingsValue(u"CLOSEINFO/noticeagain"_s), u"0"_s);
    closeWindow();
    m_prompter.clear();
    ASSERT_TRUE(openWindow());
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(m_prompter.texts(u"closePrompt"_s).isEmpty());
}

TEST_F(CloseWithoutTray, StoredMinimiseWithATrayStillHidesWithoutAsking)
{
    writeSettings({{u"CLOSEINFO/noticeagain"_s, u"0"_s}, {u"CLOSEINFO/MinWhenClose"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    m_window->setTrayCheck([] { return true; });
    EXPECT_FALSE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_prompter.texts(u"closePrompt"_s).isEmpty());
}

// The real "关闭提示" as the window's prompter shows it.
struct PromptCase
{
    const char *name;
    bool tray;
};

class ClosePrompt : public WindowTest, public ::testing::WithParamInterface<PromptCase>
{
};

TEST_P(ClosePrompt, FirstItemIsOnlyOfferedWithATray)
{
    ASSERT_TRUE(openWindow());
    MessageBoxPrompter prompter(m_window.get());
    bool minimiseEnabled = true;
    bool quitChecked = false;
    QString reason;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        found = true;
        minimiseEnabled = dialog->findChild<QRadioButton *>(u"minimiseRadioButton"_s)->isEnabled();
        quitChecked = dialog->findChild<QRadioButton *>(u"quitRadioButton"_s)->isChecked();
        if (auto *label = dialog->findChild<QLabel *>(u"noTrayLabel"_s); label && label->isVisible())
            reason = label->text();
        dialog->findChild<QPushButton *>(u"okButton"_s)->click();
    });
    const WindowPrompter::CloseChoice choice = prompter.closePrompt(GetParam().tray);
    ASSERT_TRUE(found);
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(minimiseEnabled, GetParam().tray);
    EXPECT_EQ(quitChecked, !GetParam().tray);
    EXPECT_EQ(choice.minimise, GetParam().tray);
    if (GetParam().tray)
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    else
        EXPECT_TRUE(reason.contains(u"没有系统托盘区"_s)) << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Window, ClosePrompt,
                         ::testing::Values(PromptCase{"WithTray", true}, PromptCase{"WithoutTray", false}),
                         [](const ::testing::TestParamInfo<PromptCase> &param) {
                             return std::string(param.param.name);
                         });

} // namespace

} // namespace rs::test
