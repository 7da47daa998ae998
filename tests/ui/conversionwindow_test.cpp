// The conversion window "商品类目属性转换": its question from a waiting worker, the first guess, the search, the
// page change with its save and the missing attributes; and, through the main window, a product run that asks it.

#include "uifixture.h"

#include "foundation/database/datamodule.h"
#include "listing/productstore.h"
#include "mapping/catalogstore.h"
#include "mapping/mappingstore.h"
#include "support/saverows.h"
#include "ui/main/logtabs.h"
#include "ui/mapping/categorytreeview.h"
#include "ui/mapping/conversionwindow.h"
#include "ui/mapping/mappingwindows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <future>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// A row of the set-up that must be stored: its ID.
qint64 stored(Result<qint64> result)
{
    // A failed store is reported but the test goes on, and the ID then reads as 0.
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.valueOr(0);
}

// Records the download windows asked for; an arrival is announced by the test.
class FakeMappingWindows final : public MappingWindows
{
public:
    // Only records the request; no window opens.
    void openCategoryUpdate(Site site) override { updates.append(site); }
    void openAttributes(Site site, qint64 cid, bool startDownload) override
    {
        // Each request is kept as site:cid:flag, e.g. "ali:2002:1" for an Alibaba download of 2002
        // whose flag is set.
        attributes.append(u"%1:%2:%3"_s.arg(site == Site::Alibaba ? u"ali"_s : u"tb"_s).arg(cid).arg(startDownload));
    }
    QList<Site> updates;
    QStringList attributes;
};

// Alibaba 女装 > 连衣裙 (2001, attributes 颜色 红色) and 半身裙 (2002, no attributes), 男装 > POLO衫 (2101);
// Taobao 女装 > 半身裙 (5002, no attributes), 连衣裙 (5001, 颜色 红色), 连衣裙套装 (5003), 男装 > T恤 (5101).
class ConversionWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the window opens, then the catalog is stored, and the
        // conversion window is built last.
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        Database &db = m_engine->data().db();
        stored(StoreCategory(db, Site::Alibaba, 2000, 0, 0, false, u"女装"_s));
        // StoreCategory returns the row ID, not the cid; attributes are stored under that row ID.
        const qint64 aliDress = stored(StoreCategory(db, Site::Alibaba, 2001, 2000, 1, true, u"连衣裙"_s));
        stored(StoreCategory(db, Site::Alibaba, 2002, 2000, 1, true, u"半身裙"_s));
        stored(StoreCategory(db, Site::Alibaba, 2100, 0, 0, false, u"男装"_s));
        stored(StoreCategory(db, Site::Alibaba, 2101, 2100, 1, true, u"POLO衫"_s));
        // On each side only 连衣裙 gets an attribute, so 半身裙 and the other leaves have none; the
        // missing-attribute test relies on this.
        stored(StoreAttributeValue(db, Site::Alibaba,
                                   stored(StoreAttribute(db, Site::Alibaba, aliDress, 1, u"颜色"_s, false, 1, 0, 0)),
                                   11, u"红色"_s));
        stored(StoreCategory(db, Site::Taobao, 5000, 0, 0, false, u"女装"_s));
        const qint64 tbDress = stored(StoreCategory(db, Site::Taobao, 5001, 5000, 1, true, u"连衣裙"_s));
        stored(StoreCategory(db, Site::Taobao, 5002, 5000, 1, true, u"半身裙"_s));
        stored(StoreCategory(db, Site::Taobao, 5003, 5000, 1, true, u"连衣裙套装"_s));
        stored(StoreCategory(db, Site::Taobao, 5100, 0, 0, false, u"男装"_s));
        stored(StoreCategory(db, Site::Taobao, 5101, 5100, 1, true, u"T恤"_s));
        stored(StoreAttributeValue(db, Site::Taobao,
                                   stored(StoreAttribute(db, Site::Taobao, tbDress, 20, u"颜色"_s, false, 1, 0, 0)),
                                   201, u"红色"_s));
        // Built over the engine's data and mapping pairs with the fake prompter and the fake
        // download windows, so every message and download request can be checked.
        m_conversion =
            std::make_unique<ConversionWindow>(m_engine->data(), m_engine->mappingPairs(), m_prompter, m_windows);
    }

    void TearDown() override
    {
        // A question still waiting must not outlive the test.
        if (m_conversion)
            m_conversion->exchange().stop();
        // Waiting on the worker before the window is destroyed keeps the thread from calling into
        // a deleted window; an invalid future means nothing was asked.
        if (m_answer.valid())
            m_answer.wait();
        m_conversion.reset();
        WindowTest::TearDown();
    }

    // A worker asks about the Alibaba category; returns once the window shows the question.
    void ask(const QString &aliCid)
    {
        // AskCategory runs on its own thread so this thread stays free to drive the window; its
        // result arrives in m_answer.
        m_answer = std::async(std::launch::async,
                              [this, aliCid] { return m_conversion->question().AskCategory(aliCid, u"测试商品"_s); });
        ASSERT_TRUE(waitFor([this] { return m_conversion->isVisible(); }));
    }
    // The worker's answer once the window has closed.
    CategoryAnswer answer()
    {
        // A worker that has not answered within 30 seconds is reported before get() is called.
        EXPECT_EQ(m_answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return m_answer.get();
    }
    qint64 selectedCid() const
    {
        const CategoryNode *node = m_conversion->treeView()->selectedNode();
        // No selection reads as 0, which the tests use for "no guess".
        return node ? node->info.cID : 0;
    }
    qint64 count(const QString &sql) { return m_engine->data().db().scalar(sql).toLongLong(); }
    // Reads a line edit by its object name, e.g. productLineEdit for the product title passed to
    // AskCategory.
    QString box(const QString &name) const { return m_conversion->findChild<QLineEdit *>(name)->text(); }
    void clickContinue() { m_conversion->findChild<QPushButton *>(u"continueButton"_s)->click(); }

    FakeMappingWindows m_windows;
    std::unique_ptr<ConversionWindow> m_conversion;
    std::future<CategoryAnswer> m_answer;
};

TEST_F(ConversionWindowTest, UnstoredAliCategoryShowsTheTipAndHandsBackTheLeafWithoutAPair)
{
    // 7999 is not in the Alibaba catalog, so its path stays empty and only the first page is
    // offered.
    ask(u"7999"_s);
    EXPECT_EQ(m_conversion->windowTitle(), u"商品类目属性转换"_s);
    EXPECT_EQ(box(u"productLineEdit"_s), u"测试商品"_s);
    EXPECT_TRUE(box(u"aliPathLineEdit"_s).isEmpty());
    EXPECT_TRUE(m_conversion->tipShown());
    QTabWidget *pages = m_conversion->pages();
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_EQ(selectedCid(), 0);

    // Choosing the Taobao leaf by hand fills its path as parent>>leaf, here 男装>>T恤.
    ASSERT_TRUE(m_conversion->treeView()->selectCid(5101));
    EXPECT_EQ(box(u"tbPathLineEdit"_s), u"男装>>T恤"_s);
    clickContinue();
    EXPECT_FALSE(m_conversion->isVisible());
    const CategoryAnswer chosen = answer();
    EXPECT_EQ(chosen.tbCid, u"5101"_s);
    // tbCatRowId is the TbCat row's ID, not the cid, so it is looked up from the row whose cID is
    // 5101.
    EXPECT_EQ(chosen.tbCatRowId, m_engine->data().db().scalar(u"select ID from TbCat where cID = 5101"_s).toString());
    EXPECT_FALSE(chosen.stopped);
    // No pair is stored for an Alibaba category that is not in the catalog.
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 0);
}

TEST_F(ConversionWindowTest, FirstGuessIsThePairedCategoryElseTheFirstNameThatContainsTheAliName)
{
    struct Case
    {
        const char16_t *aliCid;
        qint64 expected;
    };
    // The pair 2002→5003 is stored first, so the guess for 2002 must come from it; a name match
    // would have given 5002 半身裙.
    ASSERT_TRUE(MappingStore(m_engine->data().db()).AddCategoryMapping(2002, 5003).ok());
    // 2002 半身裙 is paired with 连衣裙套装; 2001 连衣裙 is not paired and finds 连衣裙; POLO衫 finds nothing.
    for (const Case c : {Case{u"2002", 5003}, Case{u"2001", 5001}, Case{u"2101", 0}}) {
        const QString cid = QString::fromUtf16(c.aliCid);
        SCOPED_TRACE(cid.toStdString());
        ask(cid);
        EXPECT_FALSE(m_conversion->tipShown());
        EXPECT_TRUE(m_conversion->pages()->isTabVisible(1));
        EXPECT_EQ(selectedCid(), c.expected);
        // With no guess, continuing asks whether to go on without a Taobao category; the queued
        // true says yes, so the window closes.
        if (c.expected == 0) {
            m_prompter.questionAnswers.enqueue(true);
            clickContinue();
        } else {
            // With a guess, closing the window is enough to end the question.
            m_conversion->close();
        }
        EXPECT_FALSE(m_conversion->isVisible());
        // Each answer is collected so the question is over before the next ask.
        answer();
    }
    // The Alibaba path of the last question, 2101, stays in its box as parent>>leaf.
    EXPECT_EQ(box(u"aliPathLineEdit"_s), u"男装>>POLO衫"_s);
}

TEST_F(ConversionWindowTest, SearchGoesForwardsAndBackwards)
{
    // 2101 POLO衫 has no guess, so the search starts from no selection.
    ask(u"2101"_s);
    CategoryTreeView *tree = m_conversion->treeView();
    // Top-down: 女装, 半身裙, 连衣裙, 连衣裙套装, 男装, T恤.
    tree->searchBox()->setText(u"连衣裙"_s);
    // Typing the text selects the first match at once, 5001 连衣裙.
    EXPECT_EQ(selectedCid(), 5001);
    m_conversion->findChild<QPushButton *>(u"findNextButton"_s)->click();
    EXPECT_EQ(selectedCid(), 5003);
    m_conversion->findChild<QPushButton *>(u"findNextButton"_s)->click();
    // 5003 is the last match, so searching further shows the not-found message.
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"没有找到：[连衣裙] "_s});
    m_conversion->findChild<QPushButton *>(u"findPreviousButton"_s)->click();
    EXPECT_EQ(selectedCid(), 5001);
    m_prompter.clear();
    // 5001 is the first match, so searching back finds nothing earlier and the selection stays.
    m_conversion->findChild<QPushButton *>(u"findPreviousButton"_s)->click();
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"没有找到：[连衣裙] "_s});
    EXPECT_EQ(selectedCid(), 5001);

    // Asking for a category update clears the selection.
    m_conversion->findChild<QPushButton *>(u"updateCategoriesButton"_s)->click();
    EXPECT_EQ(selectedCid(), 0);
    m_conversion->close();
    // Closing with no selection hands back an empty tbCid.
    EXPECT_TRUE(answer().tbCid.isEmpty());
}

TEST_F(ConversionWindowTest, PageTwoNeedsALeafAndSavesThePairWithItsAttributes)
{
    ask(u"2001"_s);
    QTabWidget *pages = m_conversion->pages();
    // With no selection the change to page two is refused and the first page stays current.
    m_conversion->treeView()->clearSelection();
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择淘宝类目再进入到下一步！"_s});
    // 5000 女装 is not a leaf, so it is refused with another message and nothing is saved.
    ASSERT_TRUE(m_conversion->treeView()->selectCid(5000));
    m_prompter.clear();
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择“最底层”的淘宝类目再进入到下一步！"_s});
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 0);

    // A non-leaf on continuing asks first; No stays.
    m_prompter.clear();
    clickContinue();
    ASSERT_EQ(m_prompter.texts(u"question"_s).size(), 1);
    // The question starts with this text; more may follow it.
    EXPECT_TRUE(m_prompter.texts(u"question"_s).first().startsWith(u"请选择“最底层”的淘宝类目作为当前商品的类目！"_s));
    EXPECT_TRUE(m_conversion->isVisible());

    // With the leaf 5001 the page change goes through and saves the pair 2001→5001, its one
    // attribute pair 颜色 and its one value pair 红色.
    ASSERT_TRUE(m_conversion->treeView()->selectCid(5001));
    m_prompter.clear();
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(m_prompter.shown.isEmpty()) << m_prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);
    // Page two shows the pair's attribute pairs.
    EXPECT_EQ(m_engine->data().view(ViewName::AdqAliTbPro).rowCount(), 1);

    // Back on page one, continuing closes the window, and the pair saved earlier stays the only
    // one.
    pages->setCurrentIndex(0);
    clickContinue();
    EXPECT_FALSE(m_conversion->isVisible());
    EXPECT_EQ(answer().tbCid, u"5001"_s);
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
}

TEST_F(ConversionWindowTest, MissingAttributesStartTheirDownloadsAndKeepTheWindowOpen)
{
    struct Case
    {
        const char16_t *aliCid;
        qint64 tbCid;
        const char16_t *message;
        QStringList downloads;
    };
    // In each case at least one side has no attributes: 2002 and 5002 lack them, 2001 and 5001
    // have 颜色; the message names the side that lacks them, and a download with its flag set is
    // asked for each such side.
    const Case cases[] = {
        {u"2002", 5002, u"当前商品的阿里(淘宝)类目的属性(属性值)均不存在", {u"ali:2002:1"_s, u"tb:5002:1"_s}},
        {u"2001", 5002, u"当前选择的淘宝类目的属性(属性值)均不存在", {u"tb:5002:1"_s}},
        {u"2002", 5001, u"当前商品的阿里巴巴类目的属性(属性值)均不存在", {u"ali:2002:1"_s}},
    };
    for (const Case &c : cases) {
        const QString cid = QString::fromUtf16(c.aliCid);
        SCOPED_TRACE(cid.toStdString() + " " + std::to_string(c.tbCid));
        m_prompter.clear();
        m_windows.attributes.clear();
        ask(cid);
        ASSERT_TRUE(m_conversion->treeView()->selectCid(c.tbCid));
        clickContinue();
        // Exactly one information message, with the missing side first and the warning to wait for
        // the download last.
        ASSERT_EQ(m_prompter.texts(u"information"_s).size(), 1);
        EXPECT_TRUE(m_prompter.texts(u"information"_s).first().startsWith(QString::fromUtf16(c.message)));
        EXPECT_TRUE(m_prompter.texts(u"information"_s).first().endsWith(u"务必在下载完成后再关闭下载窗口！"_s));
        EXPECT_EQ(m_windows.attributes, c.downloads);
        EXPECT_TRUE(m_conversion->isVisible());
        m_conversion->close();
        // The choice was handed over with the save.
        EXPECT_EQ(answer().tbCid, QString::number(c.tbCid));
    }

    // The Taobao attributes arrive while the window is open: the pairing runs again.
    ask(u"2001"_s);
    ASSERT_TRUE(m_conversion->treeView()->selectCid(5002));
    // The page change saves the pair, but 5002 has no attributes yet, so no attribute pair is
    // stored.
    m_conversion->pages()->setCurrentIndex(1);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 0);
    Database &db = m_engine->data().db();
    const qint64 skirt = db.scalar(u"select ID from TbCat where cID = 5002"_s).toLongLong();
    // Stores a Taobao 颜色 红色 under the row of 5002, in place of the download the fake never starts.
    stored(StoreAttributeValue(db, Site::Taobao,
                               stored(StoreAttribute(db, Site::Taobao, skirt, 30, u"颜色"_s, false, 1, 0, 0)), 301,
                               u"红色"_s));
    // The signal is emitted by hand because the fake windows open nothing.
    Q_EMIT m_windows.attributesArrived();
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(m_engine->data().view(ViewName::AdqAliTbPro).rowCount(), 1);
    m_conversion->pages()->setCurrentIndex(0);
    clickContinue();
    EXPECT_FALSE(m_conversion->isVisible());
    answer();
}

TEST_F(ConversionWindowTest, ClosingWithoutAChoiceHandsBackNoCategory)
{
    ask(u"2101"_s);
    // With nothing selected for 2101, continuing asks first; no answer is queued, so the window
    // stays open.
    clickContinue();
    EXPECT_EQ(m_prompter.texts(u"question"_s),
              QStringList{u"您未选择淘宝类目(对应于当前阿里巴巴的类目)，下载的商品将缺少淘宝类目，是否继续？"_s});
    EXPECT_TRUE(m_conversion->isVisible());
    // Yes this time: the window closes, and the worker gets an empty category that is not a stop.
    m_prompter.questionAnswers.enqueue(true);
    clickContinue();
    EXPECT_FALSE(m_conversion->isVisible());
    const CategoryAnswer none = answer();
    EXPECT_TRUE(none.tbCid.isEmpty());
    EXPECT_TRUE(none.tbCatRowId.isEmpty());
    EXPECT_FALSE(none.stopped);
}

// --- Through the main window ------------------------------------------------------------------------------------

// A product run with "下载产品属性" on over the local site's conversion pages: convc and convd use the Alibaba
// category 7999, conve and convf 7998; neither has a pair.
class ConversionRunTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Settings are written before the window opens.
        writeSettings({{u"UPDATEINFO/Isproperty"_s, u"1"_s},
                       {u"UPDATEINFO/DBThreadNum"_s, u"2"_s},
                       {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                       {u"UPDATEINFO/DownLoadImage"_s, u"0"_s}});
        ASSERT_TRUE(openWindow());
        // The conversion window is a child of the main window; the test keeps only a pointer to
        // it.
        m_conversion = m_window->findChild<ConversionWindow *>();
        ASSERT_NE(m_conversion, nullptr);
    }

    void addPages(const QStringList &names)
    {
        QList<StoredProduct> products;
        for (const QString &name : names)
            products.append({name, productLink(name)});
        // insertPage stores the pages as products under the window's save file; a failed insert
        // ends this helper with a fatal failure.
        const Result<qint64> stored = ProductStore(m_engine->data().db()).insertPage(products, m_window->saveFile());
        ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
    }
    QString mainLog() const { return m_window->findChild<LogTabs *>()->mainLog()->toPlainText(); }
    // The Alibaba cid of the question now waiting.
    QString askedCid() const { return m_conversion->exchange().AskedAliCid(); }

    ConversionWindow *m_conversion = nullptr;
};

TEST_F(ConversionRunTest, EachUnmappedCategoryIsAskedOnceAndItsRowsCarryTheConvertedValues)
{
    // Alibaba 7998 T恤 and 7999 衬衫 and Taobao 女装 > T恤, 衬衫, all with 材质 (棉) and 颜色 (红色, 蓝色).
    Database &db = m_engine->data().db();
    // Gives a category row 材质 with 棉 at firstId and 颜色 with 红色 and 蓝色 at firstId+1 and firstId+2;
    // e.g. Taobao T恤 with 28300 gets 棉 28300, 红色 28301, 蓝色 28302.
    const auto attributes = [&db](Site site, qint64 categoryRow, qint64 firstId) {
        const qint64 material = stored(StoreAttribute(db, site, categoryRow, 20021, u"材质"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, site, material, firstId, u"棉"_s));
        const qint64 colour = stored(StoreAttribute(db, site, categoryRow, 1627207, u"颜色"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, site, colour, firstId + 1, u"红色"_s));
        stored(StoreAttributeValue(db, site, colour, firstId + 2, u"蓝色"_s));
    };
    attributes(Site::Alibaba, stored(StoreCategory(db, Site::Alibaba, 7998, 0, 0, true, u"T恤"_s)), 11);
    attributes(Site::Alibaba, stored(StoreCategory(db, Site::Alibaba, 7999, 0, 0, true, u"衬衫"_s)), 21);
    stored(StoreCategory(db, Site::Taobao, 50000000, 0, 0, false, u"女装"_s));
    attributes(Site::Taobao, stored(StoreCategory(db, Site::Taobao, 50000671, 50000000, 1, true, u"T恤"_s)), 28300);
    attributes(Site::Taobao, stored(StoreCategory(db, Site::Taobao, 50000672, 50000000, 1, true, u"衬衫"_s)), 28400);

    m_window->setSaveFile(m_dir.filePath(u"goods.csv"_s));
    // Four pages but two Alibaba categories, so exactly two questions are expected, one for each
    // category.
    addPages({u"conve"_s, u"convf"_s, u"convc"_s, u"convd"_s});
    child<QPushButton>(u"downloadProductsButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product) << m_prompter.texts().join(u'\n').toStdString();

    // The first guess finds the Taobao leaf whose name contains the Alibaba one; continuing hands it over.
    QStringList asked;
    for (int question = 0; question < 2; ++question) {
        ASSERT_TRUE(waitFor([this] { return m_conversion->isVisible(); })) << mainLog().toStdString();
        asked.append(askedCid());
        const CategoryNode *guess = m_conversion->treeView()->selectedNode();
        ASSERT_NE(guess, nullptr);
        // The guess goes by name: 7998 T恤 gives 50000671 T恤, and 7999 衬衫 gives 50000672 衬衫.
        EXPECT_EQ(guess->info.cID, askedCid() == u"7998"_s ? 50000671 : 50000672);
        m_conversion->findChild<QPushButton *>(u"continueButton"_s)->click();
        ASSERT_FALSE(m_conversion->isVisible()) << m_prompter.texts().join(u'\n').toStdString();
    }
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    // The two questions may come in either order, so the asked cids are sorted before comparing.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"7998"_s, u"7999"_s}));
    EXPECT_FALSE(m_conversion->isVisible());
    // All four products succeed, and none is logged as lacking a Taobao category.
    EXPECT_TRUE(mainLog().contains(u"成功 4 个"_s)) << mainLog().toStdString();
    EXPECT_FALSE(mainLog().contains(u"没有对应的淘宝类目"_s));

    // Read with the default V4 layout.
    const SaveRows file = readSaveRows(m_dir.filePath(u"goods.csv"_s));
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 4);
    // Every page says 材质 棉 and 颜色 红色、蓝色.
    const struct
    {
        const char *page;
        const char16_t *category;
        const char16_t *properties;
    } expected[] = {
        {"conve", u"50000671", u"20021:28300;1627207:28301;1627207:28302;"},
        {"convf", u"50000671", u"20021:28300;1627207:28301;1627207:28302;"},
        {"convc", u"50000672", u"20021:28400;1627207:28401;1627207:28402;"},
        {"convd", u"50000672", u"20021:28400;1627207:28401;1627207:28402;"},
    };
    // 宝贝属性 holds Taobao property:value pairs, each ended by ';', and is quoted in the file, while
    // 宝贝类目 is bare; e.g. convc under 50000672 gives 20021:28400 for 棉.
    for (const auto &e : expected) {
        SCOPED_TRACE(e.page);
        // Rows are found by their product link, so their order in the file does not matter.
        const QMap<QString, QString> row = file.row(productLink(QString::fromLatin1(e.page)));
        EXPECT_EQ(row.value(u"宝贝类目"_s), QString::fromUtf16(e.category));
        EXPECT_EQ(row.value(u"宝贝属性"_s), quoted(QString::fromUtf16(e.properties)));
    }
}

TEST_F(ConversionRunTest, StopWhileTheWindowWaitsEndsTheRunAndKeepsTheProductInTheList)
{
    m_window->setSaveFile(m_dir.filePath(u"stopped.csv"_s));
    addPages({u"convc"_s});
    child<QPushButton>(u"downloadProductsButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product);
    ASSERT_TRUE(waitFor([this] { return m_conversion->isVisible(); })) << mainLog().toStdString();

    // Stop is pressed while the only worker waits on the window.
    child<QPushButton>(u"stopButton"_s)->click();
    // A stop returns at once; the run ends when its workers have.
    EXPECT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }))
        << mainLog().toStdString();
    // The stop closes the window and ends the exchange's open conversion.
    EXPECT_FALSE(m_conversion->isVisible());
    EXPECT_FALSE(m_conversion->exchange().ConversionOpen());
    // The product that was not finished stays in the list.
    EXPECT_EQ(rowCount(), 1);
    // The end-of-run line is waited for rather than checked at once.
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 程序执行完毕，共下载 "_s); }));

    // The next run asks again (it replaces the save file the stopped run began).
    m_prompter.cancelAnswers.enqueue(Prompter::Answer::Yes);
    // The queued Yes answers the prompt this second start raises.
    child<QPushButton>(u"downloadProductsButton"_s)->click();
    ASSERT_EQ(m_window->runControl().runMode(), RunMode::Product) << m_prompter.texts().join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([this] { return m_conversion->isVisible(); })) << mainLog().toStdString();
    // Nothing is selected again, so continuing asks; the queued true says to go on without a
    // category.
    m_prompter.questionAnswers.enqueue(true);
    m_conversion->findChild<QPushButton *>(u"continueButton"_s)->click();
    ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    // Once this run has finished, the product is no longer in the list.
    EXPECT_EQ(rowCount(), 0);
}

} // namespace

} // namespace rs::test
