/*
 * Runs AttributeDownload for one category of each site against a local test site, reached through
 * the viaSite fetcher. It checks the stored attribute rows, value rows, log lines, cookie header
 * and retry behaviour. config builds the settings shared by every test. download runs one download
 * to its end and then writes its summary. attributes and valueRow read the stored rows back, so
 * the tests can check how child rows link to their parent attribute and value rows.
 */
#include "mappingsite.h"

#include "mapping/attributedownload.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using ::testing::HasSubstr;

namespace rs::test {
namespace {

class AttributeDownloadTest : public MappingSiteTest
{
protected:
    AttributeDownloadConfig config(Site site, qint64 row, qint64 cid)
    {
        AttributeDownloadConfig c;
        c.site = site;
        c.databasePath = m_path;
        c.fetcher = viaSite();
        // One allowed error gives the single retry that the failure test expects in the log.
        c.options.errorCount = 1;
        c.options.timeout = 20;
        c.categoryRow = row;
        c.siteCid = cid;
        return c;
    }
    void download(const AttributeDownloadConfig &c, WaitingHost &host)
    {
        // start and then waitEnded block until the download ends, and only after that does
        // logSummary write the closing lines checked below.
        AttributeDownload run(c, host);
        run.start();
        run.waitEnded();
        run.logSummary();
    }
    struct Attr
    {
        qint64 id, fID, vID;
        int inputType;
        bool key;
        QString name;
    };
    // Rows are keyed by the site's attribute number (pID), each holding its own row ID, the parent
    // attribute row (fID) and the parent value row (vID).
    QMap<qint64, Attr> attributes(Site site)
    {
        QMap<qint64, Attr> result;
        Statement s =
            m_db.prepare(u"select ID, pID, fID, vID, InputType, isKey, pName from %1"_s.arg(attributeTable(site)));
        while (s.next())
            result.insert(s.integer(1),
                          {s.integer(0), s.integer(2), s.integer(3), int(s.integer(4)), s.yes(5), s.text(6)});
        return result;
    }
    qint64 valueRow(Site site, qint64 attributeRowId, qint64 vid)
    {
        return m_db
            .scalar(u"select ID from %1 where pID = ? and vID = ?"_s.arg(valueTable(site)), {attributeRowId, vid})
            .toLongLong();
    }
};

TEST_F(AttributeDownloadTest, AlibabaDependentAttributesGetTheirParentRows)
{
    const qint64 row = category(Site::Alibaba, 100101, u"连衣裙"_s);
    WaitingHost host;
    download(config(Site::Alibaba, row, 100101), host);

    const auto stored = attributes(Site::Alibaba);
    ASSERT_EQ(stored.size(), 5) << host.joined().toStdString();
    const Attr brand = stored[1];
    EXPECT_TRUE(brand.key);
    // A first-level attribute has no parent row, so its fID is 0.
    EXPECT_EQ(brand.fID, 0);
    EXPECT_EQ(stored[3].inputType, 0); // no input type in the answer
    const Attr model = stored[5];
    EXPECT_EQ(model.fID, brand.id);
    // Read under both brands: one row, with the value read last, and the values of both reads.
    EXPECT_EQ(model.vID, valueRow(Site::Alibaba, brand.id, 12));
    EXPECT_NE(valueRow(Site::Alibaba, model.id, 51), 0);
    EXPECT_NE(valueRow(Site::Alibaba, model.id, 52), 0);
    const Attr series = stored[7];
    EXPECT_EQ(series.fID, model.id);
    // A third-level attribute links to the second-level model row and to the value row of 51, the
    // model value it was read under.
    EXPECT_EQ(series.vID, valueRow(Site::Alibaba, model.id, 51));
    EXPECT_NE(valueRow(Site::Alibaba, brand.id, 11), 0);

    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr(" : 线程 1 正在获取属性提取权限..."));
    EXPECT_THAT(log, HasSubstr(" : ..线程 1 属性页面全部读取成功，一级属性总数量是 4 个！"));
    EXPECT_THAT(log, HasSubstr(" 开始读取【一级】属性[1|品牌]选项[11|若山]下面的二级属性页面..."));
    EXPECT_THAT(log, HasSubstr(" 开始读取二级属性[5|型号]选项[51|X1]下面的三级属性页面..."));
    EXPECT_THAT(log, HasSubstr(" 选项[51|X1]下面的三级属性页面读取成功，该级别属性总数量是 "));
    EXPECT_THAT(log, HasSubstr(" : 程序执行完毕！"));
    // The cookie page's cookie goes with the attribute reads.
    EXPECT_THAT(
        site().lastRequest(u"spu.1688.com/spu/ajax/getLevelInfoByPath.htm"_s).headers.value(u"cookie"_s).toStdString(),
        HasSubstr("cna=local1"));

    // A second download keeps the row IDs.
    WaitingHost again;
    download(config(Site::Alibaba, row, 100101), again);
    const auto restored = attributes(Site::Alibaba);
    ASSERT_EQ(restored.size(), 5);
    // Row IDs are kept across downloads and the values are not duplicated: AliVal still holds 7
    // rows.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(restored[it.key()].id, it->id);
    EXPECT_EQ(count(u"select count(*) from AliVal"_s), 7);
}

TEST_F(AttributeDownloadTest, TaobaoPassesStoreChildrenAfterTheirParents)
{
    const qint64 row = category(Site::Taobao, 162104, u"连衣裙"_s);
    WaitingHost host;
    download(config(Site::Taobao, row, 162104), host);

    const auto stored = attributes(Site::Taobao);
    // Keys come back sorted, so 20000 is last; 60 is missing because its parent was not stored,
    // which the log below reports.
    ASSERT_EQ(stored.keys(), (QList<qint64>{30, 40, 50, 20000})) << host.joined().toStdString();
    const Attr brand = stored[20000];
    EXPECT_TRUE(brand.key);
    EXPECT_EQ(brand.inputType, 1);
    EXPECT_EQ(stored[30].fID, brand.id);
    // Attribute 30 is read under brand value 201, so its vID is that value's row.
    EXPECT_EQ(stored[30].vID, valueRow(Site::Taobao, brand.id, 201));
    EXPECT_EQ(stored[30].name, u"型号"_s);
    EXPECT_EQ(stored[40].inputType, 0);
    EXPECT_EQ(stored[50].inputType, 2);
    EXPECT_EQ(m_db.scalar(u"select vName from TbVal where vID = 201"_s).toString(), u"若山"_s);
    EXPECT_EQ(count(u"select count(*) from TbVal where vID = 28320"_s), 0);

    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr(" 开始读取属性[20000|品牌选项[201|若山]下面的属性[30|型号]..."));
    EXPECT_THAT(log, HasSubstr(" 正在读取属性[50|风格]..."));
    EXPECT_THAT(log, HasSubstr(" 读取成功，选项总数量是 2 个！"));
    EXPECT_THAT(log, HasSubstr("未能保存：[60|孤儿]"));
    // The log counts 6 first-level attributes although only 4 are stored.
    EXPECT_THAT(log, HasSubstr(" : ..线程 1 属性页面全部读取成功，一级属性总数量是 6 个！"));
}

TEST_F(AttributeDownloadTest, FailedDownloadIsRetriedAndItsAddressReported)
{
    SiteFault fault;
    // Every request matching ajaxProps.php answers 503, so the retry also fails.
    fault.match = u"ajaxProps\\.php"_s;
    fault.status = 503;
    site().addFault(fault);
    WaitingHost host;
    download(config(Site::Taobao, 1, 162104), host);
    const std::string log = host.joined().toStdString();
    EXPECT_THAT(log, HasSubstr(" 正在重新读取属性页面(重试次数：1)..."));
    EXPECT_THAT(log, HasSubstr("读取所有属性页面失败: "));
    EXPECT_THAT(log, HasSubstr("读取失败的属性页面地址："));
    // When all reads fail, nothing is stored.
    EXPECT_EQ(count(u"select count(*) from TbPro"_s), 0);
}

} // namespace
} // namespace rs::test
