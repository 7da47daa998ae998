/*
 * Tests the price and quantity rule dialogs, each in a plain and a sale variant, driven by case
 * tables that hold each variant's ini section, key names, list file and group. The tests check
 * that a stored rule is shown in the combos, number field and filter list, and that edits are
 * saved and read back through a fresh store. They also check how the operation, rounding and range
 * choices switch the value field, range combo and filter list on and off, and how the number
 * fields clamp input. Two failure paths are covered: a value too large for a 32-bit integer, and a
 * list file that cannot be read.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/decimallineedit.h"
#include "ui/options/filterframe.h"
#include "ui/options/priceruledialog.h"
#include "ui/options/quantityruledialog.h"

#include <QComboBox>
#include <QDir>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

using RuleDialogs = OptionDialogTest;

// The two price variants use the same dialog class and differ only in these file keys, the list
// file and the group.
struct PriceCase
{
    OptionDialogKind kind;
    const char16_t *section;
    const char16_t *prefix; // key prefix: Price / SalePrice
    const char16_t *valueKey;
    SettingsList list;
    SettingsGroup group;
    // Selects the plain or sale PriceSettings from the read-back values.
    PriceSettings SettingsValues::*member;
};

const PriceCase PriceCases[] = {
    {OptionDialogKind::PriceRule, u"PRICE", u"Price", u"NormalPrice", SettingsList::PriceFilterList,
     SettingsGroup::Price, &SettingsValues::price},
    {OptionDialogKind::SalePriceRule, u"SALEPRICE", u"SalePrice", u"SalePrice", SettingsList::SalePriceFilterList,
     SettingsGroup::SalePrice, &SettingsValues::salePrice},
};

TEST_F(RuleDialogs, PriceDialogShowsTheStoredRuleAndSavesTheEditedOne)
{
    for (const PriceCase &c : PriceCases) {
        const QString section = QString::fromUtf16(c.section);
        const QString prefix = QString::fromUtf16(c.prefix);
        // Seeds operation 3, rounding 2, value 1.5 and range 1 under the variant's prefix; the
        // value key is named separately because it does not follow the prefix.
        writeIni(u"[%1]\r\n%2Operate=3\r\n%2Operate1=2\r\n%3=1.5\r\n%2Range=1\r\n"_s.arg(
            section, prefix, QString::fromUtf16(c.valueKey)));
        writeList(c.list, u"1234\r\nshop\r\n"_s);
        auto *dialog = shown<PriceRuleDialog>(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"operateComboBox"_s)->currentText(), u"乘"_s);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"operate1ComboBox"_s)->currentText(), u"取整（去掉小数）"_s);
        // The loaded value is shown with three decimals.
        EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->text(), u"1.500"_s);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"rangeComboBox"_s)->currentText(), u"手工筛选的产品"_s);
        EXPECT_EQ(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->lines(), (QStringList{u"1234"_s, u"shop"_s}));

        // Operation and rounding are saved as the combo index itself: index 2 reads back as 2 and
        // index 3 as 3.
        namedChild<QComboBox>(dialog, u"operateComboBox"_s)->setCurrentIndex(2);
        namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->setText(u"12.345"_s);
        namedChild<QComboBox>(dialog, u"operate1ComboBox"_s)->setCurrentIndex(3);
        namedChild<FilterFrame>(dialog, u"filterFrame"_s)->setLines({u"offer/99"_s});
        ASSERT_TRUE(dialog->save());
        const auto back = readBack(c.group);
        const PriceSettings &rule = (*back).*c.member;
        EXPECT_EQ(rule.operate, 2);
        EXPECT_EQ(rule.operate1, 3);
        // The price is stored as an integer scaled by 10000: 12.345 × 10000 = 123450.
        EXPECT_EQ(rule.value, 123450);
        // The range combo was not touched, so the stored 1 is kept.
        EXPECT_EQ(rule.range, 1);
        EXPECT_EQ(listBack(c.list), QStringList{u"offer/99"_s});
    }
}

TEST_F(RuleDialogs, PriceDialogEnablesValueRangeAndListByOperationAndRounding)
{
    struct Case
    {
        int operate, rounding, range;
        bool value, ranged, listed;
    };
    // Reading the table: the value field is on only when operation is not 0; the range combo is on
    // when operation or rounding is not 0; the filter list is on only when the range combo is on
    // and set to 1. Example: {0, 2, 1} gives value off, range on, list on.
    const Case cases[] = {{0, 0, 1, false, false, false}, {1, 0, 0, true, true, false}, {1, 0, 1, true, true, true},
                          {0, 2, 1, false, true, true},   {5, 0, 1, true, true, true},  {0, 1, 0, false, true, false}};
    // One dialog serves every row; each row sets all three combos, so no state is carried over
    // from the row before.
    auto *dialog = shown<PriceRuleDialog>(OptionDialogKind::PriceRule);
    for (const Case &c : cases) {
        namedChild<QComboBox>(dialog, u"operateComboBox"_s)->setCurrentIndex(c.operate);
        namedChild<QComboBox>(dialog, u"operate1ComboBox"_s)->setCurrentIndex(c.rounding);
        namedChild<QComboBox>(dialog, u"rangeComboBox"_s)->setCurrentIndex(c.range);
        EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->isEnabled(), c.value)
            << c.operate << c.rounding << c.range;
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"rangeComboBox"_s)->isEnabled(), c.ranged)
            << c.operate << c.rounding << c.range;
        EXPECT_EQ(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled(), c.listed)
            << c.operate << c.rounding << c.range;
    }
}

TEST_F(RuleDialogs, PriceFieldTakesItsDefaultWhenEmptiedAndItsMaximumWhenAbove)
{
    auto *dialog = shown<PriceRuleDialog>(OptionDialogKind::PriceRule);
    // Input above the maximum is replaced by 999999999, and an emptied field falls back to 0.
    namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->setText(u"1234567890"_s);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->text(), u"999999999"_s);
    namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->setText(QString());
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"currencyLineEdit"_s)->text(), u"0"_s);
}

struct QuantityCase
{
    OptionDialogKind kind;
    const char16_t *section;
    const char16_t *prefix;
    SettingsList list;
    SettingsGroup group;
    QuantitySettings SettingsValues::*member;
};

const QuantityCase QuantityCases[] = {
    {OptionDialogKind::QuantityRule, u"NUMBER", u"Number", SettingsList::NumberFilterList, SettingsGroup::Number,
     &SettingsValues::number},
    {OptionDialogKind::SaleQuantityRule, u"SALENUMBER", u"SaleNumber", SettingsList::SaleNumberFilterList,
     SettingsGroup::SaleNumber, &SettingsValues::saleNumber},
};

TEST_F(RuleDialogs, QuantityDialogShowsTheStoredRuleAndSavesTheEditedOne)
{
    for (const QuantityCase &c : QuantityCases) {
        const QString prefix = QString::fromUtf16(c.prefix);
        // The value key depends on the group, so it is chosen here instead of in the table.
        const QString valueKey = c.group == SettingsGroup::Number ? u"NormalNumber"_s : u"SaleNumber"_s;
        // Operation 4 with range 0 leaves the filter list disabled.
        writeIni(
            u"[%1]\r\n%2Operate=4\r\n%3=2\r\n%2Range=0\r\n"_s.arg(QString::fromUtf16(c.section), prefix, valueKey));
        auto *dialog = shown<QuantityRuleDialog>(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"operateComboBox"_s)->currentText(), u"除"_s);
        EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->text(), u"2"_s);
        EXPECT_FALSE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());

        // Index 5 is the custom quantity; it is saved as operation 5 together with the typed 300.
        namedChild<QComboBox>(dialog, u"operateComboBox"_s)->setCurrentIndex(5);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"operateComboBox"_s)->currentText(), u"自定义数量"_s);
        namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->setText(u"300"_s);
        namedChild<QComboBox>(dialog, u"rangeComboBox"_s)->setCurrentIndex(1);
        EXPECT_TRUE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());
        namedChild<FilterFrame>(dialog, u"filterFrame"_s)->setLines({u"a"_s, u"b"_s});
        ASSERT_TRUE(dialog->save());
        const auto back = readBack(c.group);
        const QuantitySettings &rule = (*back).*c.member;
        EXPECT_EQ(rule.operate, 5);
        EXPECT_EQ(rule.value, 300);
        EXPECT_EQ(rule.range, 1);
        EXPECT_EQ(listBack(c.list), (QStringList{u"a"_s, u"b"_s}));

        // Setting the operation back to 0 turns off the number field, the range combo and the
        // filter list together.
        namedChild<QComboBox>(dialog, u"operateComboBox"_s)->setCurrentIndex(0);
        EXPECT_FALSE(namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->isEnabled());
        EXPECT_FALSE(namedChild<QComboBox>(dialog, u"rangeComboBox"_s)->isEnabled());
        EXPECT_FALSE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());
    }
}

TEST_F(RuleDialogs, AQuantityBeyondThirtyTwoBitsFailsTheSaveAndKeepsTheDialogAndTheFile)
{
    // 3000000000 fits the field but not a 32-bit int, whose maximum is 2147483647, so the field
    // keeps the text and the save fails.
    writeIni(u"[NUMBER]\r\nNumberOperate=1\r\nNormalNumber=7\r\n"_s);
    const QByteArray before = fileBytes(u"settings.ini"_s);
    auto *dialog = shown<QuantityRuleDialog>(OptionDialogKind::QuantityRule);
    namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->setText(u"3000000000"_s);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->text(), u"3000000000"_s);
    // Set to Rejected first: a failed save here leaves it Rejected, unlike the broken-file case in
    // form_test, where it becomes Accepted.
    dialog->setResult(QDialog::Rejected);
    EXPECT_FALSE(dialog->save());
    EXPECT_EQ(m_prompter.texts(), QStringList{saveError()});
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->text(), u"3000000000"_s);
    // Neither the store's memory, still 7, nor the file bytes change when the save fails.
    EXPECT_EQ(m_settings->values()->number.value, 7);
    EXPECT_EQ(fileBytes(u"settings.ini"_s), before);

    // The field itself stops at ten digits, so 99999999999 is cut back to 9999999999.
    namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->setText(u"99999999999"_s);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"numberLineEdit"_s)->text(), u"9999999999"_s);
}

TEST_F(RuleDialogs, UnreadableListShowsTheInitialisationErrorAndTheRuleStillShows)
{
    writeIni(u"[SALEPRICE]\r\nSalePriceOperate=1\r\n"_s);
    // Only the list path is made a folder, so the ini still reads: load fails and shows the error,
    // but the combo still shows operation 1 and the filter list stays empty.
    QDir().mkpath(m_settings->ListPath(SettingsList::SalePriceFilterList));
    auto *dialog = qobject_cast<PriceRuleDialog *>(m_dialogs->dialog(OptionDialogKind::SalePriceRule));
    EXPECT_FALSE(dialog->load());
    EXPECT_EQ(m_prompter.texts(u"error"_s), QStringList{initError()});
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"operateComboBox"_s)->currentText(), u"加"_s);
    EXPECT_TRUE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->lines().isEmpty());
}

} // namespace

} // namespace rs::test
