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

TEST_F(CustomFields, ShowsTheStoredFieldsCostsLocationAndTimeRows)
{
    writeIni(u"[USERDEFINE]\r\nUserDetail=2\r\nUDValiDate=1\r\nShipCost=2\r\nPostalCost=15\r\nExpressCost=12.5\r\n"
             u"EMSCost=20\r\nUDProvince=上海\r\nUDCity=崇明\r\nUDdiscount=2\r\nUDapprovestatus=1\r\n"
             u"listtime_op1=2\r\nlisttime_join=1\r\nlisttime_op2=1\r\nlisttime_Date1=2013-05-01\r\n"
             u"listtime_Time1=08:30:00\r\nlisttime_Date2=2013-06-01\r\nlisttime_Time2=18:00:00\r\n"_s);
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    EXPECT_EQ(dialog->comboBox(u"UserDetail"_s)->currentText(), u"产品链接"_s);
    EXPECT_EQ(dialog->comboBox(u"UDValiDate"_s)->currentText(), u"7天"_s);
    EXPECT_EQ(dialog->comboBox(u"UDapprovestatus"_s)->currentText(), u"仓库中"_s);
    EXPECT_EQ(dialog->postalLineEdit()->text(), u"15.00"_s);
    EXPECT_EQ(dialog->expressLineEdit()->text(), u"12.50"_s);
    EXPECT_TRUE(dialog->emsLineEdit()->isEnabled());
    EXPECT_EQ(dialog->provinceComboBox()->currentText(), u"上海"_s);
    EXPECT_EQ(dialog->cityComboBox()->currentText(), u"崇明"_s);
    EXPECT_EQ(dialog->cityComboBox()->count(), 3);

    const CustomFieldsDialog::TimeRow &list = dialog->timeRow(1);
    EXPECT_EQ(list.op1->currentText(), u">="_s);
    EXPECT_EQ(list.join->currentText(), u"并且"_s);
    EXPECT_EQ(list.op2->currentText(), u"<="_s);
    EXPECT_EQ(list.date1->date(), QDate(2013, 5, 1));
    EXPECT_EQ(list.time2->time(), QTime(18, 0));
    EXPECT_FALSE(list.op2->isHidden());
    EXPECT_TRUE(dialog->timeRow(0).date1->isHidden());
}

TEST_F(CustomFields, SavedFieldsAreInTheFile)
{
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    dialog->comboBox(u"ShipCost"_s)->setCurrentIndex(2);
    dialog->postalLineEdit()->setText(u"8"_s);
    dialog->expressLineEdit()->setText(u"12.5"_s);
    dialog->comboBox(u"UDguarantee"_s)->setCurrentIndex(2);
    dialog->comboBox(u"UDOuterid"_s)->setCurrentIndex(1);
    dialog->provinceComboBox()->setCurrentText(u"福建"_s);
    EXPECT_EQ(dialog->cityComboBox()->currentText(), u"福州"_s);
    dialog->cityComboBox()->setCurrentText(u"厦门"_s);
    const CustomFieldsDialog::TimeRow &modified = dialog->timeRow(2);
    modified.op1->setCurrentIndex(3);
    modified.join->setCurrentIndex(2);
    modified.op2->setCurrentIndex(1);
    modified.date2->setDate(QDate(2014, 1, 2));
    modified.time1->setTime(QTime(7, 6, 5));
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(m_prompter.shown.constFirst().caption, u"自定义字段"_s);

    const UserDefine back = readBack(4)->userDefine;
    EXPECT_EQ(back.shipCost, 2);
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
    for (const QString &province : {u"源数据"_s, u"火星"_s}) {
        writeIni(u"[USERDEFINE]\r\nUDProvince=%1\r\nUDCity=x\r\n"_s.arg(province));
        auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
        if (province == u"火星"_s) {
            EXPECT_EQ(dialog->provinceComboBox()->currentIndex(), -1);
            EXPECT_EQ(dialog->cityComboBox()->count(), 0);
        }
        ASSERT_TRUE(dialog->save());
        const UserDefine back = readBack(4)->userDefine;
        EXPECT_TRUE(back.udProvince.isEmpty()) << province.toStdString();
        EXPECT_TRUE(back.udCity.isEmpty()) << province.toStdString();
    }
}

TEST_F(CustomFields, AStoredIndexOutsideItsListSelectsNothingAndIsKept)
{
    writeIni(u"[USERDEFINE]\r\nUDValiDate=7\r\nUDshopwindow=-1\r\n"_s);
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    EXPECT_EQ(dialog->comboBox(u"UDValiDate"_s)->currentIndex(), -1);
    EXPECT_EQ(dialog->comboBox(u"UDshopwindow"_s)->currentIndex(), -1);
    EXPECT_TRUE(dialog->hintLabel(u"UDValiDate"_s)->isHidden());
    ASSERT_TRUE(dialog->save());
    const UserDefine back = readBack(4)->userDefine;
    EXPECT_EQ(back.udValiDate, 7);
    EXPECT_EQ(back.udShopWindow, -1);
}

TEST_F(CustomFields, ControlRulesForCostsHintsAndTimeRows)
{
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    for (int choice = 0; choice < 3; ++choice) {
        dialog->comboBox(u"ShipCost"_s)->setCurrentIndex(choice);
        EXPECT_EQ(dialog->postalLineEdit()->isEnabled(), choice == 2);
    }
    dialog->emsLineEdit()->setText(QString());
    EXPECT_EQ(dialog->emsLineEdit()->text(), u"20"_s);
    dialog->emsLineEdit()->setText(u"10000"_s);
    EXPECT_EQ(dialog->emsLineEdit()->text(), u"9999"_s);

    for (const QString &key : {u"UDValiDate"_s, u"UDdiscount"_s, u"UDshopwindow"_s, u"UDOuterid"_s}) {
        dialog->comboBox(key)->setCurrentIndex(0);
        EXPECT_FALSE(dialog->hintLabel(key)->isHidden()) << key.toStdString();
        dialog->comboBox(key)->setCurrentIndex(1);
        EXPECT_TRUE(dialog->hintLabel(key)->isHidden()) << key.toStdString();
    }
    for (const QString &key : {u"UDguarantee"_s, u"UDinvoice"_s}) {
        dialog->comboBox(key)->setCurrentIndex(0);
        EXPECT_TRUE(dialog->hintLabel(key)->isHidden()) << key.toStdString();
    }

    struct Case
    {
        int op1;
        QStringList second;
    };
    const CustomFieldsDialog::TimeRow &row = dialog->timeRow(3);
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
    row.op1->setCurrentIndex(2);
    row.join->setCurrentIndex(0);
    EXPECT_TRUE(row.date2->isHidden());
    row.join->setCurrentIndex(1);
    EXPECT_FALSE(row.date2->isHidden());
    EXPECT_FALSE(row.time2->isHidden());
}

TEST_F(CustomFields, ErrorsCarryTheWindowCaptionAndTitleFilterOpensTheProductTitleMode)
{
    breakIni();
    auto *dialog = shown<CustomFieldsDialog>(OptionDialogKind::CustomFields);
    ASSERT_EQ(m_prompter.shown.size(), 1);
    EXPECT_EQ(m_prompter.shown.constFirst().text, initError());
    EXPECT_EQ(m_prompter.shown.constFirst().caption, u"自定义字段"_s);
    dialog->titleFilterButton()->click();
    auto *rename = qobject_cast<TitleRenameDialog *>(m_dialogs->dialog(OptionDialogs::Extra::TitleRename));
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(rename->mode(), TitleRenameDialog::Mode::ProductTitle);
    rename->reject();
}

} // namespace

} // namespace rs::test
