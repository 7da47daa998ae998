// The products command run end to end: the real program, its own proxy option pointing at the local site, a fresh
// data folder per test; checked through the save file (read by a strict reader), its output, its exit status and
// the list it leaves in DB.MDB.

#include "productcommand.h"

#include "support/seed.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// These are the exit statuses the program is expected to end with: 0 after a full run, and 2 when
// it refuses to touch an existing save file.
constexpr int ExitCompleted = 0;
constexpr int ExitRefused = 2;
// 130 is the shell convention of 128 plus SIGINT's number 2, expected after the Ctrl-C test sends
// SIGINT.
constexpr int ExitInterrupted = 130;

// A worker prints this line for a product whose page cannot be used; FailedProduct counts the
// worker lines that end with it, one per attempt.
const QString NotFoundText = u"很抱歉，当前下载的产品不存在，可能已下架或者被转移！"_s;
// This is printed to stderr when products meets an existing save file and neither --append nor
// --replace was given.
const QString ExistingQuestion = u"当前保存文件已经存在，继续下载将重写或者合并该文件！"_s;

// The value is wrapped in quotes without escaping, so quotes inside a field must already be
// doubled by the caller, as pageColumns does.
QString q(const QString &value)
{
    return u'"' + value + u'"';
}

using Columns = QMap<QString, QString>; // column name -> the field as written, quotes included

// The row of a product with the fixed values of the default settings, the given columns on top.
QStringList expectedRow(Layout layout, const Columns &values)
{
    // These are the defaults every row is built from. Text columns are quoted, so an empty one is
    // written as a pair of quotes, q({}); numeric columns stay bare.
    Columns all = {
        {u"宝贝名称"_s, q({})},     {u"店铺类目"_s, q({})},     {u"出售方式"_s, q(u"b"_s)},
        {u"加价幅度"_s, u"0"_s},    {u"宝贝数量"_s, u"999"_s},  {u"有效期"_s, u"7"_s},
        {u"运费承担"_s, u"1"_s},    {u"平邮"_s, u"10"_s},       {u"EMS"_s, u"20"_s},
        {u"快递"_s, u"10"_s},       {u"自动重发"_s, u"1"_s},    {u"放入仓库"_s, u"0"_s},
        {u"橱窗推荐"_s, u"0"_s},    {u"宝贝描述"_s, q({})},     {u"宝贝属性"_s, q({})},
        {u"邮费模版ID"_s, u"0"_s},  {u"会员打折"_s, u"0"_s},    {u"上传状态"_s, u"200"_s},
        {u"返点比例"_s, u"0"_s},    {u"新图片"_s, q({})},       {u"视频"_s, q({})},
        {u"销售属性组合"_s, q({})}, {u"用户输入ID串"_s, q({})}, {u"用户输入名-值对"_s, q({})},
        {u"商家编码"_s, q({})},     {u"销售属性别名"_s, q({})}, {u"代充类型"_s, q(u"0"_s)},
    };
    // insert replaces the default for a name already present, so the caller's values win over the
    // defaults.
    for (auto it = values.begin(); it != values.end(); ++it)
        all.insert(it.key(), it.value());
    QStringList row;
    // The field order follows the header of the layout, so one Columns map serves both V4 and V5.
    // A header name that is in neither map gives an empty QString, meaning a field with nothing in
    // it, not a quoted empty one.
    for (const QString &name : headerNames(layout))
        row.append(all.value(name));
    return row;
}

// The fixture pages of the table and what their rows hold under the default settings.
const QStringList TablePages = {u"1001"_s, u"1003"_s, u"e2eodd"_s};

// Returns only the columns that differ between pages; expectedRow fills in the rest. The 宝贝链接
// value is the quoted productLink of the same page name.
Columns pageColumns(const QString &name)
{
    const QString link = productLink(name);
    if (name == u"1001"_s)
        // Title: entities decoded, quotes doubled, runs of blanks made one; description: breaks, tabs and
        // backslashes gone, quotes doubled; invoice " 有 " counts as yes.
        return {{u"宝贝名称"_s, q(u"春夏新款 韩版 \"\"修身\"\" 连衣裙"_s)},
                {u"省"_s, q(u"浙江"_s)},
                {u"城市"_s, q(u"杭州"_s)},
                {u"宝贝价格"_s, u"39.90"_s},
                {u"发票"_s, u"1"_s},
                {u"保修"_s, u"0"_s},
                {u"宝贝描述"_s, q(u"<p class=\"\"intro\"\">softcotton<b>\"\"best\"\"</b></p><a href=\"\"http://shop."
                                  u"example/a\"\">shop</a><embed src=\"\"http://flash.example/x.swf\"\"></embed>"_s)},
                {u"宝贝编号"_s, q(u"1001"_s)},
                {u"数字ID"_s, q(u"1001"_s)},
                {u"宝贝链接"_s, q(link)}};
    // For 1003 no 宝贝名称 is given, so the title falls back to the quoted empty default. The price
    // "10-20" is expected as written, unquoted, and no price rule below changes it.
    if (name == u"1003"_s)
        // No title, a city-only location, a price that is no number, an empty description answer.
        return {{u"省"_s, q(u"上海"_s)},     {u"城市"_s, q(u"上海"_s)}, {u"宝贝价格"_s, u"10-20"_s},
                {u"发票"_s, u"0"_s},         {u"保修"_s, u"0"_s},       {u"宝贝编号"_s, q(u"1003"_s)},
                {u"数字ID"_s, q(u"1003"_s)}, {u"宝贝链接"_s, q(link)}};
    // Blanks around the title and tabs in it, a location without a blank, only a wholesale price, a description
    // with backslashes, tabs, a line break and quotes.
    return {{u"宝贝名称"_s, q(u"纯棉&麻 短袖 T恤"_s)},
            {u"省"_s, q({})},
            {u"城市"_s, q(u"江苏苏州"_s)},
            {u"宝贝价格"_s, u"8.80"_s},
            {u"发票"_s, u"0"_s},
            {u"保修"_s, u"0"_s},
            {u"宝贝描述"_s, q(u"<p>C:dirfile</p><p>twotabs</p><p>\"\"q\"\"</p>"_s)},
            {u"宝贝编号"_s, q(u"2001"_s)},
            {u"数字ID"_s, q(u"2001"_s)},
            {u"宝贝链接"_s, q(link)}};
}

// --- Every column of every row ------------------------------------------------------------------------------------

struct ColumnCase
{
    // The name becomes the test name through the lambda passed to INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid gtest name.
    const char *name;
    QMap<QString, QString> settings;
    // This is the layout the save file is read and checked with; it must match the
    // OtherINFO/TBVersion in settings, "0" for V5.
    Layout layout;
    QMap<QString, Columns> changes; // page name -> columns that differ from pageColumns ("*": every page)
};

class EveryColumn : public ProductCommandTest, public ::testing::WithParamInterface<ColumnCase>
{
};

// All three table pages are listed, one products run downloads them, and then every field of every
// row is compared with pageColumns plus the case's changes.
TEST_P(EveryColumn, RowsHoldTheExpectedValueInEveryColumn)
{
    const ColumnCase &c = GetParam();
    // The settings are written before any run, so the list runs and the products run all start
    // from them.
    writeSettings(c.settings);
    QStringList links;
    for (const QString &name : TablePages)
        links.append(productLink(name));
    listProducts(links);

    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    // Either form passes: the summary as plain output text, or the summary inside a prefixed " : "
    // line.
    EXPECT_TRUE(run.out.contains(u"程序执行完毕，共下载 3 个产品, 成功 3 个，失败 0 个"_s) ||
                !run.linesWith(u" : 程序执行完毕，共下载 3 个产品, 成功 3 个，失败 0 个"_s).isEmpty())
        << run.dump().toStdString();

    // The strict reader reports any malformed row through ok() and error, so a broken quote or a
    // wrong column count fails here, not in the field comparison.
    const SaveFileContent file = readSaveFile(saveFile(), c.layout);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    // There is exactly one row per listed page, so a product written twice fails the test.
    ASSERT_EQ(file.rows.size(), TablePages.size());
    // Rows are found by their link column, because the order in which threads finish the pages is
    // not fixed.
    const QStringList written = file.links(c.layout);
    for (const QString &name : TablePages) {
        SCOPED_TRACE(name.toStdString());
        Columns columns = pageColumns(name);
        // The "*" changes are applied first and the page's own changes after them, so a page entry
        // overrides a shared one. value() on a missing key gives an empty map, which changes
        // nothing.
        for (const Columns &changes : {c.changes.value(u"*"_s), c.changes.value(name)}) {
            for (auto it = changes.begin(); it != changes.end(); ++it)
                columns.insert(it.key(), it.value() == u"<link>"_s ? q(productLink(name)) : it.value());
        }
        // indexOf gives -1 for a page that was never written, and the ASSERT_GE after it stops
        // this page before .at() can be used with that index.
        const qsizetype at = written.indexOf(productLink(name));
        ASSERT_GE(at, 0);
        const QStringList expected = expectedRow(c.layout, columns);
        const QStringList names = headerNames(c.layout);
        // The comparison goes field by field with the header name attached, so a failure names the
        // column that differs, not just the row.
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(file.rows.at(at).at(i), expected.at(i)) << names.at(i).toStdString();
    }
    // A products run where every product succeeded leaves nothing listed.
    EXPECT_TRUE(babyLinks().isEmpty());
}

// These are the expected combination and alias fields of 1001, written as quoted strings, and used
// only by the case with sale attributes turned on.
const QString SkuOf1001 = q(u"25:120::1627207:28320;20509:28314;26:80::1627207:28321;20509:28315;"_s);
const QString AliasesOf1001 = q(u"1627207:28320:红色;1627207:28321:蓝色;20509:28314:S;20509:28315:M"_s);

// Worked prices for the retail rule: 1001's 39.90 times 1.5 is 59.85, expected as 60, and e2eodd's
// 8.80 times 1.5 is 13.2, expected as 13. For the wholesale rule, e2eodd's 8.80 plus 5 gives 13.8.
// 1003's "10-20" has no entry, so it is expected unchanged in every case.
INSTANTIATE_TEST_SUITE_P(
    ProductPages, EveryColumn,
    ::testing::Values(
        ColumnCase{"Defaults", {}, Layout::V4, {}},
        ColumnCase{"NewerLayout", {{u"OtherINFO/TBVersion"_s, u"0"_s}}, Layout::V5, {}},
        ColumnCase{"DescriptionIsTheLink",
                   {{u"USERDEFINE/UserDetail"_s, u"2"_s}},
                   Layout::V4,
                   {{u"*"_s, {{u"宝贝描述"_s, u"<link>"_s}}}}},
        ColumnCase{
            "NoDescription", {{u"USERDEFINE/UserDetail"_s, u"1"_s}}, Layout::V4, {{u"*"_s, {{u"宝贝描述"_s, q({})}}}}},
        ColumnCase{
            "PriceRuleOnTheRetailPrice",
            {{u"PRICE/PriceOperate"_s, u"3"_s}, {u"PRICE/NormalPrice"_s, u"1.5"_s}, {u"PRICE/PriceOperate1"_s, u"1"_s}},
            Layout::V4,
            {{u"1001"_s, {{u"宝贝价格"_s, u"60"_s}}}, {u"e2eodd"_s, {{u"宝贝价格"_s, u"13"_s}}}}},
        ColumnCase{
            "PriceRuleOnTheWholesalePrice",
            {{u"UPDATEINFO/BasePrice"_s, u"0"_s}, {u"PRICE/PriceOperate"_s, u"1"_s}, {u"PRICE/NormalPrice"_s, u"5"_s}},
            Layout::V4,
            {{u"1001"_s, {{u"宝贝价格"_s, u"17.5"_s}}}, {u"e2eodd"_s, {{u"宝贝价格"_s, u"13.8"_s}}}}},
        ColumnCase{"SaleAttributesAndCustomColumns",
                   {{u"OtherINFO/TBVersion"_s, u"0"_s},
                    {u"UPDATEINFO/IsSalePros"_s, u"1"_s},
                    {u"SALEPRICE/SalePriceOperate"_s, u"3"_s},
                    {u"SALEPRICE/SalePrice"_s, u"2"_s},
                    {u"PRICE/PriceOperate"_s, u"1"_s},
                    {u"PRICE/NormalPrice"_s, u"5"_s},
                    {u"USERDEFINE/ShipCost"_s, u"2"_s},
                    {u"USERDEFINE/PostalCost"_s, u"8"_s},
                    {u"USERDEFINE/EMSCost"_s, u"20"_s},
                    {u"USERDEFINE/ExpressCost"_s, u"12.5"_s},
                    {u"USERDEFINE/UDValiDate"_s, u"2"_s},
                    {u"USERDEFINE/UDapprovestatus"_s, u"1"_s},
                    {u"USERDEFINE/UDshopwindow"_s, u"1"_s},
                    {u"USERDEFINE/UDdiscount"_s, u"2"_s},
                    {u"USERDEFINE/UDinvoice"_s, u"2"_s},
                    {u"USERDEFINE/UDguarantee"_s, u"2"_s},
                    {u"USERDEFINE/UserDetail"_s, u"2"_s}},
                   Layout::V5,
                   {{u"*"_s,
                     {{u"有效期"_s, u"14"_s},
                      {u"平邮"_s, u"8"_s},
                      {u"EMS"_s, u"20"_s},
                      {u"快递"_s, u"12.5"_s},
                      {u"放入仓库"_s, u"-2"_s},
                      {u"橱窗推荐"_s, u"1"_s},
                      {u"会员打折"_s, u"1"_s},
                      {u"发票"_s, u"1"_s},
                      {u"保修"_s, u"1"_s},
                      {u"宝贝描述"_s, u"<link>"_s}}},
                    // The sale rule doubles every combination price; the lowest becomes the price. A page without
                    // combinations keeps the product's own rule.
                    {u"1001"_s,
                     {{u"宝贝价格"_s, u"25"_s}, {u"销售属性组合"_s, SkuOf1001}, {u"销售属性别名"_s, AliasesOf1001}}},
                    {u"e2eodd"_s, {{u"宝贝价格"_s, u"13.8"_s}}}}}),
    [](const ::testing::TestParamInfo<ColumnCase> &info_) { return std::string(info_.param.name); });

// --- Failed products --------------------------------------------------------------------------------------------

class FailedProduct : public ProductCommandTest, public ::testing::WithParamInterface<int>
{
};

// 1002 is a page without an offer id, so each attempt at it fails. With BabyError n it must be
// fetched n + 1 times: 1 time for 0 and 4 times for 3.
TEST_P(FailedProduct, IsTriedBabyErrorPlusOneTimesListedAndStaysPending)
{
    const int babyError = GetParam();
    writeSettings({{u"UPDATEINFO/BabyError"_s, QString::number(babyError)}});
    const QString good = productLink(u"1001"_s);
    const QString gone = productLink(u"1002"_s); // a page without an offer id
    listProducts({good, gone});

    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();

    // The site counts requests by host and path, so this counts only the attempts at the failing
    // product.
    EXPECT_EQ(site().count(u"detail.1688.com/offer/1002.html"_s), babyError + 1);
    QStringList failures;
    // Only worker lines, those carrying " : 线程 " and ending with the text, are counted, so the
    // same text appearing anywhere else in the output is not taken for an attempt.
    for (const QString &line : run.linesWith(NotFoundText)) {
        if (line.contains(u" : 线程 "_s) && line.endsWith(NotFoundText))
            failures.append(line);
    }
    EXPECT_EQ(failures.size(), babyError + 1) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u" : 程序执行完毕，共下载 2 个产品, 成功 1 个，失败 1 个"_s).size(), 1)
        << run.dump().toStdString();
    // Only the failing link is reported as failed; the good product was written.
    EXPECT_EQ(run.failedProducts(), QStringList{gone});

    // After the run, the failed product is the only entry still listed, and its isDl is back at 0
    // so that a later run picks it up again.
    const QList<BabyRow> left = babyRows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0).link, gone);
    EXPECT_EQ(left.at(0).isDl, 0) << "a failed product goes back to pending";

    const SaveFileContent file = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    // The save file holds only the good product, and no partial row for the failed one.
    EXPECT_EQ(file.links(Layout::V4), QStringList{good});
}

// 0 tests a single attempt with no retry, and 3 tests several retries.
INSTANTIATE_TEST_SUITE_P(Retries, FailedProduct, ::testing::Values(0, 3));

// --- An existing save file ----------------------------------------------------------------------------------------

TEST_F(ProductCommandTest, ExistingSaveFileIsRefusedWithoutAChoiceAppendedToOrReplaced)
{
    // The first run creates the save file; the second listed product then meets an existing file.
    listProducts({productLink(u"1001"_s)});
    CommandResult run = products();
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();

    listProducts({productLink(u"1003"_s)});
    QFile file(saveFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept so the refused run can be shown to have changed nothing in the file.
    const QByteArray before = file.readAll();
    file.close();
    run = products();
    // Without --append or --replace, the run must refuse with status 2, print the question, and
    // leave 1003 listed for the next runs.
    EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
    EXPECT_TRUE(run.err.contains(ExistingQuestion)) << run.dump().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_EQ(babyLinks(), QStringList{productLink(u"1003"_s)});

    // --append must add 1003 under the existing header; the strict reader would reject a second
    // header as a bad row.
    run = products({u"--append"_s});
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    SaveFileContent content = readSaveFile(saveFile(), Layout::V4); // a second header would be a bad row
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    EXPECT_EQ(content.links(Layout::V4), (QStringList{productLink(u"1001"_s), productLink(u"1003"_s)}));

    listProducts({productLink(u"e2eodd"_s)});
    // --replace drops both old rows, so only e2eodd is left.
    run = products({u"--replace"_s});
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    content = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    EXPECT_EQ(content.links(Layout::V4), QStringList{productLink(u"e2eodd"_s)});
}

// A missing file reads as empty bytes, so a file removed during a run compares equal to an empty
// one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file written under one "淘宝助理版本", then the option changed: rows of the new layout would not fit its header.
struct LayoutChange
{
    const char *name;
    Layout written;
    Layout appending;
};

// gtest uses this to print the parameter in failure messages instead of its raw bytes.
void PrintTo(const LayoutChange &c, std::ostream *os)
{
    *os << c.name;
}

class AppendAfterLayoutChange : public ProductCommandTest, public ::testing::WithParamInterface<LayoutChange>
{
protected:
    // V5 maps to "0" and V4 to "1", the same mapping as the NewerLayout case in EveryColumn.
    static QString tbVersion(Layout layout) { return layout == Layout::V5 ? u"0"_s : u"1"_s; }
};

TEST_P(AppendAfterLayoutChange, IsRefusedNamingBothLayoutsAndWritesNothing)
{
    const LayoutChange &c = GetParam();
    // The first run writes the file under one layout; the settings are then changed to the other
    // before the append.
    writeSettings({{u"OtherINFO/TBVersion"_s, tbVersion(c.written)}});
    listProducts({productLink(u"1001"_s)});
    ASSERT_EQ(products().exitCode, ExitCompleted);
    const QByteArray before = fileBytes(saveFile());

    writeSettings({{u"OtherINFO/TBVersion"_s, tbVersion(c.appending)}});
    listProducts({productLink(u"1003"_s)});
    const CommandResult run = products({u"--append"_s});
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
    // The refusal names both layouts with their header widths of 46 and 45 columns, whichever way
    // the change went.
    EXPECT_TRUE(run.err.contains(u"淘宝助理V5.X版（表头46列）"_s)) << run.dump().toStdString();
    EXPECT_TRUE(run.err.contains(u"淘宝助理V4.X版（表头45列）"_s)) << run.dump().toStdString();
    EXPECT_EQ(fileBytes(saveFile()), before);
    // A refused append leaves 1003 listed and unclaimed (isDl 0), so the retry under the right
    // layout still finds it.
    EXPECT_EQ(babyLinks(), QStringList{productLink(u"1003"_s)});
    EXPECT_EQ(babyRows().value(0).isDl, 0);

    // Under the layout of the file the same append goes through.
    writeSettings({{u"OtherINFO/TBVersion"_s, tbVersion(c.written)}});
    // With the file's own layout restored, the same pending product is appended after 1001.
    const CommandResult again = products({u"--append"_s});
    EXPECT_EQ(again.exitCode, ExitCompleted) << again.dump().toStdString();
    const SaveFileContent content = readSaveFile(saveFile(), c.written);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    EXPECT_EQ(content.links(c.written), (QStringList{productLink(u"1001"_s), productLink(u"1003"_s)}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, AppendAfterLayoutChange,
                         ::testing::Values(LayoutChange{"V4FileV5Run", Layout::V4, Layout::V5},
                                           LayoutChange{"V5FileV4Run", Layout::V5, Layout::V4}),
                         [](const ::testing::TestParamInfo<LayoutChange> &info_) {
                             return std::string(info_.param.name);
                         });

TEST_F(ProductCommandTest, AppendWithoutASaveFileSaysSoAndWritesANewOne)
{
    listProducts({productLink(u"1001"_s)});
    // Listing does not create the save file, so the append really starts without one.
    ASSERT_FALSE(QFile::exists(saveFile()));
    const CommandResult run = products({u"--append"_s});
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    // The missing file is reported once and not treated as a refusal; a fresh file with a header
    // is written.
    EXPECT_EQ(run.linesWith(u" : 保存文件不存在，将新建文件"_s).size(), 1) << run.dump().toStdString();
    const SaveFileContent content = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    EXPECT_EQ(content.links(Layout::V4), QStringList{productLink(u"1001"_s)});

    // Adding to the file that is there now says nothing of the kind.
    listProducts({productLink(u"1003"_s)});
    const CommandResult again = products({u"--append"_s});
    EXPECT_EQ(again.exitCode, ExitCompleted) << again.dump().toStdString();
    // The message must not appear at all once the file exists.
    EXPECT_FALSE(again.mentions(u"保存文件不存在"_s)) << again.dump().toStdString();
}

TEST_F(ProductCommandTest, SaveFileWithoutExtensionGetsCsv)
{
    // The path has no extension; saveFile() is this path with ".csv", which is where the program
    // is expected to write.
    const QString bare = m_data.filePath(u"out/goods"_s);
    const CommandResult listed = runProgram({u"list"_s, productLink(u"1001"_s), u"--save"_s, bare});
    ASSERT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
    const CommandResult run = runProgram({u"products"_s, u"--save"_s, bare});
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_TRUE((run.out.join(u'\n') + run.err).contains(u"保存文件没有后缀名，程序将自动添加！"_s))
        << run.dump().toStdString();
    // Nothing is written under the bare name, only under the name with .csv added.
    EXPECT_FALSE(QFile::exists(bare));
    const SaveFileContent content = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    EXPECT_EQ(content.links(Layout::V4), QStringList{productLink(u"1001"_s)});
}

// --- A generated shop from the catalogue ------------------------------------------------------------------------

const QString Shop = u"http://main3x20.1688.com/"_s;

class ShopRun : public ProductCommandTest
{
protected:
    // Lists the generated shop and returns its product links sorted, for whole-set comparisons.
    // These are EXPECTs, so the links are returned even when the count falls short of 60.
    QStringList listShop()
    {
        const CommandResult listed = list(Shop);
        EXPECT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
        QStringList links = babyLinks();
        links.sort();
        EXPECT_GE(links.size(), 60);
        return links;
    }
};

TEST_F(ShopRun, FailingAnswersLeaveExactlyTheExpectedRowsOnceEach)
{
    // BabyError 10 gives each product up to 11 attempts, so the injected faults below can hit one
    // product several times and it still succeeds.
    writeSettings({{u"UPDATEINFO/BabyError"_s, u"10"_s}});
    listShop();
    CommandResult run = products();
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    SaveFileContent reference = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(reference.ok()) << reference.error.toStdString();
    // The first run has no faults and gives the reference rows, sorted because the order in which
    // threads write rows is not fixed.
    QStringList expected = reference.rawRows;
    expected.sort();

    // The list is built again because the reference run emptied it.
    const QStringList links = listShop();
    site().reset(); // counts of the faulted run only
    // A regular expression that matches both the product pages and their description answers.
    const QString answers = u"detail\\.1688\\.com/offer/|desc\\.1688\\.com/catalogue/"_s;
    // There are three kinds of fault, each on a 0.07 share of the matching requests and each with
    // its own seed, so the sets of failing requests differ between kinds and stay the same from
    // run to run.
    site().addFault({.match = answers, .kind = u"status"_s, .share = 0.07, .seed = 11, .status = 500});
    site().addFault({.match = answers, .kind = u"reset"_s, .share = 0.07, .seed = 12});
    site().addFault({.match = answers, .kind = u"cut"_s, .share = 0.07, .seed = 13});
    run = products({u"--replace"_s});
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u" : 程序执行完毕，共下载 %1 个产品, 成功 %1 个，失败 0 个"_s.arg(links.size())).size(), 1)
        << run.dump().toStdString();
    EXPECT_TRUE(run.failedProducts().isEmpty());
    // The faults did fire: pages were asked for again.
    int pageRequests = 0;
    const QMap<QString, int> counts = site().counts();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.key().startsWith(u"detail.1688.com/offer/"_s))
            pageRequests += it.value();
    }
    // Each product page is asked for at least once, so more than links.size() + 5 page requests
    // shows that failed answers were retried.
    EXPECT_GT(pageRequests, links.size() + 5);

    const SaveFileContent file = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    QStringList rows = file.rawRows;
    rows.sort();
    // The raw rows are identical to the fault-free run, so no fault left a changed, partial or
    // repeated row.
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(babyLinks().isEmpty());
}

// Ctrl-C in the middle of a product run: the run stops as after the Stop button, with its summary; the rows its
// workers had finished are in the file, every other product is listed again and unclaimed, and an appending run
// writes each of those once.
TEST_F(ShopRun, InterruptWritesTheFinishedRowsReleasesTheRestAndAnAppendCompletesTheSet)
{
    const QStringList all = listShop();
    // Four workers mean several products are in progress when the signal arrives.
    writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"4"_s}});
    // The later pages hang until the stop, so the stop always finds products in progress.
    site().addFault({.match = u"detail\\.1688\\.com/offer/.*[5-9]\\.html"_s, .kind = u"delay"_s, .delayMs = 60000});
    int done = 0;
    bool sent = false;
    // The callback runs for each output line. The third " 下载成功！" line sends SIGINT, and sent makes
    // sure it is sent only once.
    const CommandResult stopped = products({}, [&](const QString &line, QProcess &process) {
        if (!sent && line.endsWith(u" 下载成功！"_s) && ++done >= 3) {
            sent = true;
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        }
    });
    ASSERT_TRUE(sent) << stopped.dump().toStdString();
    ASSERT_TRUE(stopped.finished) << stopped.dump().toStdString();
    EXPECT_EQ(stopped.exitCode, ExitInterrupted) << stopped.dump().toStdString();
    EXPECT_TRUE(stopped.mentions(u"  正在终止程序..."_s)) << stopped.dump().toStdString();

    const SaveFileContent cut = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(cut.ok()) << cut.error.toStdString();
    const QStringList inFile = cut.links(Layout::V4);
    const QSet<QString> fileSet(inFile.begin(), inFile.end());
    EXPECT_EQ(fileSet.size(), inFile.size()) << "a product written twice";
    // At least the three products seen as successful are in the file, and fewer than all of them,
    // because the delayed pages were still hanging at the stop.
    EXPECT_GE(inFile.size(), 3);
    EXPECT_LT(inFile.size(), all.size());
    EXPECT_EQ(stopped.linesWith(u" : 程序执行完毕，共下载 "_s).size(), 1) << stopped.dump().toStdString();
    // The summary's success count equals the rows actually in the file.
    EXPECT_EQ(stopped.linesWith(u" 个产品, 成功 %1 个，"_s.arg(inFile.size())).size(), 1)
        << stopped.dump().toStdString();

    // Every product still listed must be unclaimed, must not also be in the file, and together
    // with the file must make up the whole shop.
    const QList<BabyRow> left = babyRows();
    QSet<QString> pending;
    for (const BabyRow &row : left) {
        pending.insert(row.link);
        EXPECT_EQ(row.isDl, 0) << "still claimed: " << row.link.toStdString();
    }
    EXPECT_FALSE(pending.intersects(fileSet)) << "written and still listed";
    EXPECT_EQ(QSet<QString>(pending).unite(fileSet), QSet<QString>(all.begin(), all.end())) << "a product lost";

    // The site is reset before the resuming run, which must complete every pending product,
    // including the pages that hung.
    site().reset();
    const CommandResult resumed = products({u"--append"_s});
    ASSERT_EQ(resumed.exitCode, ExitCompleted) << resumed.dump().toStdString();
    // The resumed run downloads exactly the pending products, so nothing already in the file is
    // fetched again.
    EXPECT_EQ(
        resumed.linesWith(u" : 程序执行完毕，共下载 %1 个产品, 成功 %1 个，失败 0 个"_s.arg(pending.size())).size(), 1)
        << resumed.dump().toStdString();
    const SaveFileContent whole = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    QStringList links = whole.links(Layout::V4);
    links.sort();
    // The sorted file links equal the full shop, so each product is in the file exactly once after
    // the interrupt and the append.
    EXPECT_EQ(links, all);
    EXPECT_TRUE(babyLinks().isEmpty());
}

// SIGKILL after this many written products (a random share of it, so trials hit different moments).
class KilledRun : public ShopRun, public ::testing::WithParamInterface<int>
{
};

TEST_P(KilledRun, LeavesWholeRowsAndAnAppendingRunCompletesTheSet)
{
    const QStringList all = listShop();
    // 50 ms per answer slows the run so that the kill lands while products are in progress.
    site().setLatency(50);
    QRandomGenerator random(testSeed(quint32(20261213 + GetParam())));
    // killAfter lies between p and p + p/2. For 12, bounded(7) gives 0 to 6, so the kill comes
    // after 12 to 18 successes; for 2 it comes after 2 or 3.
    const int killAfter = GetParam() + static_cast<int>(random.bounded(GetParam() / 2 + 1));
    int written = 0;
    bool killed = false;
    const CommandResult first = products({}, [&](const QString &line, QProcess &process) {
        // SIGKILL cannot be handled, so the process writes no summary, and first.finished is
        // expected false.
        if (!killed && line.endsWith(u" 下载成功！"_s) && ++written >= killAfter) {
            killed = true;
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        }
    });
    ASSERT_TRUE(killed) << first.dump().toStdString();
    EXPECT_FALSE(first.finished);

    const SaveFileContent cut = readSaveFile(saveFile(), Layout::V4);
    // Even after a kill, the file must hold only whole rows that the strict reader accepts.
    ASSERT_TRUE(cut.ok()) << cut.error.toStdString();
    const QStringList inFile = cut.links(Layout::V4);
    const QSet<QString> fileSet(inFile.begin(), inFile.end());
    EXPECT_EQ(fileSet.size(), inFile.size()) << "a product written twice";
    const QStringList pending = babyLinks();
    QSet<QString> everything(pending.begin(), pending.end());
    everything.unite(fileSet);
    // Every product is either in the file or still listed; a product may be both, which the
    // comment below covers.
    EXPECT_EQ(everything, QSet<QString>(all.begin(), all.end())) << "a product lost";
    // A row on disk whose product had not yet left the list when the process died stays listed; the appending
    // run drops it instead of writing it again.

    site().setLatency(0);
    const CommandResult second = products({u"--append"_s});
    ASSERT_EQ(second.exitCode, ExitCompleted) << second.dump().toStdString();
    const SaveFileContent whole = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    QStringList links = whole.links(Layout::V4);
    links.sort();
    // The file ends with each shop product exactly once, with rows on disk that were still listed
    // dropped instead of written again.
    EXPECT_EQ(links, all);
    EXPECT_TRUE(babyLinks().isEmpty());
}

// Three kill moments: early, middle and late in the run.
INSTANTIATE_TEST_SUITE_P(Moments, KilledRun, ::testing::Values(2, 12, 30));

} // namespace
} // namespace rs::test
