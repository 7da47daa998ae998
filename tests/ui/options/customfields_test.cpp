/*
 * Tests for the custom-fields options dialog. Each test stores settings through the shared options
 * fixture, opens the dialog with `shown`, and then either checks what the controls show, or
 * changes controls and saves. Saved values are checked by reading the settings group back.
 * Controls are found by object name through `namedChild`, so a missing name ends only the test
 * that asked for it. The helpers below build those names from a settings key, so one key reaches
 * its combo box, its hint label and its time filter row.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/customfieldsdialog.h"
#include "ui/options/decimallineedit.h"
#include "ui/options/titlerenamedialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

using CustomFields = OptionDialogTest;

// The combo box for a settings key, whose object name is the key followed by "ComboBox"; for
// example "ShipCost" gives "ShipCostComboBox".
QComboBox *choice(const QWidget *dialog, const QString &key)
{
    return namedChild<QComboBox>(dialog, key + u"ComboBox"_s);
}

// The hint label paired with a key's combo box; the tests expect it to appear or hide depending on
// that combo's index.
QLabel *hint(const QWidget *dialog, const QString &key)
{
    return namedChild<QLabel>(dialog, key + u"HintLabel"_s);
}

// One time filter row, by the prefix of its keys: Createtime, listtime, modified, Delisttime.
struct TimeRow
{
    // The fields are in the order the row is laid out: a first condition, a join, and a second
    // condition that the tests expect to be hidden when the join is at index 0.
    QComboBox *op1;
    QDateEdit *date1;
    QTimeEdit *time1;
    QComboBox *join;
    QComboBox *op2;
    QDateEdit *date2;
    QTimeEdit *time2;
};

// Looks up all seven controls at once, so a row with any control missing fails the test here
// rather than at first use.
TimeRow timeRow(const QWidget *dialog, const QString &name)
{
    return {namedChild<QComboBox>(dialog, name + u"_op1ComboBox"_s),
            namedChild<QDateEdit>(dialog, name + u"_Date1DateEdit"_s),
            namedChild<QTimeEdit>(dialog, name + u"_Time1TimeEdit"_s),
            namedChild<QComboBox>(dialog, name + u"_joinComboBox"_s),
            namedChild<QComboBox>(dialog, name + u"_op2ComboBox"_s),
            namedChild<QDateEdit>(dialog, name + u"_Date2DateEdit"_s),
            namedChild<QTimeEdit>(dialog, name + u"_Time2TimeEdit"_s)};
}

TEST_F(CustomFields, ShowsTheStoredFieldsCostsLocationAndTimeRows)
{
    // Lines end in CRLF. listtime_op1=2 and listtime_op2=1 are indexes, and the second operator
    // list depends on the first: with op1 at 2 the second list holds "<" and "<=", so index 1
    // reads "<=".
    writeIni(u"[USERDEFINE]\r\nUserDetail=2\r\nUDValiDate=1\r\nShipCost=2\r\nPostalCost=15\r\nExpressCost=12.5\r\n"
             u"EMSCost=20\r\nUDProvince=上海\r\nUDCity=崇明\r\nUDdiscount=2\r\nUDapprovestatus=1\r\n"
             u"listtime_op1=2\r\nlisttime_join=1\r\nlisttime_op2=1\r\nlisttime_Date1=2013-05-01\r\n"
             u"listtime_Time1=08:30:00\r\nlisttime_Date2=2013-06-01\r\nlisttime_Time2=18:00:00\r\n"_s);
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    EXPECT_EQ(choice(dialog, u"UserDetail"_s)->currentText(), u"产品链接"_s);
    EXPECT_EQ(choice(dialog, u"UDValiDate"_s)->currentText(), u"7天"_s);
    EXPECT_EQ(choice(dialog, u"UDapprovestatus"_s)->currentText(), u"仓库中"_s);
    // PostalCost=15 is expected to show with two decimals as "15.00", and 12.5 as "12.50".
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"postalLineEdit"_s)->text(), u"15.00"_s);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"expressLineEdit"_s)->text(), u"12.50"_s);
    EXPECT_TRUE(namedChild<DecimalLineEdit>(dialog, u"emsLineEdit"_s)->isEnabled());
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"provinceComboBox"_s)->currentText(), u"上海"_s);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"cityComboBox"_s)->currentText(), u"崇明"_s);
    // The city list is refilled for the stored province, and here it is expected to hold three
    // entries.
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"cityComboBox"_s)->count(), 3);

    const TimeRow list = timeRow(dialog, u"listtime"_s);
    EXPECT_EQ(list.op1->currentText(), u">="_s);
    EXPECT_EQ(list.join->currentText(), u"并且"_s);
    EXPECT_EQ(list.op2->currentText(), u"<="_s);
    EXPECT_EQ(list.date1->date(), QDate(2013, 5, 1));
    EXPECT_EQ(list.time2->time(), QTime(18, 0));
    EXPECT_FALSE(list.op2->isHidden());
    // No Createtime keys are stored, so that row's first date is expected to be hidden.
    EXPECT_TRUE(timeRow(dialog, u"Createtime"_s).date1->isHidden());
}

TEST_F(CustomFields, SavedFieldsAreInTheFile)
{
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    // ShipCost index 2 is the only index that enables the postal cost edit (see
    // ControlRulesForCostsHintsAndTimeRows), so it is set before the costs are typed.
    choice(dialog, u"ShipCost"_s)->setCurrentIndex(2);
    namedChild<DecimalLineEdit>(dialog, u"postalLineEdit"_s)->setText(u"8"_s);
    namedChild<DecimalLineEdit>(dialog, u"expressLineEdit"_s)->setText(u"12.5"_s);
    choice(dialog, u"UDguarantee"_s)->setCurrentIndex(2);
    choice(dialog, u"UDOuterid"_s)->setCurrentIndex(1);
    // Changing the province refills the city list and selects its first entry, which the next line
    // checks before a different city is picked.
    namedChild<QComboBox>(dialog, u"provinceComboBox"_s)->setCurrentText(u"福建"_s);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"cityComboBox"_s)->currentText(), u"福州"_s);
    namedChild<QComboBox>(dialog, u"cityComboBox"_s)->setCurrentText(u"厦门"_s);
    const TimeRow modified = timeRow(dialog, u"modified"_s);
    modified.op1->setCurrentIndex(3);
    modified.join->setCurrentIndex(2);
    modified.op2->setCurrentIndex(1);
    modified.date2->setDate(QDate(2014, 1, 2));
    modified.time1->setTime(QTime(7, 6, 5));
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(m_prompter.shown.constFirst().caption, u"自定义字段"_s);

    const UserDefine back = readBack(SettingsGroup::UserDefine)->userDefine;
    EXPECT_EQ(back.shipCost, 2);
    // Costs read back scaled by 10000: "8" becomes 80000 and "12.5" becomes 125000. The untouched
    // EMS cost reads back as 200000, which is 20 at the same scale.
    EXPECT_EQ(back.postalCost, 80000);
    EXPECT_EQ(back.expressCost, 125000);
    EXPECT_EQ(back.emsCost, 200000);
    EXPECT_EQ(back.udGuarantee, 2);
    EXPECT_EQ(back.udOuterId, 1);
    EXPECT_EQ(back.udProvince, u"福建"_s);
    EXPECT_EQ(back.udCity, u"厦门"_s);
    EXPECT_EQ(back.modified.op1, 3);
    EXPECT_EQ(back.modified.join, 2);
    EXPECT_EQ(back.modified.op2, 1);
    EXPECT_EQ(back.modified.date2, QDate(2014, 1, 2));
    EXPECT_EQ(back.modified.time1, QTime(7, 6, 5));
}

TEST_F(CustomFields, LocationFromThePageOrUnknownStoresTwoEmptyTexts)
{
    // Runs the same check for two provinces. The first comes from the page, the second is not in
    // the list. Both are expected to save an empty province and an empty city.
    for (const QString &province : {u"源数据"_s, u"火星"_s}) {
        writeIni(u"[USERDEFINE]\r\nUDProvince=%1\r\nUDCity=x\r\n"_s.arg(province));
        auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
        if (province == u"火星"_s) {
            // An unknown province selects nothing, and its city list stays empty.
            EXPECT_EQ(namedChild<QComboBox>(dialog, u"provinceComboBox"_s)->currentIndex(), -1);
            EXPECT_EQ(namedChild<QComboBox>(dialog, u"cityComboBox"_s)->count(), 0);
        }
        ASSERT_TRUE(dialog->save());
        const UserDefine back = readBack(SettingsGroup::UserDefine)->userDefine;
        EXPECT_TRUE(back.udProvince.isEmpty()) << province.toStdString();
        EXPECT_TRUE(back.udCity.isEmpty()) << province.toStdString();
    }
}

TEST_F(CustomFields, AStoredIndexOutsideItsListSelectsNothingAndIsKept)
{
    // 7 and -1 lie outside their combo lists. The dialog shows no selection but must save the
    // stored numbers unchanged rather than writing -1 for the empty selection.
    writeIni(u"[USERDEFINE]\r\nUDValiDate=7\r\nUDshopwindow=-1\r\n"_s);
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    EXPECT_EQ(choice(dialog, u"UDValiDate"_s)->currentIndex(), -1);
    EXPECT_EQ(choice(dialog, u"UDshopwindow"_s)->currentIndex(), -1);
    // With no selection, the hint that index 0 would show stays hidden.
    EXPECT_TRUE(hint(dialog, u"UDValiDate"_s)->isHidden());
    ASSERT_TRUE(dialog->save());
    const UserDefine back = readBack(SettingsGroup::UserDefine)->userDefine;
    EXPECT_EQ(back.udValiDate, 7);
    EXPECT_EQ(back.udShopWindow, -1);
}

TEST_F(CustomFields, ControlRulesForCostsHintsAndTimeRows)
{
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    // Only index 2 enables the postal edit; indexes 0 and 1 leave it disabled.
    for (int shipCost = 0; shipCost < 3; ++shipCost) {
        choice(dialog, u"ShipCost"_s)->setCurrentIndex(shipCost);
        EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"postalLineEdit"_s)->isEnabled(), shipCost == 2);
    }
    // Clearing the EMS edit puts back "20", and "10000" is cut down to "9999", so the edit holds a
    // value from that range.
    namedChild<DecimalLineEdit>(dialog, u"emsLineEdit"_s)->setText(QString());
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"emsLineEdit"_s)->text(), u"20"_s);
    namedChild<DecimalLineEdit>(dialog, u"emsLineEdit"_s)->setText(u"10000"_s);
    EXPECT_EQ(namedChild<DecimalLineEdit>(dialog, u"emsLineEdit"_s)->text(), u"9999"_s);

    // For these four keys, index 0 shows the hint and index 1 hides it. The two keys in the next
    // loop keep their hint hidden even at index 0.
    for (const QString &key : {u"UDValiDate"_s, u"UDdiscount"_s, u"UDshopwindow"_s, u"UDOuterid"_s}) {
        choice(dialog, key)->setCurrentIndex(0);
        EXPECT_FALSE(hint(dialog, key)->isHidden()) << key.toStdString();
        choice(dialog, key)->setCurrentIndex(1);
        EXPECT_TRUE(hint(dialog, key)->isHidden()) << key.toStdString();
    }
    for (const QString &key : {u"UDguarantee"_s, u"UDinvoice"_s}) {
        choice(dialog, key)->setCurrentIndex(0);
        EXPECT_TRUE(hint(dialog, key)->isHidden()) << key.toStdString();
    }

    struct Case
    {
        int op1;
        QStringList second;
    };
    const TimeRow row = timeRow(dialog, u"Delisttime"_s);
    // Operator index 1 or 2 fills the second operator with "<" and "<=", 3 or 4 fills it with ">"
    // and ">=", and 0 empties it and hides the join. Each refill selects the first entry, or
    // nothing when the list is empty.
    for (const Case &c : {Case{1, {u"<"_s, u"<="_s}}, Case{2, {u"<"_s, u"<="_s}}, Case{3, {u">"_s, u">="_s}},
                          Case{4, {u">"_s, u">="_s}}, Case{0, {}}}) {
        row.op1->setCurrentIndex(c.op1);
        QStringList items;
        for (int i = 0; i < row.op2->count(); ++i)
            items.append(row.op2->itemText(i));
        EXPECT_EQ(items, c.second) << c.op1;
        EXPECT_EQ(row.op2->currentIndex(), c.second.isEmpty() ? -1 : 0);
        EXPECT_EQ(row.join->isHidden(), c.op1 == 0);
    }
    // An operator is chosen first so the join is visible; join index 0 then hides the second date
    // and index 1 shows the second date and time.
    row.op1->setCurrentIndex(2);
    row.join->setCurrentIndex(0);
    EXPECT_TRUE(row.date2->isHidden());
    row.join->setCurrentIndex(1);
    EXPECT_FALSE(row.date2->isHidden());
    EXPECT_FALSE(row.time2->isHidden());
}

TEST_F(CustomFields, ErrorsCarryTheWindowCaptionAndTitleFilterOpensTheProductTitleMode)
{
    // With the settings file broken, opening the dialog must report exactly one error whose
    // caption is the dialog's window title.
    breakIni();
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    ASSERT_EQ(m_prompter.shown.size(), 1);
    EXPECT_EQ(m_prompter.shown.constFirst().text, initError());
    EXPECT_EQ(m_prompter.shown.constFirst().caption, u"自定义字段"_s);
    namedChild<QPushButton>(dialog, u"titleFilterButton"_s)->click();
    // The title filter button opens the shared title rename dialog in product title mode; it is
    // rejected so it does not stay open.
    auto *rename = qobject_cast<TitleRenameDialog *>(m_dialogs->dialog(OptionDialogs::Extra::TitleRename));
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(rename->mode(), TitleRenameDialog::Mode::ProductTitle);
    rename->reject();
}

} // namespace

} // namespace rs::test
