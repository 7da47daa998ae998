/*
 * Checks that makeProductRunOptions maps a settings snapshot onto run options field by field, and
 * falls back to defaults when given no snapshot. The list callback stands in for the stored filter
 * lists. Each rule is expected to carry the list fetched for its own SettingsList key.
 */
#include "samplesettings.h"

#include "product/parser/productrunoptions.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// Returns a one-item list naming the enum's number, so every rule's list shows which key it was
// fetched with.
QStringList listOf(SettingsList which)
{
    return {u"list "_s + QString::number(static_cast<int>(which))};
}

TEST(ProductRunOptions, SettingsBecomeTheRulesWithTheirLists)
{
    const ProductRunOptions o = makeProductRunOptions(test::sampleSettings(), listOf);
    EXPECT_TRUE(o.convertAttributes);
    EXPECT_TRUE(o.saleAttributes);
    EXPECT_FALSE(o.base.BasePrice);
    EXPECT_EQ(o.base.BaseNumber, 300);
    EXPECT_EQ(o.downloadImageMode, 1);
    EXPECT_EQ(o.tbVersion, 0);

    EXPECT_EQ(o.userDefine.UserDetail, 2);
    EXPECT_EQ(o.userDefine.UDProvince, u"广东"_s);
    EXPECT_EQ(o.userDefine.UDCity, u"深圳"_s);
    EXPECT_EQ(o.userDefine.UDinvoice, 2);
    // Stored in the snapshot as 85000 units of one ten-thousandth, which reads as 8.5.
    EXPECT_EQ(o.userDefine.PostalCost, Currency::parse(u"8.5"));
    EXPECT_EQ(o.userDefine.modified.op1, 3);
    EXPECT_EQ(o.userDefine.modified.Date1, QDate(2024, 2, 3));
    EXPECT_EQ(o.userDefine.modified.Time1, QTime(4, 5, 6));
    EXPECT_EQ(o.userDefine.modified.join, 2);
    EXPECT_EQ(o.userDefine.modified.op2, 1);
    EXPECT_EQ(o.userDefine.modified.Date2, QDate(2023, 1, 1));

    EXPECT_EQ(o.price.PriceOperate, 1);
    EXPECT_EQ(o.price.PriceOperate1, 2);
    // The snapshot's 12500 units give 1.25.
    EXPECT_EQ(o.price.NormalPrice, Currency::parse(u"1.25"));
    EXPECT_EQ(o.price.PriceRange, 1);
    EXPECT_EQ(o.price.PriceFilterList, listOf(SettingsList::PriceFilterList));
    EXPECT_EQ(o.salePrice.NormalPrice, Currency::parse(u"1.5"));
    EXPECT_EQ(o.salePrice.PriceFilterList, listOf(SettingsList::SalePriceFilterList));
    EXPECT_EQ(o.number.NumberOperate, 2);
    EXPECT_EQ(o.number.NormalNumber, 7);
    EXPECT_EQ(o.number.NumberFilterList, listOf(SettingsList::NumberFilterList));
    // The snapshot's saleNumber {5, 9, 1} maps its first and third values to NumberOperate and
    // NumberRange.
    EXPECT_EQ(o.saleNumber.NumberOperate, 5);
    EXPECT_EQ(o.saleNumber.NumberRange, 1);
    EXPECT_EQ(o.saleNumber.NumberFilterList, listOf(SettingsList::SaleNumberFilterList));

    EXPECT_TRUE(o.renameBabyTitle.BabyTITLECharReplace);
    EXPECT_EQ(o.renameBabyTitle.BabyTITLEChar1List, listOf(SettingsList::BabyTitleChar1List));
    EXPECT_EQ(o.renameBabyTitle.BabyTITLEChar2List, listOf(SettingsList::BabyTitleChar2List));
    EXPECT_FALSE(o.deleteImageLinks);
    EXPECT_TRUE(o.deleteFlashLinks);
    EXPECT_TRUE(o.deleteWangLinks);
    EXPECT_EQ(o.mainImageSizes, (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_EQ(o.saleImageSizes, (std::array<bool, 6>{false, false, false, false, false, true}));
    EXPECT_EQ(o.sale.SaleImageMode, 1);
    EXPECT_EQ(o.sites.aliDetailHost, u"detail.example"_s);
    EXPECT_TRUE(o.settings);
}

TEST(ProductRunOptions, WithoutSnapshotTheDefaults)
{
    // With a null snapshot the defaults apply: retail price preferred, base quantity 999, the
    // first two main image sizes, and no price rule set.
    const ProductRunOptions o = makeProductRunOptions(nullptr, [](SettingsList) { return QStringList(); });
    EXPECT_TRUE(o.base.BasePrice);
    EXPECT_EQ(o.base.BaseNumber, 999);
    EXPECT_EQ(o.mainImageSizes, (std::array<bool, 6>{true, true, false, false, false, false}));
    EXPECT_FALSE(isRuleSet(o.price));
}

} // namespace
