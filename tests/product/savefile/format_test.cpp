/*
 * Checks the bytes that open a save file and the tab-separated product line that FormatProductRow
 * builds from a ProductRecord. The header tests compare saveFileHeaderBytes with the mark FF FE
 * followed by each layout's header text, encoded here by littleEndian. The row tests are
 * table-driven: each RowCase edits the sample record, the custom options and the sale-attribute
 * flag, and lists only the columns that then differ from the layout's sample fields. Every column
 * is then checked, and the same line is passed, after the header, through the strict reader, which
 * must accept it and return the same fields.
 */
#include "product/parser/productrecord.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefileformat.h"
#include "strictreader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// The V4 header has 45 names and ends in CR LF. V5 below differs in two ways: name 23 is 开始时间
// instead of 发布时间, and 数字ID is added before the link, giving 46 names.
const QString V4Header =
    u"宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t"
    u"平邮\tEMS\t快递\t付款方式\t支付宝\t发票\t保修\t自动重发\t放入仓库\t橱窗推荐\t发布时间\t心情故事\t宝贝描述\t"
    u"宝贝图片\t宝贝属性\t团购价\t最小团购件数\t邮费模版ID\t会员打折\t修改时间\t上传状态\t图片状态\t返点比例\t新图片\t"
    u"视频\t销售属性组合\t用户输入ID串\t用户输入名-值对\t商家编码\t销售属性别名\t代充类型\t宝贝编号\t宝贝链接\r\n"_s;
const QString V5Header =
    u"宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t"
    u"平邮\tEMS\t快递\t付款方式\t支付宝\t发票\t保修\t自动重发\t放入仓库\t橱窗推荐\t开始时间\t心情故事\t宝贝描述\t"
    u"宝贝图片\t宝贝属性\t团购价\t最小团购件数\t邮费模版ID\t会员打折\t修改时间\t上传状态\t图片状态\t返点比例\t新图片\t"
    u"视频\t销售属性组合\t用户输入ID串\t用户输入名-值对\t商家编码\t销售属性别名\t代充类型\t宝贝编号\t数字ID\t宝贝链接\r\n"_s;

// Writes each UTF-16 code unit as two bytes, low byte first, with no mark; for example U+5B9D
// gives 9D 5B. It works one QChar at a time, so a surrogate pair comes out as its two units in
// order.
QByteArray littleEndian(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

TEST(SaveFileHeader, BothLayoutsByteForByte)
{
    // The expected header is just the mark and the header line; no other byte comes before the
    // first product line.
    EXPECT_EQ(saveFileHeaderBytes(SaveFileLayout::V4), "\xFF\xFE"_ba + littleEndian(V4Header));
    EXPECT_EQ(saveFileHeaderBytes(SaveFileLayout::V5), "\xFF\xFE"_ba + littleEndian(V5Header));

    // 宝 is U+5B9D: low byte first; the line ends with CR LF as 0D 00 0A 00.
    const QByteArray v5 = saveFileHeaderBytes(SaveFileLayout::V5);
    EXPECT_EQ(v5.left(4), "\xFF\xFE\x9D\x5B"_ba);
    EXPECT_EQ(v5.right(4), QByteArray("\r\0\n\0", 4));
    // The field count is one more than the tab count: 44 tabs in V4 and 45 in V5.
    EXPECT_EQ(V4Header.count(u'\t') + 1, 45);
    EXPECT_EQ(V5Header.count(u'\t') + 1, 46);
}

TEST(SaveFileHeader, VersionZeroIsV5AndEveryOtherValueV4)
{
    // Only version value 0 selects V5. Negative and unknown values fall to V4 as well, so no value
    // is refused.
    EXPECT_EQ(saveFileLayout(0), SaveFileLayout::V5);
    for (int v : {1, 2, -1, 99})
        EXPECT_EQ(saveFileLayout(v), SaveFileLayout::V4) << v;
}

// A record with a distinct value in every field that reaches the line.
ProductRecord sampleRecord()
{
    ProductRecord r;
    r.Link = u"http://detail.example/offer/5512.html"_s;
    r.RowId = 7;
    r.Title = u"cleaned title, not the column"_s;
    r.RowTitle = u"新款 \"\"春\"\" 衬衫"_s;
    r.TaobaoCategoryId = u"50000671"_s;
    r.Province = u"浙江"_s;
    r.City = u"杭州"_s;
    r.PriceText = u"12.50"_s;
    r.Quantity = u"99"_s;
    r.Invoice = u"1"_s;
    r.Warranty = u"0"_s;
    r.Description = u"<p class=\"\"a\"\">描述</p>"_s;
    r.PropertyText = u"20000:3275069;1627207:28320"_s;
    r.NewImages = u"a1b2c3:1:0:|;"_s;
    r.SkuText = u"12.5:3::1627207:28320;"_s;
    r.InputPropIds = u"20000"_s;
    r.InputPropPairs = u"品牌,无"_s;
    r.SkuAliases = u"1627207:28320:红色;"_s;
    r.OfferId = u"5512"_s;
    return r;
}

// The fields of sampleRecord() in the V4 layout with sale attributes on and default custom fields.
std::map<int, QString> sampleV4()
{
    // Columns are numbered from 1. A line has one field more than its header (46 in V4) because it
    // ends with tab CR LF, which leaves an empty last field. Column 1 comes from RowTitle, not
    // Title. Text columns are quoted, and the doubled quotes already present in RowTitle and
    // Description are kept as given. Category, price and quantity are unquoted.
    return {
        {1, u"\"新款 \"\"春\"\" 衬衫\""_s},
        {2, u"50000671"_s},
        {3, u"\"\""_s},
        {4, u""_s},
        {5, u"\"浙江\""_s},
        {6, u"\"杭州\""_s},
        {7, u"\"b\""_s},
        {8, u"12.50"_s},
        {9, u"0"_s},
        {10, u"99"_s},
        {11, u"7"_s},
        {12, u"1"_s},
        {13, u"10"_s},
        {14, u"20"_s},
        {15, u"10"_s},
        {16, u""_s},
        {17, u""_s},
        {18, u"1"_s},
        {19, u"0"_s},
        {20, u"1"_s},
        {21, u"0"_s},
        {22, u"0"_s},
        {23, u""_s},
        {24, u""_s},
        {25, u"\"<p class=\"\"a\"\">描述</p>\""_s},
        {26, u""_s},
        {27, u"\"20000:3275069;1627207:28320\""_s},
        {28, u""_s},
        {29, u""_s},
        {30, u"0"_s},
        {31, u"0"_s},
        {32, u""_s},
        {33, u"200"_s},
        {34, u""_s},
        {35, u"0"_s},
        {36, u"\"a1b2c3:1:0:|;\""_s},
        {37, u"\"\""_s},
        {38, u"\"12.5:3::1627207:28320;\""_s},
        {39, u"\"20000\""_s},
        {40, u"\"品牌,无\""_s},
        {41, u"\"\""_s},
        {42, u"\"1627207:28320:红色;\""_s},
        {43, u"\"0\""_s},
        {44, u"\"5512\""_s},
        {45, u"\"http://detail.example/offer/5512.html\""_s},
        {46, u""_s},
    };
}

// V5 has 数字ID at 45 (the offer id again), so the link and the empty field move one on.
std::map<int, QString> sampleV5()
{
    // Columns 1 to 44 are the same in both layouts; only the tail differs.
    std::map<int, QString> f = sampleV4();
    f[45] = u"\"5512\""_s;
    f[46] = u"\"http://detail.example/offer/5512.html\""_s;
    f[47] = u""_s;
    return f;
}

// setup changes the starting state of the test (sample record, default UserDefineOptions, sale
// attributes on) before the options are built. changed overrides entries of the layout's sample
// map, so any column it does not list must still equal the sample.
struct RowCase
{
    const char *name;
    SaveFileLayout layout;
    std::function<void(ProductRecord &, UserDefineOptions &, bool &isSalePros)> setup;
    std::map<int, QString> changed; // columns that differ from the sample, numbered from 1 in the layout
};

// Lets gtest print a parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

// Dereferences the result of fromDouble without a check, so v must be a value that fromDouble
// accepts.
Currency yuan(double v)
{
    return *Currency::fromDouble(v);
}

// In EmptyRecord, the quoted columns become a pair of quotes around nothing, and the unquoted
// record columns (category, price, quantity, invoice, warranty) become empty. The fixed columns
// keep the sample's values. QuotesOutsideTitleAndDescription shows that a quote inside any other
// text column is not doubled.
const RowCase RowCases[] = {
    {"SampleV4", SaveFileLayout::V4, [](auto &, auto &, bool &) {}, {}},
    {"SampleV5", SaveFileLayout::V5, [](auto &, auto &, bool &) {}, {}},
    {"SkuMinPriceReplacesThePrice",
     SaveFileLayout::V4,
     [](auto &r, auto &, bool &) { r.SkuMinPrice = u"9.5"_s; },
     {{8, u"9.5"_s}}},
    {"NoSaleAttributesEmptiesTheCombinations",
     SaveFileLayout::V4,
     [](auto &, auto &, bool &sale) { sale = false; },
     {{38, u"\"\""_s}}},
    {"EmptyDescriptionChoice",
     SaveFileLayout::V4,
     [](auto &, auto &u, bool &) { u.UserDetail = 1; },
     {{25, u"\"\""_s}}},
    {"LinkAsDescription",
     SaveFileLayout::V4,
     [](auto &r, auto &u, bool &) {
         // The expected column 25 is the link, quoted like any description.
         u.UserDetail = 2;
         r.Description = r.Link;
     },
     {{25, u"\"http://detail.example/offer/5512.html\""_s}}},
    {"SellerPaysShipping",
     SaveFileLayout::V4,
     [](auto &, auto &u, bool &) { u.ShipCost = 1; },
     {{12, u"2"_s}, {13, u"0"_s}, {14, u"0"_s}, {15, u"0"_s}}},
    {"BuyerPaysTheSetCosts",
     SaveFileLayout::V4,
     [](auto &, auto &u, bool &) {
         // ShipCost 2 puts 1 in column 12 and writes the three set costs into columns 13 to 15.
         // Each cost is written with only the digits it needs: 8 and 20 have no decimals, and 12.5
         // keeps one.
         u.ShipCost = 2;
         u.PostalCost = yuan(8);
         u.EMSCost = yuan(20);
         u.ExpressCost = yuan(12.5);
     },
     {{12, u"1"_s}, {13, u"8"_s}, {14, u"20"_s}, {15, u"12.5"_s}}},
    {"CostsAsCurrencyText",
     SaveFileLayout::V5,
     [](auto &, auto &u, bool &) {
         // The Currency text drops trailing zeros of its four decimal places, so 100000 units is
         // written as 10, not 10.0000.
         u.ShipCost = 2;
         u.PostalCost = Currency::fromUnits(1);         // 0.0001
         u.EMSCost = Currency::fromUnits(100000);       // 10.0000
         u.ExpressCost = Currency::fromUnits(12345678); // 1234.5678, no thousands separator
     },
     {{12, u"1"_s}, {13, u"0.0001"_s}, {14, u"10"_s}, {15, u"1234.5678"_s}}},
    {"CustomFlags",
     SaveFileLayout::V4,
     [](auto &, auto &u, bool &) {
         // Choices that change columns: validity choice 2 gives 14 in column 11, approve status 1
         // gives -2 in column 21, shop window 1 gives 1 in column 22, and discount 2 gives 1 in
         // column 31.
         u.UDValiDate = 2;
         u.UDapprovestatus = 1;
         u.UDshopwindow = 1;
         u.UDdiscount = 2;
     },
     {{11, u"14"_s}, {21, u"-2"_s}, {22, u"1"_s}, {31, u"1"_s}}},
    {"OtherCustomChoicesKeepDefaults",
     SaveFileLayout::V4,
     [](auto &, auto &u, bool &) {
         // The other values of the same options leave every column as in the sample, so changed is
         // empty.
         u.UDValiDate = 1;
         u.UDshopwindow = 2;
         u.UDdiscount = 1;
     },
     {}},
    {"TabCrLfInPageValuesBecomeBlanks",
     SaveFileLayout::V5,
     [](auto &r, auto &, bool &) {
         // Each tab, CR or LF becomes one blank, so a CR LF pair becomes two blanks (杭\r\n州 gives
         // 杭  州). The case runs in V5 so that the offer id is checked in both of its columns, 44
         // and 45.
         r.RowTitle = u"a\tb"_s;
         r.Province = u"浙\t江"_s;
         r.City = u"杭\r\n州"_s;
         r.PriceText = u"10\t20"_s;
         r.PropertyText = u"p\n1"_s;
         r.NewImages = u"\r"_s;
         r.SkuText = u"s\tk"_s;
         r.InputPropPairs = u"x\r\ny"_s;
         r.SkuAliases = u"\t"_s;
         r.OfferId = u"55\t12"_s;
         r.Link = u"http://x/\n"_s;
         r.Description = u"<p>\t</p>"_s;
     },
     {{1, u"\"a b\""_s},
      {5, u"\"浙 江\""_s},
      {6, u"\"杭  州\""_s},
      {8, u"10 20"_s},
      {25, u"\"<p> </p>\""_s},
      {27, u"\"p 1\""_s},
      {36, u"\" \""_s},
      {38, u"\"s k\""_s},
      {40, u"\"x  y\""_s},
      {42, u"\" \""_s},
      {44, u"\"55 12\""_s},
      {45, u"\"55 12\""_s},
      {46, u"\"http://x/ \""_s}}},
    {"QuotesOutsideTitleAndDescriptionStayAsTheyAre",
     SaveFileLayout::V4,
     [](auto &r, auto &, bool &) { r.Province = u"浙\"江"_s; },
     {{5, u"\"浙\"江\""_s}}},
    {"EmptyRecord",
     SaveFileLayout::V4,
     [](auto &r, auto &, bool &) { r = ProductRecord{}; },
     {{1, u"\"\""_s},
      {2, u""_s},
      {5, u"\"\""_s},
      {6, u"\"\""_s},
      {8, u""_s},
      {10, u""_s},
      {18, u""_s},
      {19, u""_s},
      {25, u"\"\""_s},
      {27, u"\"\""_s},
      {36, u"\"\""_s},
      {38, u"\"\""_s},
      {39, u"\"\""_s},
      {40, u"\"\""_s},
      {42, u"\"\""_s},
      {44, u"\"\""_s},
      {45, u"\"\""_s}}},
};

class ProductRowColumns : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(ProductRowColumns, EveryColumnAsTheTableSays)
{
    const RowCase &c = GetParam();
    ProductRecord record = sampleRecord();
    UserDefineOptions userDefine;
    bool isSalePros = true;
    c.setup(record, userDefine, isSalePros);
    // The first argument is the version value: 0 for V5 and 1 for V4, which matches
    // saveFileLayout.
    const ProductRowOptions options =
        ProductRowOptions::fromSettings(c.layout == SaveFileLayout::V5 ? 0 : 1, userDefine, isSalePros);

    // Starting from the full sample and overlaying the case's differences means every column is
    // checked, not only the ones the case changed.
    std::map<int, QString> expected = c.layout == SaveFileLayout::V5 ? sampleV5() : sampleV4();
    for (const auto &[column, text] : c.changed)
        expected[column] = text;

    const QString line = FormatProductRow(record, options);
    // The line must end in tab CR LF, and CR and LF must appear nowhere else. The cleaning of page
    // values is what keeps a stray CR or LF from splitting the row.
    ASSERT_TRUE(line.endsWith(u"\t\r\n"_s));
    EXPECT_EQ(line.count(u'\r'), 1);
    EXPECT_EQ(line.count(u'\n'), 1);
    // Removing the CR LF leaves the empty field after the last tab, so the split gives 46 fields
    // in V4 and 47 in V5.
    const QStringList fields = line.chopped(2).split(u'\t');
    ASSERT_EQ(fields.size(), c.layout == SaveFileLayout::V5 ? 47 : 46);
    for (const auto &[column, text] : expected)
        EXPECT_EQ(fields.at(column - 1), text) << "column " << column;

    // The same line passes the strict reader after the header.
    const QByteArray file = saveFileHeaderBytes(c.layout) + toUtf16Le(line);
    // readStrict appends the empty last field to every row, so its rows can be compared directly
    // with fields.
    const test::StrictFile strict = test::readStrict(file, c.layout);
    EXPECT_TRUE(strict.error.isEmpty()) << strict.error.toStdString();
    ASSERT_EQ(strict.rows.size(), 1);
    EXPECT_EQ(strict.rows.first(), fields);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductRowColumns, ::testing::ValuesIn(RowCases),
                         [](const ::testing::TestParamInfo<RowCase> &p) { return std::string(p.param.name); });

TEST(Utf16Le, SurrogatePairsAndAsciiAsTwoBytesPerUnit)
{
    // U+1F600 is stored as a surrogate pair and encoded as two units, each low byte first. ASCII A
    // takes two bytes as well, and 中 (U+4E2D) gives 2D 4E. An empty string gives no bytes at all,
    // not even a mark.
    const QString text = u"A\U0001F600中"_s;
    EXPECT_EQ(toUtf16Le(text), QByteArray("A\0\x3D\xD8\x00\xDE\x2D\x4E", 8));
    EXPECT_TRUE(toUtf16Le(QString()).isEmpty());
}

} // namespace
} // namespace rs
