/*
 * Drives list runs through the main window and checks what they leave behind: the start time in
 * the main log's closing summary, and how the product list view behaves while a list run stores
 * pages. RunState looks up the window's buttons, main log and list view. It starts a run by typing
 * an address and clicking, and waits for the run control to return to Idle. Each test writes its
 * settings before opening the window and slows the fake site, so the run is still going when the
 * test acts on it.
 */
#include "uifixture.h"

#include "ui/listing/productlistmodel.h"
#include "ui/listing/productlistview.h"
#include "ui/main/logtabs.h"

#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

class RunState : public WindowTest
{
protected:
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QString mainLog() const { return m_window->findChild<LogTabs *>()->mainLog()->toPlainText(); }
    ProductListView *listView() const { return m_window->findChild<ProductListView *>(); }
    void startListRun(const QString &address)
    {
        child<QComboBox>(u"addressComboBox"_s)->setEditText(address);
        button(u"downloadListButton"_s)->click();
    }
    // Returns false when waitFor gives up before the run control reports Idle, so callers assert
    // on it.
    bool waitIdle()
    {
        return waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; });
    }
};

TEST_F(RunState, SummaryGivesTheTimeTheRunStartedNotItsLastResume)
{
    site().setLatency(300);
    writeSettings({{u"UPDATEINFO/DBListThreadNum"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    // The summary drops milliseconds, so a run started at 10:00:00.700 shows 10:00:00; taking one
    // second off the clock here keeps that truncated time from falling before this bound.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    startListRun(u"http://main80x5.1688.com/page/offerlist.htm"_s);
    const QDateTime started = QDateTime::currentDateTime();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::List);
    // The first click pauses the run, and the second, after the wait, resumes it.
    button(u"pauseButton"_s)->click();
    // The summary shows whole seconds: the resume comes two seconds after the start.
    ASSERT_TRUE(waitFor([started] { return started.secsTo(QDateTime::currentDateTime()) >= 2; }));
    const QDateTime resumed = QDateTime::currentDateTime();
    button(u"pauseButton"_s)->click();
    button(u"stopButton"_s)->click();
    ASSERT_TRUE(waitIdle());
    site().setLatency(0);

    ASSERT_TRUE(waitFor([this] { return mainLog().contains(u"程序结束于 "_s); })) << mainLog().toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression(u"程序起始于 (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)"_s).match(mainLog());
    ASSERT_TRUE(match.hasMatch()) << mainLog().toStdString();
    const QDateTime shown = QDateTime::fromString(match.captured(1), u"yyyy-MM-dd HH:mm:ss"_s);
    ASSERT_TRUE(shown.isValid());
    EXPECT_GE(shown, before) << match.captured(1).toStdString();
    EXPECT_LE(shown, started) << match.captured(1).toStdString();
    // The resume comes at least two seconds after the start, so a summary built from the resume
    // time would be less than one whole second before it and fail here.
    EXPECT_GE(shown.secsTo(resumed), 1) << "the start shown is the resume: " << match.captured(1).toStdString();
}

struct LiveCase
{
    const char *name;
    bool realTimeDisplay;
};

class ListViewDuringListRun : public RunState, public ::testing::WithParamInterface<LiveCase>
{
};

TEST_P(ListViewDuringListRun, IsClosedWithoutLiveDisplayAndShowsEveryRowAfter)
{
    site().setLatency(200);
    writeSettings({{u"UPDATEINFO/RealTimeDisplay"_s, GetParam().realTimeDisplay ? u"1"_s : u"0"_s},
                   {u"UPDATEINFO/DBListThreadNum"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    addRows(3);
    listView()->refresh();
    ASSERT_EQ(listView()->model()->rowCount(), 3);

    startListRun(u"http://main4x5.1688.com/page/offerlist.htm"_s);
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::List);
    if (GetParam().realTimeDisplay) {
        // The old rows stay and the new ones join them page by page.
        EXPECT_TRUE(waitFor([this] { return listView()->model()->rowCount() > 3; }));
    } else {
        // Without live display the view is emptied as soon as the run starts.
        EXPECT_EQ(listView()->model()->rowCount(), 0);
        // Pages are being stored meanwhile; the closed view does not show them.
        ASSERT_TRUE(waitFor([this] { return rowCount() > 3; }));
        EXPECT_EQ(listView()->model()->rowCount(), 0);
    }
    ASSERT_TRUE(waitIdle());
    site().setLatency(0);
    // 23 counts the three rows added before the run together with the rows the run stored.
    EXPECT_EQ(listView()->footerCount(), 23);
    EXPECT_EQ(listView()->model()->rowCount(), 23);
}

INSTANTIATE_TEST_SUITE_P(Window, ListViewDuringListRun,
                         ::testing::Values(LiveCase{"LiveDisplay", true}, LiveCase{"NoLiveDisplay", false}),
                         [](const ::testing::TestParamInfo<LiveCase> &param) { return std::string(param.param.name); });

} // namespace

} // namespace rs::test
