#include "uifixture.h"

#include "shell/engine.h"
#include "ui/help/helpviewer.h"
#include "ui/main/messageboxprompter.h"
#include "ui/options/proxydialog.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

QPushButton *helpButton(QWidget &dialog)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == u"&H帮 助"_s)
            return button;
    }
    return nullptr;
}

HelpViewer *shownHelp()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<HelpViewer *>(widget); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// Help buttons of the window's dialogs, with a desktop that opens the page and with one that cannot.
class HelpWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        m_realPrompter.setParent(m_window.get());
        m_realPrompter.setDesktopOpener([this](const QUrl &url) {
            m_asked.append(url);
            return m_desktopOpens;
        });
    }
    void TearDown() override
    {
        if (HelpViewer *viewer = shownHelp())
            viewer->close();
        WindowTest::TearDown();
    }

    MessageBoxPrompter m_realPrompter;
    QList<QUrl> m_asked;
    bool m_desktopOpens = true;
};

TEST_F(HelpWindow, DesktopThatOpensThePageGetsItAndNoWindowIsShown)
{
    ProxyDialog dialog(m_engine->settings(), m_realPrompter, m_window.get());
    dialog.show();
    ASSERT_NE(helpButton(dialog), nullptr);
    helpButton(dialog)->click();
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_TRUE(m_asked.at(0).isLocalFile());
    EXPECT_EQ(m_asked.at(0).fragment(), u"AgentDownload"_s);
    EXPECT_TRUE(QFile::exists(m_asked.at(0).toLocalFile()));
    EXPECT_EQ(shownHelp(), nullptr);
}

TEST_F(HelpWindow, DesktopThatCannotOpenThePageGetsTheProgramsOwnHelpWindow)
{
    m_desktopOpens = false;
    ProxyDialog dialog(m_engine->settings(), m_realPrompter, m_window.get());
    dialog.show();
    ASSERT_NE(helpButton(dialog), nullptr);
    helpButton(dialog)->click();
    HelpViewer *viewer = shownHelp();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->page().fragment(), u"AgentDownload"_s);
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(u"使用自定义代理服务器"_s));
    // Scrolled to the section: in a window too small for the page, its first heading is out of view.
    viewer->resize(360, 160);
    viewer->showPage(viewer->page());
    EXPECT_GT(viewer->browser()->verticalScrollBar()->value(), 0);

    // A second help page reuses the window.
    m_realPrompter.openHelp(u"help/Help.asp#AddressFormat"_s);
    EXPECT_EQ(shownHelp(), viewer);
    EXPECT_EQ(viewer->page().fragment(), u"AddressFormat"_s);
}

TEST_F(HelpWindow, WithNoWindowShownTheHelpWindowIsModalSoThatItIsSeenBeforeTheProgramEnds)
{
    m_desktopOpens = false;
    MessageBoxPrompter startupPrompter; // as at start-up, before the main window exists
    startupPrompter.setDesktopOpener([](const QUrl &) { return false; });
    bool wasModal = false;
    QTimer::singleShot(0, [&wasModal] {
        HelpViewer *viewer = shownHelp();
        wasModal = viewer && viewer->isModal();
        if (viewer)
            viewer->close();
    });
    startupPrompter.openHelp(u"help/UnRegisterOLEDB.asp"_s);
    EXPECT_TRUE(wasModal);
}

// The real desktop launcher: xdg-open's exit status decides; without xdg-open, Qt's launcher (which finds no
// browser on the test platform).
TEST(OpenWithDesktop, FollowsTheLaunchersVerdict)
{
    TempDir bin;
    const auto launcher = [&bin](int status) {
        QFile script(bin.filePath(u"xdg-open"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nexit " + QByteArray::number(status) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const QUrl page = QUrl::fromLocalFile(bin.filePath(u"Help.html"_s));
    EXPECT_FALSE(openWithDesktop(page)); // no launcher at all
    launcher(3);                         // xdg-open: no program for the page
    EXPECT_FALSE(openWithDesktop(page));
    launcher(0);
    EXPECT_TRUE(openWithDesktop(page));
    qputenv("PATH", oldPath);
}

} // namespace

} // namespace rs::test
