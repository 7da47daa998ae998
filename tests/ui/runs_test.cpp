/*
 * Drives whole runs through the main window's buttons against the local test site, checking button
 * states, log lines, list rows and finish tasks. Settings are written before openWindow so the
 * window loads them. Tests that need time to pause raise the site's latency and set it back to 0
 * at the end. HangingProductRun adds a fault that holds product pages back, to show that stop and
 * close return at once and leave the run's end to its threads.
 */
#include "uifixture.h"

#include "ui/listing/productlistview.h"
#include "ui/main/logtabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

class Runs : public WindowTest
{
protected:
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QString mainLog() const { return m_window->findChild<LogTabs *>()->mainLog()->toPlainText(); }

    // Enabled state of download list, add, clear, download products, pause, stop; and the pause caption.
    void expectButtons(const std::array<bool, 6> &enabled, const QString &pauseCaption)
    {
        const std::array<bool, 6> actual{
            button(u"downloadListButton"_s)->isEnabled(), button(u"addProductButton"_s)->isEnabled(),
            button(u"clearListButton"_s)->isEnabled(),    button(u"downloadProductsButton"_s)->isEnabled(),
            button(u"pauseButton"_s)->isEnabled(),        button(u"stopButton"_s)->isEnabled()};
        EXPECT_EQ(actual, enabled);
        EXPECT_EQ(button(u"pauseButton"_s)->text(), pauseCaption);
    }
};

TEST_F(Runs, ListRunCollectsTheShopAndWritesItsSummary)
{
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main3x4.1688.com/page/offerlist.htm"_s);
    button(u"downloadListButton"_s)->click();
    // While a list run is going, only pause and stop are enabled.
    expectButtons({false, false, false, false, true, true}, u"&P暂停"_s);
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    expectButtons({true, true, true, true, false, false}, u"&P暂停"_s);
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 程序执行完毕，共提取了 12 个产品！"_s); }))
        << mainLog().toStdString();
    EXPECT_TRUE(mainLog().contains(u" : 正在读取“店铺地址”页面，提取产品列表，请稍候..."_s));
    EXPECT_EQ(m_window->findChild<ProductListView *>()->footerCount(), 12);
    EXPECT_EQ(rowCount(), 12);
}

TEST_F(Runs, ListRunPausesResumesAndStops)
{
    // 200 ms per page keeps the run going long enough to pause, resume and stop it.
    site().setLatency(200);
    writeSettings({{u"UPDATEINFO/DBListThreadNum"_s, u"2"_s}});
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main80x5.1688.com/page/offerlist.htm"_s);
    button(u"downloadListButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::List);

    button(u"pauseButton"_s)->click();
    EXPECT_TRUE(m_window->runControl().isPaused());
    // A paused list run enables add and clear, keeps both downloads off and shows the continue
    // caption.
    expectButtons({false, true, true, false, true, true}, u"&H继续"_s);
    EXPECT_TRUE(child<QCheckBox>(u"singlePageCheckBox"_s)->isEnabled() == false);
    // Log lines come from the running workers, so they are awaited rather than read at once.
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u"  正在暂停程序..."_s); }));
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 成功..."_s); }));

    button(u"pauseButton"_s)->click();
    EXPECT_FALSE(m_window->runControl().isPaused());
    expectButtons({false, false, false, false, true, true}, u"&P暂停"_s);
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u"  正在恢复程序..."_s); }));

    button(u"stopButton"_s)->click();
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    expectButtons({true, true, true, true, false, false}, u"&P暂停"_s);
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u"  正在终止程序..."_s); }));
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 程序执行完毕，共提取了 "_s); }));
    site().setLatency(0);
}

TEST_F(Runs, ProductRunPausesResumesAndStopsWithWorkerTabs)
{
    site().setLatency(300);
    // FinishTask 1 is set here so the end of the test can show that a stopped run skips it.
    writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"3"_s},
                   {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                   {u"UPDATEINFO/DownLoadImage"_s, u"0"_s},
                   {u"UPDATEINFO/FinishTask"_s, u"1"_s},
                   {u"UPDATEINFO/LapseTime"_s, u"0"_s}});
    ASSERT_TRUE(openWindow());
    addRows(60);
    m_window->findChild<ProductListView *>()->refresh();
    m_window->setSaveFile(m_dir.filePath(u"products.csv"_s));
    button(u"downloadProductsButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product) << m_prompter.texts().join(u'\n').toStdString();
    expectButtons({false, false, false, false, true, true}, u"&P暂停"_s);
    EXPECT_TRUE(child<QLineEdit>(u"saveFileLineEdit"_s)->isReadOnly());
    auto *logs = m_window->findChild<LogTabs *>();
    // One tab per thread, matching DBThreadNum 3; tab 0 is the main log and tabs 1 to 3 are the
    // workers.
    EXPECT_TRUE(waitFor([logs] { return logs->workerCount() == 3; }));
    EXPECT_EQ(logs->tabText(1).left(4), u"线程 1"_s);

    button(u"pauseButton"_s)->click();
    expectButtons({false, true, true, false, true, true}, u"&H继续"_s);
    EXPECT_TRUE(waitFor([logs] { return logs->log(2)->toPlainText().contains(u"  正在暂停程序..."_s); }));
    // While paused, no worker tab title ends in "...".
    for (int tab = 1; tab <= 3; ++tab)
        EXPECT_FALSE(logs->tabText(tab).endsWith(u"..."_s));

    button(u"pauseButton"_s)->click();
    expectButtons({false, false, false, false, true, true}, u"&P暂停"_s);
    EXPECT_TRUE(waitFor([logs] { return logs->log(3)->toPlainText().contains(u" : 正在恢复程序..."_s); }));

    button(u"stopButton"_s)->click();
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    expectButtons({true, true, true, true, false, false}, u"&P暂停"_s);
    EXPECT_FALSE(child<QLineEdit>(u"saveFileLineEdit"_s)->isReadOnly());
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 程序执行完毕，共下载 "_s); }));
    // A stopped run runs no finish task.
    EXPECT_TRUE(m_power.calls.isEmpty());
    // No countdown was asked for, matching the empty power calls above.
    EXPECT_TRUE(m_prompter.texts(u"countdown"_s).isEmpty());
    site().setLatency(0);
}

TEST_F(Runs, CompletedProductRunCountsDownToTheChosenTask)
{
    // FinishTask 4 with LapseTime 7 gives a 7 second countdown to locking the computer; the queued
    // true answer lets the task go ahead, and the power stub records lockScreen.
    writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"2"_s},
                   {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                   {u"UPDATEINFO/DownLoadImage"_s, u"0"_s},
                   {u"UPDATEINFO/FinishTask"_s, u"4"_s},
                   {u"UPDATEINFO/LapseTips"_s, u"1"_s},
                   {u"UPDATEINFO/LapseTime"_s, u"7"_s}});
    ASSERT_TRUE(openWindow());
    addRows(2);
    m_window->setSaveFile(m_dir.filePath(u"done.csv"_s));
    m_prompter.countdownAnswers.enqueue(true);
    button(u"downloadProductsButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product);
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    EXPECT_EQ(m_prompter.countdownTask, u"锁定计算机"_s);
    EXPECT_EQ(m_prompter.countdownSeconds, 7);
    EXPECT_EQ(m_power.calls, QStringList{u"lockScreen"_s});
    EXPECT_TRUE(waitFor([this] {
        return mainLog().contains(u" : 程序执行完毕，共下载 2 个产品, 成功 2 个，失败 0 个"_s);
    })) << mainLog().toStdString();
}

// Product runs whose page requests hang: the site sends the head of every product page and then holds back its body.
// Stop and close hand the end of the run to its threads, and the window goes on with its events meanwhile: a call
// queued right after the click still finds the run ending, and the summary follows once the workers have ended.
class HangingProductRun : public Runs
{
protected:
    void startHangingRun()
    {
        // Three threads for three rows, so every product is being fetched at once.
        writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"3"_s},
                       {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                       {u"UPDATEINFO/DownLoadImage"_s, u"0"_s}});
        // Product pages matching the pattern are delayed by 60 seconds, so each worker stays stuck
        // in its request.
        SiteFault hang;
        hang.match = u"detail\\.1688\\.com/offer/"_s;
        hang.kind = u"slow"_s;
        hang.delayMs = 60000;
        site().addFault(hang);
        ASSERT_TRUE(openWindow());
        addRows(3);
        m_window->setSaveFile(m_dir.filePath(u"hang.csv"_s));
        button(u"downloadProductsButton"_s)->click();
        ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product);
        // Waits until the site has been asked for each of the three product pages once, so the
        // stop or close below meets workers already in a request.
        ASSERT_TRUE(waitFor([] {
            int asked = 0;
            for (int offer = 1000001; offer <= 1000003; ++offer)
                asked += site().count(u"detail.1688.com/offer/%1.html"_s.arg(offer));
            return asked == 3;
        }));
    }

    void TearDown() override
    {
        // The fault is cleared before the base teardown so the next test meets a site that
        // answers.
        site().clearFaults();
        Runs::TearDown();
    }

    // Whether the run was still on when the event loop came round to a call queued now.
    std::shared_ptr<std::optional<bool>> runningAtNextTurn()
    {
        // Held by a shared_ptr so the queued call can still write it after this function returns;
        // it stays empty until the event loop runs that call.
        auto running = std::make_shared<std::optional<bool>>();
        // With m_window as context, the queued call is dropped if the window goes away first.
        QTimer::singleShot(0, m_window.get(), [this, running] { *running = m_window->runControl().isRunning(); });
        return running;
    }

    void expectStopLinesThenSummary()
    {
        const QString log = mainLog();
        // The log must show the stopping line, then the stopped line, then a summary with all
        // three products still downloading.
        const qsizetype stopping = log.indexOf(u"  正在终止程序..."_s);
        const qsizetype stopped = log.indexOf(u" : 成功..."_s);
        const qsizetype summary =
            log.indexOf(u" : 程序执行完毕，共下载 3 个产品, 成功 0 个，失败 0 个，正在下载 3 个"_s);
        EXPECT_GE(stopping, 0) << log.toStdString();
        EXPECT_GT(stopped, stopping) << log.toStdString();
        EXPECT_GT(summary, stopped) << log.toStdString();
    }
};

TEST_F(HangingProductRun, StopReturnsAtOnceAndTheSummaryFollowsTheWorkersEnd)
{
    startHangingRun();
    button(u"stopButton"_s)->click();
    const auto running = runningAtNextTurn();
    ASSERT_TRUE(waitFor([running] { return running->has_value(); }));
    // A run still on at the next turn shows that the click returned before the workers ended.
    EXPECT_TRUE(running->value()) << "the click waited for the workers";

    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    ASSERT_TRUE(waitFor([this] { return mainLog().contains(u" : 程序执行完毕"_s); }));
    expectStopLinesThenSummary();
    // The stopped products stay in the list.
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(HangingProductRun, CloseWaitsForTheRunsEndWithoutBlockingAndThenCloses)
{
    startHangingRun();
    // The queued Yes answers the single question the close asks while a run is going.
    m_prompter.questionAnswers.enqueue(true);
    // close returns false because the window stays open until the run has ended.
    EXPECT_FALSE(m_window->close());
    const auto running = runningAtNextTurn();
    ASSERT_TRUE(waitFor([running] { return running->has_value(); }));
    EXPECT_TRUE(running->value()) << "the close waited for the workers";
    EXPECT_TRUE(m_window->isVisible());

    // The window hides by itself once the workers end, and the run is idle by then.
    ASSERT_TRUE(waitFor([this] { return !m_window->isVisible(); }));
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
    expectStopLinesThenSummary();
    EXPECT_EQ(m_prompter.texts(u"question"_s).size(), 1);
}

} // namespace

} // namespace rs::test
