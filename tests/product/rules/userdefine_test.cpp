/*
 * Checks the user-defined product options: their defaults, how userDefineColumns turns choice
 * indexes into the values written to the product columns, descriptionSource, customYesNoFlag and
 * customLocation, and the province and city tables from locations.h. Each choice is an index, and
 * rows with indexes outside the listed ones fix what those indexes fall back to. The place tests
 * look names up by exact text and check order, counts and the absence of repeats.
 */
#include "product/rules/locations.h"
#include "product/rules/userdefine.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// An amount that does not parse falls back silently to a default Currency.
Currency money(const char16_t *text)
{
    return Currency::parse(QStringView(text)).value_or(Currency());
}

TEST(UserDefineDefaults, MatchTheStoredDefaults)
{
    const UserDefineOptions options;
    // A default UserDefineOptions holds postal and express costs of 10 and EMS 20, has the
    // creation filter off, and has valid dates and times in its other filters.
    EXPECT_EQ(options.PostalCost.toString(), u"10"_s);
    EXPECT_EQ(options.ExpressCost.toString(), u"10"_s);
    EXPECT_EQ(options.EMSCost.toString(), u"20"_s);
    EXPECT_EQ(options.Createtime.op1, 0);
    EXPECT_TRUE(options.listtime.Date1.isValid());
    EXPECT_TRUE(options.Delisttime.Time2.isValid());
}

TEST(UserDefineColumnsShipping, ChoiceDecidesThePayerAndTheCosts)
{
    UserDefineOptions options;
    options.PostalCost = money(u"8");
    options.ExpressCost = money(u"12.5");
    options.EMSCost = money(u"20");
    const struct
    {
        int shipCost;
        QStringList columns; // 运费承担, 平邮, EMS, 快递
    } cases[] = {
        {0, {u"1"_s, u"10"_s, u"20"_s, u"10"_s}}, // the page's terms: fixed values whatever the boxes hold
        {1, {u"2"_s, u"0"_s, u"0"_s, u"0"_s}},
        {2, {u"1"_s, u"8"_s, u"20"_s, u"12.5"_s}},
        {7, {u"1"_s, u"8"_s, u"20"_s, u"12.5"_s}},
    };
    // ShipCost 0 writes payer 1 with fixed costs 10, 20 and 10 whatever the cost fields hold. 1
    // writes payer 2 with every cost 0. 2 and any other index write payer 1 with the stored costs
    // 8, 20 and 12.5.
    for (const auto &c : cases) {
        options.ShipCost = c.shipCost;
        const UserDefineColumns columns = userDefineColumns(options);
        EXPECT_EQ((QStringList{columns.shipPayer, columns.postal, columns.ems, columns.express}), c.columns)
            << c.shipCost;
    }
}

TEST(UserDefineColumnsFlags, EachChoiceGivesItsColumnValue)
{
    const struct
    {
        int index;
        const char16_t *validity;
        const char16_t *inStore;
        const char16_t *shopWindow;
        const char16_t *discount;
    } cases[] = {
        {0, u"7", u"0", u"0", u"0"},
        {1, u"7", u"-2", u"1", u"0"},
        {2, u"14", u"-2", u"0", u"1"},
        {5, u"7", u"-2", u"0", u"0"},
    };
    // One index drives every choice at once. Validity is 14 only for index 2 and 7 otherwise.
    // inStore is 0 only for index 0 and -2 otherwise. shopWindow is 1 only for index 1, and
    // discount is 1 only for index 2. The merchant code stays empty for every index tried.
    for (const auto &c : cases) {
        UserDefineOptions options;
        options.UDValiDate = c.index;
        options.UDapprovestatus = c.index;
        options.UDshopwindow = c.index;
        options.UDdiscount = c.index;
        options.UDOuterid = c.index;
        const UserDefineColumns columns = userDefineColumns(options);
        EXPECT_EQ(columns.validity, QString::fromUtf16(c.validity)) << c.index;
        EXPECT_EQ(columns.inStore, QString::fromUtf16(c.inStore)) << c.index;
        EXPECT_EQ(columns.shopWindow, QString::fromUtf16(c.shopWindow)) << c.index;
        EXPECT_EQ(columns.discount, QString::fromUtf16(c.discount)) << c.index;
        EXPECT_TRUE(columns.merchantCode.isEmpty()) << c.index;
    }
}

TEST(UserDefineDescription, ChoiceDecidesTheSource)
{
    UserDefineOptions options;
    const std::pair<int, DescriptionSource> cases[] = {{0, DescriptionSource::Downloaded},
                                                       {1, DescriptionSource::Empty},
                                                       {2, DescriptionSource::Link},
                                                       {3, DescriptionSource::Empty},
                                                       {-1, DescriptionSource::Empty}};
    // Only 0 uses the downloaded description and only 2 the link; 1 and any other index give an
    // empty one.
    for (const auto &[index, source] : cases) {
        options.UserDetail = index;
        EXPECT_EQ(descriptionSource(options), source) << index;
    }
}

TEST(UserDefineInvoiceAndWarranty, FixedChoiceOrThePageText)
{
    const struct
    {
        int choice;
        const char16_t *page;
        const char16_t *flag;
    } cases[] = {
        {1, u"有", u"0"}, {2, u"无", u"1"}, {0, u"有", u"1"},   {0, u" 有 ", u"1"},
        {0, u"无", u"0"}, {0, u"", u"0"},   {0, u"有的", u"0"}, {9, u"有", u"1"},
    };
    // Choice 1 writes 0 and choice 2 writes 1 whatever the page says. Choice 0 reads the page and
    // gives 1 only for text that is exactly 有 after trimming, so 有的 and empty text give 0. Index 9
    // with 有 also gives 1.
    for (const auto &c : cases)
        EXPECT_EQ(customYesNoFlag(c.choice, QStringView(c.page)), QString::fromUtf16(c.flag)) << c.choice;
}

TEST(UserDefineLocation, UsedOnlyWhenProvinceAndCityAreBothSet)
{
    UserDefineOptions options;
    // A location is returned only when both UDProvince and UDCity are non-empty, and clearing
    // either one removes it again.
    EXPECT_FALSE(customLocation(options));
    options.UDProvince = u"上海"_s;
    EXPECT_FALSE(customLocation(options));
    options.UDCity = u"崇明"_s;
    const std::optional<CustomLocation> location = customLocation(options);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->Province, u"上海"_s);
    EXPECT_EQ(location->City, u"崇明"_s);
    options.UDProvince.clear();
    EXPECT_FALSE(customLocation(options));
}

// --- Province and city tables ---

TEST(Places, ProvinceListInItsOrder)
{
    // Fixes the first, second, seventeenth and last names, and through a set of the same size
    // checks that no name repeats.
    const QStringList &provinces = provinceList();
    ASSERT_EQ(provinces.size(), 36);
    EXPECT_EQ(provinces.first(), u"源数据"_s);
    EXPECT_EQ(provinces[1], u"北京"_s);
    EXPECT_EQ(provinces[16], u"香港"_s);
    EXPECT_EQ(provinces.last(), u"海外"_s);
    EXPECT_EQ(QSet<QString>(provinces.begin(), provinces.end()).size(), 36);
}

TEST(Places, CitiesOfTheFixedRows)
{
    const struct
    {
        QString province;
        QStringList cities;
    } cases[] = {
        {u"上海"_s, {u"上海"_s, u"崇明"_s, u"朱家角"_s}},
        {u"香港"_s, {u"香港"_s, u"九龙"_s, u"新界"_s}},
        {u"北京"_s, {u"北京"_s}},
        {u"天津"_s, {u"天津"_s}},
        {u"重庆"_s, {u"重庆"_s}},
        {u"澳门"_s, {u"澳门"_s}},
        {u"源数据"_s, {u"源数据"_s}},
        {u""_s, {u"源数据"_s}},
        {u"福建"_s,
         {u"福州"_s, u"福安"_s, u"龙岩"_s, u"南平"_s, u"宁德"_s, u"莆田"_s, u"泉州"_s, u"三明"_s, u"邵武"_s, u"石狮"_s,
          u"永安"_s, u"武夷山"_s, u"厦门"_s, u"漳州"_s}},
        {u"火星"_s, {}},
        {u"福建省"_s, {}},
        {u" 上海"_s, {}},
    };
    // Lookup is by exact name, so an unknown name, a name with 省 added or one with a leading blank
    // gives no cities. The empty name and 源数据 both give the single entry 源数据.
    for (const auto &c : cases)
        EXPECT_EQ(citiesOf(c.province), c.cities) << c.province.toStdString();
    EXPECT_EQ(citiesOf(u"台湾").size(), 25);
    EXPECT_EQ(citiesOf(u"台湾").last(), u"其它"_s);
    EXPECT_EQ(citiesOf(u"海外").size(), 19);
    EXPECT_EQ(citiesOf(u"海外").last(), u"其它国家"_s);
}

TEST(Places, EveryProvinceHasItsCapitalFirstAndNoRepeats)
{
    const std::pair<QString, QString> capitals[] = {
        {u"浙江"_s, u"杭州"_s}, {u"广东"_s, u"广州"_s}, {u"江苏"_s, u"南京"_s},       {u"黑龙江"_s, u"哈尔滨"_s},
        {u"宁夏"_s, u"银川"_s}, {u"西藏"_s, u"拉萨"_s}, {u"内蒙古"_s, u"呼和浩特"_s}, {u"新疆"_s, u"乌鲁木齐"_s},
    };
    // value(0) gives an empty string for an empty list, so a province without cities fails the
    // comparison instead of reading out of range.
    for (const auto &[province, capital] : capitals)
        EXPECT_EQ(citiesOf(province).value(0), capital) << province.toStdString();
    EXPECT_EQ(citiesOf(u"宁夏").size(), 4);
    EXPECT_EQ(citiesOf(u"广东").size(), 27);
    EXPECT_EQ(citiesOf(u"江苏").size(), 27);
    // Every listed province, including 源数据 and the single-city ones, has at least one city and no
    // repeated city.
    for (const QString &province : provinceList()) {
        const QStringList cities = citiesOf(province);
        EXPECT_FALSE(cities.isEmpty()) << province.toStdString();
        EXPECT_EQ(QSet<QString>(cities.begin(), cities.end()).size(), cities.size()) << province.toStdString();
    }
}

} // namespace
