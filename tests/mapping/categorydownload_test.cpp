/*
 * Tests three things against the local site fixture: the category-list parser, the loader that
 * rebuilds a category tree from the database, and the full category download. Parser tests feed
 * literal response text for each site and check the id, name and leaf flag of each item. Tree
 * tests fill the catalogue through the MappingDb helpers and then load it back. Download tests
 * build a config that routes every request through the local site, start a CategoryDownload, block
 * until it ends, and then read back the stored rows, the counters and the WaitingHost log. The
 * resume test relies on the stop landing while the second top-level list hangs, so the saved
 * settings record exactly one finished category.
 */
#include "mappingsite.h"

#include "mapping/categorydownload.h"
#include "mapping/categorylist.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using ::testing::HasSubstr;

namespace rs::test {
namespace {

TEST(ParseCategoryListTest, AlibabaItems)
{
    // isLeaf arrives as text, and only the second item's "TRUE" counts as a leaf; "false", "maybe"
    // and "0" all leave isLower false. The non-numeric id "x" becomes cID 0 instead of dropping
    // the item, so all four items survive.
    const TCatInfos list = ParseCategoryList(
        uR"~({"categories":[{"id":10,"name":"服装","isLeaf":"false"},{"id":11,"name":"鞋","isLeaf":"TRUE"},)~"
        uR"~({"id":"x","name":"怪","isLeaf":"maybe"},{"id":12,"name":"包","isLeaf":"0"}]})~",
        Site::Alibaba);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].cID, 10);
    EXPECT_EQ(list[0].name, u"服装"_s);
    EXPECT_FALSE(list[0].isLower);
    EXPECT_TRUE(list[1].isLower);
    EXPECT_EQ(list[2].cID, 0);
    EXPECT_FALSE(list[2].isLower);
    EXPECT_FALSE(list[3].isLower);
}

TEST(ParseCategoryListTest, TaobaoItems)
{
    // is_parent is the inverse of the leaf flag: true gives isLower false and false gives true.
    // The bare word yes is not valid JSON, yet the third item is still kept with isLower false.
    // The escaped slash in the first name is unescaped.
    const TCatInfos list = ParseCategoryList(
        uR"~({"itemcats":[{"cid":16,"is_parent":true,"name":"女装\/女士精品"},{"cid":17,"is_parent":false,"name":"鞋"},)~"
        uR"~({"cid":18,"is_parent":yes,"name":"包"}]})~",
        Site::Taobao);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, u"女装/女士精品"_s);
    EXPECT_FALSE(list[0].isLower);
    EXPECT_TRUE(list[1].isLower);
    EXPECT_FALSE(list[2].isLower);
    // Text that holds no list gives an empty result rather than an error.
    EXPECT_TRUE(ParseCategoryList(u"not a list", Site::Taobao).isEmpty());
}

TEST(ParseCategoryListTest, LevelNames)
{
    // Only level 1 gets the bracketed form; the other levels are plain numerals.
    EXPECT_EQ(LevelName(1), u"【一级】"_s);
    EXPECT_EQ(LevelName(2), u"二级"_s);
    EXPECT_EQ(LevelName(9), u"九级"_s);
    EXPECT_EQ(LevelName(10), u"十级"_s);
    // Level 0 yields the same text as level 10.
    EXPECT_EQ(LevelName(0), u"十级"_s);
}

// An empty subclass, so the tree tests run over a fresh database of their own.
class CategoryTreeTest : public MappingDb
{
};

TEST_F(CategoryTreeTest, NodesUnderTheirParentsSortedByName)
{
    // Arguments are site, cid, name, parent cid, leaf, level; rows go in out of name order so the
    // check sees sorting, not insertion order.
    category(Site::Taobao, 2, u"b类"_s, 0, false, 0);
    category(Site::Taobao, 1, u"A类"_s, 0, false, 0);
    category(Site::Taobao, 22, u"z子"_s, 2, true, 1);
    category(Site::Taobao, 21, u"Y子"_s, 2, false, 1);
    category(Site::Taobao, 211, u"孙"_s, 21, true, 2);
    const CategoryTreeLoad load = LoadCategoryTree(m_db, Site::Taobao);
    ASSERT_TRUE(load.error.isEmpty()) << load.error.toStdString();
    QStringList order;
    for (const CategoryNode *node : load.tree.topDown())
        order.append(node->caption());
    // Depth-first: each node comes right before its own children, so Y子 is followed by its child 孙
    // before its sibling z子.
    EXPECT_EQ(order, (QStringList{u"A类"_s, u"b类"_s, u"Y子"_s, u"孙"_s, u"z子"_s}));
    const CategoryNode *grandChild = load.tree.find(211);
    ASSERT_NE(grandChild, nullptr);
    // The path lists only the ancestors, root first, each followed by ">>", and leaves out the
    // node itself; a top-level node gives an empty string.
    EXPECT_EQ(CategoryPath(*grandChild), u"b类>>Y子>>"_s);
    EXPECT_EQ(CategoryPath(*load.tree.find(1)), QString());
    EXPECT_TRUE(grandChild->info.isLower);
}

TEST_F(CategoryTreeTest, RowWithoutItsParentEndsTheLoadKeepingTheNodesBefore)
{
    category(Site::Alibaba, 1, u"甲"_s, 0, false, 0);
    // Parent 99 was never stored, so the load stops at this row, names the missing parent in the
    // error, and keeps only the node read before it.
    category(Site::Alibaba, 5, u"孤儿"_s, 99, true, 1);
    const CategoryTreeLoad load = LoadCategoryTree(m_db, Site::Alibaba);
    EXPECT_THAT(load.error.toStdString(), HasSubstr("99"));
    EXPECT_EQ(load.tree.size(), 1);
}

class CategoryDownloadTest : public MappingSiteTest
{
protected:
    // errorCount 1 allows one retry, which is why the failure tests log "1/1". viaSite sends every
    // request through the local site's proxy.
    CategoryDownloadConfig config(Site site, int threads = 5)
    {
        CategoryDownloadConfig c;
        c.site = site;
        c.databasePath = m_path;
        c.fetcher = viaSite();
        c.options.threadNum = threads;
        c.options.errorCount = 1;
        c.options.timeout = 20;
        return c;
    }
    // One stored category row; rows() keys these by cID, so a second row with the same cID
    // replaces the first.
    struct Row
    {
        qint64 id, cid, pid;
        bool leaf;
        int level;
        QString name;
    };
    QMap<qint64, Row> rows(Site site)
    {
        QMap<qint64, Row> result;
        // Column 1 is cID and becomes the map key; the other columns fill Row in declaration
        // order.
        Statement statement =
            m_db.prepare(u"select ID, cID, pID, isLower, cLevel, cName from %1"_s.arg(categoryTable(site)));
        while (statement.next())
            result.insert(statement.integer(1), {statement.integer(0), statement.integer(1), statement.integer(2),
                                                 statement.yes(3), int(statement.integer(4)), statement.text(5)});
        return result;
    }
};

TEST_F(CategoryDownloadTest, AlibabaTreeWithLevelsLeafFlagsAndSummary)
{
    WaitingHost host;
    CategoryDownload download(config(Site::Alibaba), host, m_settings.get());
    download.start(false);
    download.waitEnded();
    download.logSummary();

    const auto stored = rows(Site::Alibaba);
    // Twelve rows: the three top-level categories plus every subtree the local site serves for
    // them.
    ASSERT_EQ(stored.size(), 12);
    EXPECT_EQ(stored[10].level, 0);
    EXPECT_FALSE(stored[10].leaf);
    EXPECT_EQ(stored[1001].pid, 10);
    EXPECT_EQ(stored[1001].level, 1);
    EXPECT_EQ(stored[100102].pid, 1001);
    EXPECT_EQ(stored[100102].level, 2);
    EXPECT_TRUE(stored[100102].leaf);
    EXPECT_FALSE(stored[2002].leaf); // "maybe" is no boolean text
    EXPECT_EQ(stored[2002].name, u"配件"_s);

    const CategoryDownload::Counts counts = download.counts();
    // Three workers for three top-level categories while five threads were allowed; the Taobao
    // test with two threads gets two.
    EXPECT_EQ(counts.workerCount, 3);
    EXPECT_EQ(counts.doneCount, 3);
    EXPECT_EQ(counts.storedTotal, 12);
    const QString log = host.joined();
    EXPECT_THAT(log.toStdString(), HasSubstr(" : 线程 1 正在获取类目提取权限..."));
    EXPECT_THAT(
        log.toStdString(),
        HasSubstr(" : ..线程 1 读取成功，【一级】类目总数量是 3 个，下面将从第 1 个到第 3 个下载二级及以上类目！"));
    EXPECT_THAT(log.toStdString(), HasSubstr("正在读取二级类目的第 1/3 个：女装(1001)..."));
    EXPECT_THAT(log.toStdString(), HasSubstr("读取成功， 共提取了 2 个三级类目！"));
    EXPECT_THAT(
        log.toStdString(),
        HasSubstr(" : 程序执行完毕，全部【一级】类目数量是 3 个，共下载 3 个【一级】类目，成功 3 个，失败 0 个，"
                  "已经下载了 12 个类目(包含所有子类目)！"));
    // The sign-in password must not reach the log.
    EXPECT_FALSE(log.contains(u"pass-word"_s));
    EXPECT_EQ(site().count(u"login.1688.com/member/signin.htm"_s), 2);
    // The second-phase workers send the signed-in cookies.
    EXPECT_THAT(site()
                    .lastRequest(u"offer.1688.com/offer/post/json/categoryList.htm"_s)
                    .headers.value(u"cookie"_s)
                    .toStdString(),
                HasSubstr("__cn_logon__=true"));
    // A run that completes clears the resume marker, so no continuation is offered afterwards.
    EXPECT_FALSE(m_settings->values()->lastCatAli.lastCat);

    // A second download keeps every row ID.
    WaitingHost again;
    // StoreCategory updates an existing cID in place, so rerunning the whole download must leave
    // every row ID unchanged.
    CategoryDownload second(config(Site::Alibaba), again, m_settings.get());
    second.start(false);
    second.waitEnded();
    const auto restored = rows(Site::Alibaba);
    ASSERT_EQ(restored.size(), 12);
    // Each first-run row is compared by cID with the same cID in the second run.
    for (const Row &row : stored)
        EXPECT_EQ(restored[row.cid].id, row.id);
}

TEST_F(CategoryDownloadTest, TaobaoTreeWithOwnLogPages)
{
    WaitingHost host;
    CategoryDownloadConfig c = config(Site::Taobao, 2);
    // With displayThread set, per-thread progress lines go to the pages log (logNo not 0), which
    // the check at 196 reads.
    c.options.displayThread = true;
    // No settings store is passed, so this run keeps no resume state.
    CategoryDownload download(c, host, nullptr);
    download.start(false);
    download.waitEnded();
    download.logSummary();
    const auto stored = rows(Site::Taobao);
    ASSERT_EQ(stored.size(), 9);
    EXPECT_EQ(stored[16].name, u"女装/女士精品"_s);
    EXPECT_TRUE(stored[162104].leaf);
    EXPECT_FALSE(stored[500081].leaf);
    EXPECT_EQ(stored[5000811].level, 2);
    EXPECT_FALSE(stored[3001].leaf);
    EXPECT_EQ(download.counts().workerCount, 2);
    EXPECT_THAT(host.joined().toStdString(),
                HasSubstr("全部【一级】类目(包含所有子类目)数量是 3 个，共下载 3 个【一级】类目，成功 3 个，失败 0 个，"
                          "已经下载了 9 个类目！"));
    EXPECT_THAT(host.pages().join(u'\n').toStdString(), HasSubstr(" : 正在读取【一级】类目的第 "));
    // A Taobao run never requests the Alibaba sign-in page.
    EXPECT_EQ(site().count(u"login.1688.com/member/signin.htm"_s), 0);
}

TEST_F(CategoryDownloadTest, SingleTopLevelCategoryEndsWithoutItsSubtree)
{
    WaitingHost host;
    CategoryDownloadConfig c = config(Site::Alibaba);
    // This host serves only one top-level category, so the run stores row 90 alone and starts no
    // second-phase workers.
    c.hosts.aliOfferPostHost = u"one.offer.1688.com"_s;
    CategoryDownload download(c, host, m_settings.get());
    download.start(false);
    download.waitEnded();
    EXPECT_EQ(rows(Site::Alibaba).keys(), (QList<qint64>{90}));
    EXPECT_EQ(download.counts().workerCount, 0);
}

TEST_F(CategoryDownloadTest, FailedListIsRetriedThenGivenUpAndReported)
{
    SiteFault fault;
    // The fault answers every list request for category 1002 with HTTP 500. With one thread and
    // errorCount 1, that category is retried once and then given up.
    fault.match = u"categoryId=1002&"_s;
    fault.status = 500;
    site().addFault(fault);
    WaitingHost host;
    CategoryDownload download(config(Site::Alibaba, 1), host, m_settings.get());
    download.start(false);
    download.waitEnded();
    download.logSummary();
    const CategoryDownload::Counts counts = download.counts();
    EXPECT_EQ(counts.doneCount, 2);
    EXPECT_EQ(counts.failedCount, 1);
    // The given-up request's URL is kept for the summary, which prints it under its own heading.
    ASSERT_EQ(download.failedPages().size(), 1);
    EXPECT_THAT(download.failedPages().first().toStdString(), HasSubstr("categoryId=1002&"));
    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr("正在重新读取二级类目的第 2/3 个(重试次数：1)：男装(1002)..."));
    EXPECT_THAT(log, HasSubstr("读取类目失败: "));
    EXPECT_THAT(log, HasSubstr("读取失败的类目页面地址："));
    EXPECT_THAT(log, HasSubstr(" 执行完毕，共下载 3 个【一级】类目(包含所有子类目), 成功 2 个，失败 1 个"));
}

TEST_F(CategoryDownloadTest, FailedSignInEndsTheRunWithAnEmptySummary)
{
    WaitingHost host;
    CategoryDownloadConfig c = config(Site::Alibaba);
    // An empty login id makes sign-in fail. After the single retry the thread stops, nothing is
    // stored, and the summary reports zeros.
    c.fetcher.memberLoginId.clear();
    CategoryDownload download(c, host, m_settings.get());
    download.start(false);
    download.waitEnded();
    download.logSummary();
    EXPECT_TRUE(rows(Site::Alibaba).isEmpty());
    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr("登陆帐号失败，正在重新登陆(重试次数：1/1)，原因："));
    EXPECT_THAT(log, HasSubstr(" 线程停止下载！"));
    EXPECT_THAT(log, HasSubstr("共下载 0 个【一级】类目，成功 0 个，失败 0 个，已经下载了 0 个类目"));
}

TEST_F(CategoryDownloadTest, StoppedDownloadContinuesWithTheUnfinishedTopLevelCategories)
{
    // One worker; the list of the second top-level category hangs until the stop aborts it.
    SiteFault hang;
    hang.match = u"categoryId=20&"_s;
    hang.kind = u"delay"_s;
    // The delay is far longer than the test waits, so this request is still pending when stop()
    // aborts it.
    hang.delayMs = 60000;
    site().addFault(hang);
    {
        WaitingHost host;
        CategoryDownload download(config(Site::Alibaba, 1), host, m_settings.get());
        download.start(false);
        // Stopping only after this line is logged guarantees that the first top-level category
        // finished and the second is in flight.
        ASSERT_TRUE(host.waitFor(u"正在读取【一级】类目的第 2/3 个：数码(20)..."_s));
        ASSERT_TRUE(download.stop());
        download.logSummary();
        // The summary after a stop reports the in-flight category as still downloading.
        EXPECT_THAT(host.joined().toStdString(), HasSubstr("个，正在下载 1 个，已经下载了 "));
    }
    // Faults are cleared so the resumed run gets normal answers for category 20.
    site().clearFaults();

    // A fresh store over the same directory proves that the resume state was written to disk, not
    // only held in memory.
    SettingsStore reread(m_dir.path());
    ASSERT_TRUE(reread.ReadLastCatAli());
    const LastCatAli last = reread.values()->lastCatAli;
    EXPECT_TRUE(last.lastCat);
    // Finished top-level IDs are kept between bars; one of three is done here.
    EXPECT_EQ(last.lastCatId, u"|10|"_s);
    EXPECT_EQ(last.lastCatCurr, 1);
    EXPECT_EQ(last.lastCatTotal, 3);
    EXPECT_THAT(resumeQuestion(last).toStdString(),
                HasSubstr("成功下载 1 个【一级】类目，还剩 2 个【一级】类目未下载。"));

    const int before = site().count(u"offer.1688.com/offer/post/json/categoryList.htm"_s);
    WaitingHost host;
    CategoryDownload resumed(config(Site::Alibaba, 1), host, &reread);
    // start(true) resumes: category 10 is skipped and logged as already downloaded.
    resumed.start(true);
    resumed.waitEnded();
    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr("【一级】类目：服装(10) 上次已经成功下载，自动跳过..."));
    EXPECT_EQ(host.joined().count(u"：女装(1001)"_s), 0);
    // Top level, 20, 2002 and 30: the subtree of 10 is not read again.
    EXPECT_EQ(site().count(u"offer.1688.com/offer/post/json/categoryList.htm"_s) - before, 4);
    EXPECT_EQ(resumed.counts().doneCount, 3);
    EXPECT_FALSE(reread.values()->lastCatAli.lastCat);
    // Once everything finishes the marker resets: lastCat is false and the ID list holds only the
    // bar.
    EXPECT_EQ(reread.values()->lastCatAli.lastCatId, u"|"_s);
}

} // namespace
} // namespace rs::test
