/*
 * Drives the main window through its buttons and checks two things afterwards: what the test
 * prompter was asked or shown, and what the product list holds. Clearing the list runs once per
 * row of a parameter table and once during a paused download. The single-page box is checked after
 * the options are restored. Addresses the window refuses are checked against an accepted address
 * of the site. Every test that needs stored settings writes them before calling openWindow, and
 * answers for questions are queued on m_prompter before the click that asks them.
 */
#include "uifixture.h"

#include "ui/listing/productlistview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// The whole question text is compared, so any change to the program's wording has to be made here
// as well.
const QString AskAddressFormat = u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s;

// --- "&Q清空列表" ---------------------------------------------------------------------------------------------

struct ClearCase
{
    // Becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char *name;
    int rows;
    // Queued as the answer to the clear question; with an empty list no question is asked and the
    // answer stays unread.
    bool answer;
    // Checked both in the database and in the view's footer.
    int rowsAfter;
};

// Also serves the plain TEST_F below, which never calls GetParam.
class ClearList : public WindowTest, public ::testing::WithParamInterface<ClearCase>
{
};

TEST_P(ClearList, AsksWithTheNumberOfProductsBeforeClearing)
{
    ASSERT_TRUE(openWindow());
    addRows(GetParam().rows);
    auto *view = m_window->findChild<ProductListView *>();
    view->refresh();
    m_prompter.questionAnswers.enqueue(GetParam().answer);
    child<QPushButton>(u"clearListButton"_s)->click();
    // The question carries the number of products, e.g. 3 rows give "确定要清空列表中的 3 个产品吗？"; with 0
    // rows the prompter must have shown no text of any kind.
    if (GetParam().rows > 0)
        EXPECT_EQ(m_prompter.texts(u"question"_s),
                  QStringList{u"确定要清空列表中的 "_s + QString::number(GetParam().rows) + u" 个产品吗？"_s});
    else
        EXPECT_TRUE(m_prompter.texts().isEmpty());
    EXPECT_EQ(rowCount(), GetParam().rowsAfter);
    // The footer must follow the database, so the view's count is refreshed by clearing and not
    // only by refresh().
    EXPECT_EQ(view->footerCount(), GetParam().rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Window, ClearList,
                         ::testing::Values(ClearCase{"Yes", 3, true, 0}, ClearCase{"No", 3, false, 3},
                                           ClearCase{"EmptyListAsksNothing", 0, false, 0}),
                         [](const ::testing::TestParamInfo<ClearCase> &param) {
                             return std::string(param.param.name);
                         });

TEST_F(ClearList, WhilePausedAsksAndLeavesTheRunPaused)
{
    // Slow answers and a single list thread keep the download running, so that the pause click
    // lands while the run is still active.
    site().setLatency(300);
    writeSettings({{u"UPDATEINFO/DBListThreadNum"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    addRows(2);
    child<QComboBox>(u"addressComboBox"_s)->setEditText(u"http://main80x5.1688.com/page/offerlist.htm"_s);
    child<QPushButton>(u"downloadListButton"_s)->click();
    child<QPushButton>(u"pauseButton"_s)->click();
    ASSERT_TRUE(m_window->runControl().isPaused());
    // Counted after pausing: the download may have added rows beyond the 2, and the question must
    // carry the count at that moment.
    const qint64 rows = rowCount();
    ASSERT_GE(rows, 2);
    child<QPushButton>(u"clearListButton"_s)->click(); // answered No
    EXPECT_EQ(m_prompter.texts(u"question"_s),
              QStringList{u"确定要清空列表中的 "_s + QString::number(rows) + u" 个产品吗？"_s});
    EXPECT_EQ(rowCount(), rows);
    EXPECT_TRUE(m_window->runControl().isPaused());
    // Stopping and waiting for Idle keeps the run from outliving the test; the latency is then
    // reset for later tests.
    m_window->runControl().stop();
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    site().setLatency(0);
}

// --- "单页下载" after "&R还 原" -----------------------------------------------------------------------------------

using SinglePage = WindowTest;

TEST_F(SinglePage, BoxShowsTheStoredChoiceAfterTheOptionsAreRestored)
{
    // Single page is stored as on, so the box starts checked and the restore has something to
    // undo.
    writeSettings({{u"BEFOREINFO/DownLoadMode"_s, u"1"_s}});
    ASSERT_TRUE(openWindow());
    auto *singlePage = child<QCheckBox>(u"singlePageCheckBox"_s);
    ASSERT_TRUE(singlePage->isChecked());
    child<QTabWidget>(u"pageTabWidget"_s)->setCurrentIndex(1);
    // Answers yes to the restore question.
    m_prompter.questionAnswers.enqueue(true);
    child<QPushButton>(u"restoreButton"_s)->click();
    ASSERT_TRUE(m_prompter.showed(u"还原成功"_s)) << m_prompter.texts().join(u" | "_s).toStdString();
    // The restored file holds the defaults (single page off), written out or left to their default.
    EXPECT_NE(settingsValue(u"BEFOREINFO/DownLoadMode"_s), u"1"_s);
    // The settings object and the check box must both show the default after the restore.
    EXPECT_FALSE(m_engine->settings().values()->beforeInfo.downLoadMode);
    EXPECT_FALSE(singlePage->isChecked());
    // Showing the stored choice asks nothing and stores nothing.
    EXPECT_TRUE(m_prompter.texts(u"okCancel"_s).isEmpty());
}

// --- Addresses of other sites ---------------------------------------------------------------------------------

struct OtherSiteCase
{
    // Each address is passed as UTF-16 and turned into a QString when the test types it.
    const char16_t *address;
};

// Lets gtest print the case as its address, not as raw bytes.
void PrintTo(const OtherSiteCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.address).toStdString();
}

class OtherSiteAddress : public WindowTest, public ::testing::WithParamInterface<OtherSiteCase>
{
};

TEST_P(OtherSiteAddress, GetsTheAddressQuestionAndStaysOutOfTheHistory)
{
    ASSERT_TRUE(openWindow());
    auto *address = child<QComboBox>(u"addressComboBox"_s);
    address->setEditText(QString::fromUtf16(GetParam().address));
    // Answering yes is what the test expects to open the address-format help page.
    m_prompter.questionAnswers.enqueue(true);
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"question"_s), QStringList{AskAddressFormat});
    EXPECT_EQ(m_prompter.helpPages, QStringList{u"help/Help.asp#AddressFormat"_s});
    EXPECT_EQ(m_window->runControl().runMode(), RunMode::Idle);
    // A refused address is not added to the combo box history, and the site is never contacted.
    EXPECT_EQ(address->count(), 0);
    EXPECT_TRUE(site().counts().isEmpty());
    EXPECT_EQ(rowCount(), 0);

    // An address of the site is still taken and remembered.
    m_prompter.clear();
    // The accepted form is http; the https form of a detail address is among the refused cases
    // below.
    address->setEditText(u"http://detail.1688.com/offer/6543210.html"_s);
    child<QPushButton>(u"downloadListButton"_s)->click();
    EXPECT_TRUE(m_prompter.texts(u"question"_s).isEmpty());
    ASSERT_EQ(address->count(), 1);
    EXPECT_EQ(address->itemText(0), u"http://detail.1688.com/offer/6543210.html"_s);
}

INSTANTIATE_TEST_SUITE_P(Window, OtherSiteAddress,
                         ::testing::Values(OtherSiteCase{u"hello world"}, OtherSiteCase{u"http://www.example.com/shop"},
                                           OtherSiteCase{u"https://detail.1688.com/offer/1.html"}));

} // namespace

} // namespace rs::test
