/*
 * Drives the category update windows of both sites and the attribute window through their buttons
 * and fields against the local test site, checking button states, log lines, values in the
 * settings file, stored categories and request counts. DownloadWindowsTest adds a sign-in address
 * and error counts to the settings before each window opens. The tests add SiteFault entries that
 * slow down or hang matching requests, so that pause, stop, close and resume can be tried while a
 * request is still in flight. Settings are read back from the file itself through fileValue, not
 * through the engine. The resume tests rely on the LASTCATALI keys, which read 1 after a stopped
 * Alibaba run and 0 after one that reached its end.
 */
#include "namedchild.h"
#include "support/settingsini.h"
#include "uifixture.h"

#include "foundation/database/datamodule.h"
#include "mapping/catalogstore.h"
#include "ui/main/logtabs.h"
#include "ui/mapping/attributewindow.h"
#include "ui/mapping/categoryupdatewindow.h"
#include "ui/mapping/downloadwindows.h"
#include "ui/mapping/mappinggrid.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Path of Alibaba category list requests; counting it shows which lists were fetched.
const QString AliLists = u"offer.1688.com/offer/post/json/categoryList.htm"_s;
// Path of the Alibaba sign-in; a count of zero shows that a refused start made no request.
const QString SignIn = u"login.1688.com/member/signin.htm"_s;

// The main window with the download windows reached through the options page's buttons; the sign-in goes to the
// local site.
class DownloadWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, and these keys are added before any test calls openWindow, so
        // the window starts with them.
        WindowTest::SetUp();
        // Its host and path match SignIn, so the local site counts each sign-in.
        m_settings.insert(u"SITES/AliSigninUrl"_s, u"http://login.1688.com/member/signin.htm"_s);
        m_settings.insert(u"CATUPDATEALI/CatErrorCountAli"_s, u"1"_s);
        m_settings.insert(u"CATUPDATETB/CatErrorCountTb"_s, u"1"_s);
    }

    // Clicks the site's button on the options page and returns the named window; a second call
    // returns the same object, as the close-and-reopen test checks.
    CategoryUpdateWindow *openCategoryWindow(Site site)
    {
        namedChild<QPushButton>(m_window.get(),
                                site == Site::Alibaba ? u"aliCategoryUpdateButton"_s : u"tbCategoryUpdateButton"_s)
            ->click();
        auto *window = namedChild<CategoryUpdateWindow>(m_window.get(), site == Site::Alibaba ? u"aliCatUpdateWindow"_s
                                                                                              : u"tbCatUpdateWindow"_s);
        EXPECT_TRUE(window->isVisible());
        return window;
    }

    static QPushButton *button(QWidget *window, const QString &name) { return namedChild<QPushButton>(window, name); }

    // Start, pause and stop as the states want them: idle, or running (paused or not).
    static void expectButtons(QWidget *window, bool running, const QString &pauseCaption = u"&P暂停"_s)
    {
        // Start is enabled only while idle; pause and stop only while running, paused or not.
        EXPECT_EQ(button(window, u"DownBabyBtn"_s)->isEnabled(), !running);
        EXPECT_EQ(button(window, u"ParseBtn"_s)->isEnabled(), running);
        EXPECT_EQ(button(window, u"StopBtn"_s)->isEnabled(), running);
        // The default caption is the pause caption, expected while idle and while running
        // unpaused; a paused run shows the continue caption instead.
        EXPECT_EQ(button(window, u"ParseBtn"_s)->text(), pauseCaption);
    }

    // The value as the file holds it now, read afresh in GBK as the program writes it (QSettings could give a
    // cached copy of a file written twice within its time stamp's resolution with the same length).
    QString fileValue(const QString &key) const { return readSettingsIni(m_dir.path(), key); }

    static QString mainLog(CategoryUpdateWindow *window) { return window->logs()->mainLog()->toPlainText(); }

    static bool waitIdle(QWidget *window)
    {
        // The end of a run shows as Start becoming enabled again.
        return waitFor([window] { return button(window, u"DownBabyBtn"_s)->isEnabled(); });
    }

    static void enterMember(CategoryUpdateWindow *window)
    {
        namedChild<QLineEdit>(window, u"memberLoginEdit"_s)->setText(u"tester"_s);
        namedChild<QLineEdit>(window, u"memberPasswordEdit"_s)->setText(u"pass-word"_s);
    }

    // A 60-second delay outlasts every wait in these tests, so a matching request stays in flight
    // until the run is stopped or the window closed.
    static void hang(const QString &match)
    {
        SiteFault fault;
        fault.match = match;
        fault.kind = u"delay"_s;
        fault.delayMs = 60000;
        site().addFault(fault);
    }
};

TEST_F(DownloadWindowsTest, TaobaoButtonsThroughStartPauseContinueAndTheNaturalEnd)
{
    // Two workers with their display chosen, so each second-phase worker gets its own log page.
    writeSettings({{u"CATUPDATETB/CatThreadNumTb"_s, u"2"_s}, {u"CATUPDATETB/DisplayThreadTb"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Taobao);
    expectButtons(window, false);
    QSignalSpy treeChanged(&m_window->downloadWindows(), &DownloadWindows::categoryTreeChanged);

    // The first subtree's list is slow, so that the run can be paused while it waits.
    SiteFault slow;
    slow.match = u"cid=16&"_s;
    slow.kind = u"delay"_s;
    slow.delayMs = 1500;
    site().addFault(slow);
    button(window, u"DownBabyBtn"_s)->click();
    expectButtons(window, true);
    // Pausing switches the caption to continue at once; the log line checked next confirms that
    // the run is pausing.
    button(window, u"ParseBtn"_s)->click();
    expectButtons(window, true, u"&H继续"_s);
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"正在暂停程序..."_s); }));
    // Continuing restores the pause caption; the log must later show the resume line.
    button(window, u"ParseBtn"_s)->click();
    expectButtons(window, true);

    ASSERT_TRUE(waitIdle(window));
    expectButtons(window, false);
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"程序结束于 "_s); }));
    const QString log = mainLog(window);
    EXPECT_TRUE(log.contains(u"正在恢复程序..."_s));
    // Three top-level categories, all downloaded with none failed, and nine categories in all,
    // matching the nine TbCat rows checked below.
    EXPECT_TRUE(
        log.contains(u"全部【一级】类目(包含所有子类目)数量是 3 个，共下载 3 个【一级】类目，成功 3 个，失败 0 个，"
                     u"已经下载了 9 个类目！"_s))
        << log.toStdString();
    // One page per second-phase worker, holding that worker's lines.
    EXPECT_EQ(window->logs()->workerCount(), 2);
    // The page at index 1 holds reading lines of a worker.
    EXPECT_TRUE(window->logs()->log(1)->toPlainText().contains(u" : 正在读取【一级】类目的第 "_s));
    // The tree-changed signal fires once, for the one finished run.
    EXPECT_EQ(treeChanged.count(), 1);
    EXPECT_EQ(m_engine->data().db().scalar(u"SELECT COUNT(*) FROM TbCat"_s).toInt(), 9);
}

TEST_F(DownloadWindowsTest, StopReturnsAtOnceWithTheSummaryOfTheCategoriesInProgress)
{
    // A single worker, so only the hung first top-level category is in progress when the run is
    // stopped.
    writeSettings({{u"CATUPDATETB/CatThreadNumTb"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Taobao);
    hang(u"cid=16&"_s);
    button(window, u"DownBabyBtn"_s)->click();
    // Waits until the first of the three top-level categories is being read, which is the request
    // that hangs.
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"正在读取【一级】类目的第 1/3 个"_s); }));
    button(window, u"StopBtn"_s)->click();
    // The buttons return to idle as soon as stop is clicked, before the end line reaches the log.
    expectButtons(window, false);
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"程序结束于 "_s); }));
    const QString log = mainLog(window);
    EXPECT_TRUE(log.contains(u"正在终止程序..."_s));
    // The summary counts the hung category as begun and in progress, with none succeeded or
    // failed, and three categories downloaded so far.
    EXPECT_TRUE(log.contains(u"共下载 1 个【一级】类目，成功 0 个，失败 0 个，正在下载 1 个，已经下载了 3 个类目！"_s))
        << log.toStdString();
    // No worker pages unless chosen.
    EXPECT_EQ(window->logs()->workerCount(), 0);
}

TEST_F(DownloadWindowsTest, AlibabaWithoutMemberAccountIsRefusedBeforeAnyRequest)
{
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
    // First no account at all, then an account without a password; each is refused with its own
    // message, and the buttons stay idle.
    for (const auto &[login, password, expected] : {std::tuple{u""_s, u""_s, u"没有设置阿里巴巴会员账号"_s},
                                                    {u"tester"_s, u""_s, u"会员账号 tester 没有密码"_s}}) {
        SCOPED_TRACE(expected.toStdString());
        namedChild<QLineEdit>(window, u"memberLoginEdit"_s)->setText(login);
        namedChild<QLineEdit>(window, u"memberPasswordEdit"_s)->setText(password);
        m_prompter.clear();
        button(window, u"DownBabyBtn"_s)->click();
        EXPECT_TRUE(m_prompter.showed(expected)) << m_prompter.texts().join(u'\n').toStdString();
        expectButtons(window, false);
    }
    // The 200 ms wait gives any request that was started anyway time to reach the site before the
    // counts are read.
    QTest::qWait(200);
    EXPECT_EQ(site().count(SignIn), 0);
    EXPECT_EQ(site().count(AliLists), 0);
}

// The resume question of a download stopped before its end: Yes skips the top-level categories it finished, No
// downloads them all again, Cancel starts nothing.
TEST_F(DownloadWindowsTest, ResumeQuestionAnswers)
{
    struct Case
    {
        // The answer queued for the resume question.
        Prompter::Answer answer;
        // Whether a run starts at all.
        bool starts;
        // Whether the log shows category 10 skipped instead of read again.
        bool skipsFinished;
    };
    for (const Case &c : {Case{Prompter::Answer::Cancel, false, false}, Case{Prompter::Answer::Yes, true, true},
                          Case{Prompter::Answer::No, true, false}}) {
        SCOPED_TRACE(int(c.answer));
        // Resets the site's counters and faults so that each case counts its own requests.
        site().reset();
        // Stands for a run stopped after finishing top-level category 10 of 3: the flag is 1, the
        // finished ids hold only 10, the total is 3 and the current count is 1.
        writeSettings({{u"CATUPDATEALI/CatThreadNumAli"_s, u"1"_s},
                       {u"LASTCATALI/LastCat_Ali"_s, u"1"_s},
                       {u"LASTCATALI/LastCatID_Ali"_s, u"|10|"_s},
                       {u"LASTCATALI/LastCatTotle_Ali"_s, u"3"_s},
                       {u"LASTCATALI/LastCatCurr_Ali"_s, u"1"_s}});
        ASSERT_TRUE(openWindow());
        CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
        enterMember(window);
        m_prompter.clear();
        // cancelAnswers supplies the reply to the three-way question that the Start button asks
        // here.
        m_prompter.cancelAnswers.enqueue(c.answer);
        button(window, u"DownBabyBtn"_s)->click();
        // The question is shown exactly once, whatever the answer.
        ASSERT_EQ(m_prompter.texts(u"questionWithCancel"_s).size(), 1);
        EXPECT_TRUE(m_prompter.texts(u"questionWithCancel"_s)
                        .first()
                        .contains(u"成功下载 1 个【一级】类目，还剩 2 个【一级】类目未下载。"_s));
        EXPECT_EQ(m_prompter.shown.first().caption, u"更新阿里巴巴所有类目..."_s);
        if (!c.starts) {
            expectButtons(window, false);
            QTest::qWait(200);
            EXPECT_EQ(site().count(SignIn), 0);
        } else {
            ASSERT_TRUE(waitIdle(window));
            ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"程序结束于 "_s); }));
            const QString log = mainLog(window);
            // Yes logs the skip of 服装(10); No reads its subcategory 女装(1001) again instead.
            EXPECT_EQ(log.contains(u"【一级】类目：服装(10) 上次已经成功下载，自动跳过..."_s), c.skipsFinished)
                << log.toStdString();
            EXPECT_EQ(log.contains(u"：女装(1001)"_s), !c.skipsFinished);
            EXPECT_TRUE(log.contains(u"成功 3 个，失败 0 个"_s));
            // After a run that reaches its end, the flag is back to 0 whether finished categories
            // were skipped or not.
            EXPECT_EQ(fileValue(u"LASTCATALI/LastCat_Ali"_s), u"0"_s);
        }
        // The window is closed so that the next case's openWindow starts from its freshly written
        // settings.
        closeWindow();
    }
}

TEST_F(DownloadWindowsTest, StoppedAlibabaDownloadResumesWithTheUnfinishedCategories)
{
    writeSettings({{u"CATUPDATEALI/CatThreadNumAli"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
    enterMember(window);
    // Hangs the second top-level category, 20, so that stopping leaves 10 finished and 20 and 30
    // undone.
    hang(u"categoryId=20&"_s);
    button(window, u"DownBabyBtn"_s)->click();
    ASSERT_TRUE(
        waitFor([window] { return mainLog(window).contains(u"正在读取【一级】类目的第 2/3 个：数码(20)..."_s); }));
    button(window, u"StopBtn"_s)->click();
    expectButtons(window, false);
    // The stop left the resume flag at 1 and recorded only 10 as finished.
    EXPECT_EQ(fileValue(u"LASTCATALI/LastCat_Ali"_s), u"1"_s);
    EXPECT_EQ(fileValue(u"LASTCATALI/LastCatID_Ali"_s), u"|10|"_s);
    // Without the fault, the resumed run can reach its end.
    site().clearFaults();

    // Requests before the resume, subtracted below so that only the resumed run's list requests
    // are counted.
    const int before = site().count(AliLists);
    m_prompter.clear();
    m_prompter.cancelAnswers.enqueue(Prompter::Answer::Yes);
    button(window, u"DownBabyBtn"_s)->click();
    EXPECT_TRUE(m_prompter.showed(u"成功下载 1 个【一级】类目，还剩 2 个【一级】类目未下载。"_s));
    ASSERT_TRUE(waitIdle(window));
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"程序结束于 "_s); }));
    EXPECT_TRUE(mainLog(window).contains(u"服装(10) 上次已经成功下载，自动跳过..."_s));
    // The top level, 20, 2002 and 30: the subtree of 10 is not read again.
    EXPECT_EQ(site().count(AliLists) - before, 4);
    // The completed resume clears the flag.
    EXPECT_EQ(fileValue(u"LASTCATALI/LastCat_Ali"_s), u"0"_s);
}

TEST_F(DownloadWindowsTest, ClosingTheAlibabaWindowWhileDownloadingAsks)
{
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
    enterMember(window);
    // Hangs the top-level list, so the download stays running while the window is closed.
    hang(u"categoryId=0&"_s);
    button(window, u"DownBabyBtn"_s)->click();
    ASSERT_TRUE(window->isDownloading());

    // No to the close question keeps both the window and the download.
    m_prompter.questionAnswers.enqueue(false);
    button(window, u"CloseBtn"_s)->click();
    ASSERT_EQ(m_prompter.texts(u"question"_s).size(), 1);
    EXPECT_TRUE(m_prompter.texts(u"question"_s).first().startsWith(u"程序正在下载，是否强制关闭窗口？"_s));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isDownloading());

    m_prompter.questionAnswers.enqueue(true);
    // Closing the window directly asks the same question; the Yes queued above closes it and ends
    // the download.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isDownloading());
    // A forced close counts as a stop, so the resume flag is left at 1.
    EXPECT_EQ(fileValue(u"LASTCATALI/LastCat_Ali"_s), u"1"_s);
}

TEST_F(DownloadWindowsTest, TaobaoWindowClosedAndShownAgainWhileItsDownloadGoesOn)
{
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Taobao);
    SiteFault slow;
    slow.match = u"cid=0&"_s;
    slow.kind = u"delay"_s;
    slow.delayMs = 1000;
    site().addFault(slow);
    button(window, u"DownBabyBtn"_s)->click();
    // The Taobao window hides without any question, and its download goes on.
    button(window, u"CloseBtn"_s)->click();
    EXPECT_TRUE(m_prompter.texts(u"question"_s).isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isDownloading());

    // Reopening shows the same window, still running.
    EXPECT_EQ(openCategoryWindow(Site::Taobao), window);
    expectButtons(window, true);
    ASSERT_TRUE(waitIdle(window));
    ASSERT_TRUE(waitFor([window] { return mainLog(window).contains(u"程序结束于 "_s); }));
    EXPECT_TRUE(mainLog(window).contains(u"成功 3 个，失败 0 个"_s));
}

TEST_F(DownloadWindowsTest, MinimiseHidesTheProgramWhileTheDownloadGoesOn)
{
    ASSERT_TRUE(openWindow());
    // The tray check returns true, so minimising hides the main window as well as the download
    // window.
    m_window->setTrayCheck([] { return true; });
    CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
    enterMember(window);
    hang(u"categoryId=0&"_s);
    button(window, u"DownBabyBtn"_s)->click();
    button(window, u"MinBtn"_s)->click();
    // Minimising asks nothing, and the download keeps going while both windows are hidden.
    EXPECT_TRUE(m_prompter.texts(u"question"_s).isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(window->isDownloading());
}

// Each control of the options writes its group at once, numbers held to their limits.
TEST_F(DownloadWindowsTest, OptionsWrittenOnChangeWithinTheirLimits)
{
    ASSERT_TRUE(openWindow());
    CategoryUpdateWindow *window = openCategoryWindow(Site::Alibaba);
    struct Case
    {
        QString control;
        QString typed;
        QString key;
        QString stored;
    };
    // Out-of-range numbers are held to their limits: 25 becomes 20, 1000 becomes 999, empty
    // becomes 0 and 12345 becomes 9999; 7 and the member login are stored as typed.
    for (const Case &c : {Case{u"DBListNEdit"_s, u"25"_s, u"CATUPDATEALI/CatThreadNumAli"_s, u"20"_s},
                          Case{u"DBListNEdit"_s, u"7"_s, u"CATUPDATEALI/CatThreadNumAli"_s, u"7"_s},
                          Case{u"ListErrorEdit"_s, u"1000"_s, u"CATUPDATEALI/CatErrorCountAli"_s, u"999"_s},
                          Case{u"ListErrorEdit"_s, u""_s, u"CATUPDATEALI/CatErrorCountAli"_s, u"0"_s},
                          Case{u"PageTimeoutEdt"_s, u"12345"_s, u"CATUPDATEALI/CatTimeoutAli"_s, u"9999"_s},
                          Case{u"memberLoginEdit"_s, u"buyer"_s, u"CATUPDATEALI/MemberLoginId"_s, u"buyer"_s}}) {
        SCOPED_TRACE(c.control.toStdString() + " " + c.typed.toStdString());
        namedChild<QLineEdit>(window, c.control)->setText(c.typed);
        EXPECT_EQ(fileValue(c.key), c.stored);
    }
    // The first display radio button stores 1 and the second stores 0.
    namedChild<QRadioButton>(window, u"rbDisplayThread1"_s)->setChecked(true);
    EXPECT_EQ(fileValue(u"CATUPDATEALI/DisplayThreadAli"_s), u"1"_s);
    namedChild<QRadioButton>(window, u"rbDisplayThread2"_s)->setChecked(true);
    EXPECT_EQ(fileValue(u"CATUPDATEALI/DisplayThreadAli"_s), u"0"_s);

    // The password goes to the secret store, never into settings.ini.
    namedChild<QLineEdit>(window, u"memberPasswordEdit"_s)->setText(u"secret-pw"_s);
    // The password reaches the settings values in memory, but the ini file never holds it.
    EXPECT_EQ(m_engine->settings().values()->member.password, u"secret-pw"_s);
    QFile ini(m_dir.filePath(u"settings/settings.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("secret-pw"));

    // The attribute window's two controls write their own group.
    m_window->downloadWindows().openAttributes(Site::Taobao, 1, false);
    auto *attributes = namedChild<AttributeWindow>(m_window.get(), u"tbAttributeWindow"_s);
    namedChild<QLineEdit>(attributes, u"ListErrorEdit"_s)->setText(u"5000"_s);
    // The attribute window's limit is the same 999, written under its own PROUPDATETB group.
    EXPECT_EQ(fileValue(u"PROUPDATETB/ProErrorCountTb"_s), u"999"_s);
    namedChild<QLineEdit>(attributes, u"PageTimeoutEdt"_s)->setText(u"30"_s);
    EXPECT_EQ(fileValue(u"PROUPDATETB/ProTimeoutTb"_s), u"30"_s);
}

TEST_F(DownloadWindowsTest, AttributeDownloadFillsTheGridsThatFollowEachOther)
{
    ASSERT_TRUE(openWindow());
    Database &db = m_engine->data().db();
    // Category 16 is stored at the top and 162104 under it, which the heading shows as the path
    // 女装>>衬衫.
    ASSERT_TRUE(StoreCategory(db, Site::Taobao, 16, 0, 0, false, u"女装"_s).ok());
    ASSERT_TRUE(StoreCategory(db, Site::Taobao, 162104, 16, 1, true, u"衬衫"_s).ok());
    QSignalSpy ready(&m_window->downloadWindows(), &DownloadWindows::attributesReady);
    QSignalSpy arrived(&m_window->downloadWindows(), &MappingWindows::attributesArrived);

    m_window->downloadWindows().openAttributes(Site::Taobao, 162104, true);
    auto *window = namedChild<AttributeWindow>(m_window.get(), u"tbAttributeWindow"_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"淘宝类目所对应的属性"_s);
    EXPECT_EQ(namedChild<QLabel>(window, u"categoryHeading"_s)->text(), u"当前类目：女装>>衬衫"_s);
    expectButtons(window, true);
    ASSERT_TRUE(waitIdle(window));
    ASSERT_EQ(ready.count(), 1);
    // attributesReady carries the site and the category id.
    EXPECT_EQ(ready.first().at(0).value<Site>(), Site::Taobao);
    EXPECT_EQ(ready.first().at(1).toLongLong(), 162104);
    EXPECT_EQ(arrived.count(), 1);

    // 型号 (below 若山) comes before its parent 品牌 and is stored in a second pass; the sale attribute and the one
    // whose parent never comes are not stored.
    QueryModel &attributes = window->attributeGrid()->view();
    ASSERT_EQ(attributes.rowCount(), 4);
    QStringList names;
    for (int row = 0; row < attributes.rowCount(); ++row)
        names.append(attributes.value(row, u"pName").toString());
    EXPECT_EQ(names, (QStringList{u"品牌"_s, u"货号"_s, u"风格"_s, u"型号"_s}));

    // The value grid follows the attribute chosen in the attribute grid.
    QueryModel &values = window->valueGrid()->view();
    // Selecting a row refreshes the value grid before the next line reads it.
    const auto valuesOf = [&](int row) {
        window->attributeGrid()->table()->selectRow(row);
        QStringList texts;
        for (int i = 0; i < values.rowCount(); ++i)
            texts.append(values.value(i, u"vName").toString());
        return texts;
    };
    EXPECT_EQ(valuesOf(names.indexOf(u"风格"_s)), (QStringList{u"甜美"_s, u"通勤"_s}));
    EXPECT_EQ(valuesOf(names.indexOf(u"品牌"_s)), (QStringList{u"若山"_s, u"别家"_s}));
    // 货号 has no values, so selecting it leaves the value grid empty.
    EXPECT_TRUE(valuesOf(names.indexOf(u"货号"_s)).isEmpty());
}

TEST_F(DownloadWindowsTest, AttributeDownloadStoppedWhileItsPageHangs)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(StoreCategory(m_engine->data().db(), Site::Taobao, 162104, 0, 0, true, u"衬衫"_s).ok());
    // Hangs the props request, so the run can be paused, continued and stopped while its page is
    // still in flight.
    hang(u"action=props"_s);
    QSignalSpy ready(&m_window->downloadWindows(), &DownloadWindows::attributesReady);
    m_window->downloadWindows().openAttributes(Site::Taobao, 162104, false);
    auto *window = namedChild<AttributeWindow>(m_window.get(), u"tbAttributeWindow"_s);
    expectButtons(window, false);
    button(window, u"DownBabyBtn"_s)->click();
    expectButtons(window, true);
    button(window, u"ParseBtn"_s)->click();
    expectButtons(window, true, u"&H继续"_s);
    button(window, u"ParseBtn"_s)->click();
    expectButtons(window, true);
    button(window, u"StopBtn"_s)->click();
    expectButtons(window, false);
    // Stopping still emits attributesReady once, and nothing has been stored.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(window->attributeGrid()->view().rowCount(), 0);
}

TEST_F(DownloadWindowsTest, AttributesOfACategoryNotDownloadedAreRefused)
{
    ASSERT_TRUE(openWindow());
    // Category 4242 was never stored, so the start is refused even though the call asked for an
    // immediate download.
    m_window->downloadWindows().openAttributes(Site::Alibaba, 4242, true);
    auto *window = namedChild<AttributeWindow>(m_window.get(), u"aliAttributeWindow"_s);
    EXPECT_TRUE(m_prompter.showed(u"类目(4242)不存在，请先更新类目！"_s));
    expectButtons(window, false);
    EXPECT_TRUE(namedChild<QLabel>(window, u"categoryHeading"_s)->text().contains(u"尚未下载该类目"_s));
    QTest::qWait(200);
    // No attribute request reaches the site after the 200 ms wait.
    EXPECT_EQ(site().count(u"offer.1688.com/offer/post/json/featureParameters.htm"_s), 0);
}

} // namespace

} // namespace rs::test
