#include "uifixture.h"

#include "foundation/database/database.h"
#include "shell/engine.h"
#include "ui/listing/productlistview.h"
#include "ui/main/startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

const QString LeftoverQuestion = u"发现上次未下载完的记录，是否导入列表？\r\n选是将导入列表，选否将删除记录！"_s;
const QString ForcedStopQuestion =
    u"程序正在下载，是否强制退出？\r\n\r\n选是：中止下载并退出！\r\n\r\n选否：不退出继续下载。"_s;

using StartUp = WindowTest;

TEST_F(StartUp, FirstStartShowsTheDefaultSaveFileAndAnEmptyList)
{
    ASSERT_TRUE(openWindow());
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"DB.MDB"_s)));
    EXPECT_EQ(m_window->windowTitle(), u"若山货源采集器 V1.06"_s);
    const QString saveFile = m_window->saveFile();
    EXPECT_TRUE(saveFile.startsWith(m_dir.path() + u"/csv"_s)) << saveFile.toStdString();
    EXPECT_TRUE(saveFile.endsWith(u".csv"_s));
    EXPECT_EQ(saveFile.size(), (m_dir.path() + u"/csvMMDDHHmm.csv"_s).size());
    EXPECT_FALSE(m_prompter.showed(LeftoverQuestion));
    EXPECT_EQ(child<QTabWidget>(u"pageTabWidget"_s)->currentIndex(), 0);
    EXPECT_EQ(m_window->findChild<ProductListView *>()->footerCount(), 0);
}

struct LeftoverCase
{
    const char *name;
    bool keep;
};

class Leftovers : public WindowTest, public ::testing::WithParamInterface<LeftoverCase>
{
};

TEST_P(Leftovers, AreKeptAsPendingRowsOfTheNewSaveFileOrDeleted)
{
    ASSERT_TRUE(openWindow());
    addRows(3);
    ASSERT_TRUE(m_engine->data().db().exec(u"UPDATE baby SET IsDL = -1, FileName = 'old'"_s).ok());
    closeWindow();

    m_prompter.questionAnswers.enqueue(GetParam().keep);
    ASSERT_TRUE(openWindow());
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{LeftoverQuestion});
    if (GetParam().keep) {
        const QString base = QFileInfo(m_window->saveFile()).completeBaseName();
        EXPECT_EQ(rowCount(u"WHERE IsDL = 0 AND FileName = '"_s + base + u"'"_s), 3);
        EXPECT_EQ(m_window->findChild<ProductListView *>()->footerCount(), 3);
    } else {
        EXPECT_EQ(rowCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(StartUp, Leftovers, ::testing::Values(LeftoverCase{"Yes", true}, LeftoverCase{"No", false}),
                         [](const ::testing::TestParamInfo<LeftoverCase> &param) {
                             return std::string(param.param.name);
                         });

TEST_F(StartUp, DatabaseThatCannotBeOpenedAsksAndOffersItsHelpPage)
{
    QFile file(m_dir.filePath(u"DB.MDB"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, '\x5a'));
    file.close();

    Engine engine(m_dir.path(), std::make_shared<SessionSecretStore>());
    m_prompter.questionAnswers.enqueue(true);
    EXPECT_EQ(startEngineForWindow(engine, m_prompter), WindowStart::Failed);
    ASSERT_EQ(m_prompter.texts(u"question"_s).size(), 1);
    const QString text = m_prompter.texts(u"question"_s).constFirst();
    EXPECT_TRUE(text.startsWith(u"打开数据库失败，错误信息：\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"选择“是”：将退出程序，同时可查看该错误的相关解决方法；\r\n选择“否”：将退出程序。"_s));
    EXPECT_EQ(m_prompter.helpPages, QStringList{u"help/UnRegisterOLEDB.asp"_s});
}

// --- Start checks -------------------------------------------------------------------------------------------

using StartChecks = WindowTest;

TEST_F(StartChecks, EmptySaveFileAndEmptyAddressAreRefused)
{
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main2x2.1688.com/"_s);
    m_window->setSaveFile({});
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请输入保存文件！"_s});
    child<QPushButton>(u"downloadProductsButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"information"_s).size(), 2);

    m_prompter.clear();
    m_window->setSaveFile(m_dir.filePath(u"a.csv"_s));
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"   "_s);
    m_prompter.questionAnswers.enqueue(true);
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"question"_s),
              QStringList{u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s});
    EXPECT_EQ(m_prompter.helpPages, QStringList{u"help/Help.asp#AddressFormat"_s});
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
}

TEST_F(StartChecks, ProductRunWithoutRowsIsRefused)
{
    ASSERT_TRUE(openWindow());
    child<QPushButton>(u"downloadProductsButton"_s)->click();
    EXPECT_TRUE(m_prompter.showed(u"请先下载(或添加)产品列表再执行下载！"_s));
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
}

TEST_F(StartChecks, SingleProductAddressAddsOneRowWithoutARunAndJoinsTheHistory)
{
    ASSERT_TRUE(openWindow());
    auto *address = child<QComboBox>(u"addressComboBox"_s);
    address->setEditText(u"http://detail.1688.com/offer/6543210.html"_s);
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
    EXPECT_TRUE(waitFor([this] { return m_window->findChild<ProductListView *>()->footerCount() == 1; }));
    EXPECT_EQ(rowCount(u"WHERE 宝贝名称 = '待定'"_s), 1);
    ASSERT_EQ(address->count(), 1);
    EXPECT_EQ(address->itemText(0), u"http://detail.1688.com/offer/6543210.html"_s);
}

TEST_F(StartChecks, WelcomeNoticeCancelledStartsNothingAndCanBeSwitchedOff)
{
    writeSettings({{u"WELCOME/WelcomeNotice"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://detail.1688.com/offer/1.html"_s);
    m_prompter.welcomeChoices.enqueue({false, true});
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(settingsValue(u"WELCOME/WelcomeNotice"_s), u"0"_s);
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"welcome"_s).size(), 1);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(StartChecks, SinglePageChoiceAsksAndIsStoredAtOnce)
{
    ASSERT_TRUE(openWindow());
    auto *singlePage = child<QCheckBox>(u"singlePageCheckBox"_s);
    singlePage->click();
    EXPECT_FALSE(singlePage->isChecked());
    EXPECT_EQ(m_prompter.texts(u"okCancel"_s).size(), 1);
    m_prompter.okCancelAnswers.enqueue(true);
    singlePage->click();
    EXPECT_TRUE(singlePage->isChecked());
    EXPECT_EQ(settingsValue(u"BEFOREINFO/DownLoadMode"_s), u"1"_s);
}

// --- Close sequence ----------------------------------------------------------------------------------------

using CloseSequence = WindowTest;

TEST_F(CloseSequence, PromptChoosingTheTrayOnlyHidesTheWindow)
{
    writeSettings({{u"CLOSEINFO/noticeagain"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    m_window->setTrayCheck([] { return true; });
    m_window->setSaveFile(m_dir.filePath(u"out/list.csv"_s));
    m_prompter.closeChoices.enqueue({true, true, false});
    EXPECT_FALSE(m_window->close());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(settingsValue(u"CLOSEINFO/MinWhenClose"_s), u"1"_s);
    EXPECT_EQ(settingsValue(u"SAVEFILE/SaveFilePath"_s), m_dir.filePath(u"out"_s) + u'/');
    m_window->restoreFromTray();
    EXPECT_TRUE(m_window->isVisible());

    // The prompt is asked again; cancelling it keeps the tray choice.
    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(m_prompter.texts(u"closePrompt"_s).size(), 2);
}

TEST_F(CloseSequence, PromptChoosingQuitWithoutAskingAgainClosesForGood)
{
    writeSettings({{u"CLOSEINFO/noticeagain"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    m_prompter.closeChoices.enqueue({true, false, true});
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(settingsValue(u"CLOSEINFO/noticeagain"_s), u"0"_s);
    EXPECT_EQ(settingsValue(u"CLOSEINFO/MinWhenClose"_s), u"0"_s);
    closeWindow();

    ASSERT_TRUE(openWindow());
    EXPECT_TRUE(m_window->close());
    EXPECT_EQ(m_prompter.texts(u"closePrompt"_s).size(), 1);
}

TEST_F(CloseSequence, DuringARunAsksAndStopsOnlyWhenTold)
{
    site().setLatency(300);
    ASSERT_TRUE(openWindow());
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main60x5.1688.com/page/offerlist.htm"_s);
    child<QPushButton>(u"downloadListButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::List);

    EXPECT_FALSE(m_window->close());
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{ForcedStopQuestion});
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::List);

    // Told, the window stops the run and closes once the run has ended.
    m_prompter.questionAnswers.enqueue(true);
    m_window->close();
    ASSERT_TRUE(waitFor([this] { return !m_window->isVisible(); }));
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
    EXPECT_TRUE(m_prompter.texts().size() == 2);
    site().setLatency(0);
}

} // namespace

} // namespace rs::test
