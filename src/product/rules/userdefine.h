#pragma once

#include "product/rules/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <optional>

namespace rs {

// One time filter of section USERDEFINE: the keys <prefix>_op1, _Date1, _Time1, _join, _op2, _Date2, _Time2.
// A missing date or time reads as the moment the settings are read, which is when this struct is made.
struct TimeFilterOptions final
{
    int op1 = 0; // 0 off, 1 ">", 2 ">=", 3 "<", 4 "<="
    QDate Date1 = QDate::currentDate();
    QTime Time1 = QTime::currentTime();
    int join = 0; // 0 no second comparison, 1 "并且", 2 "或者"
    int op2 = 0;  // 0 strict, 1 inclusive (its direction is the opposite of op1)
    QDate Date2 = QDate::currentDate();
    QTime Time2 = QTime::currentTime();
};

// Section USERDEFINE: fixed values for parts of every product line. Integers are the indexes of the custom-fields
// window's choice lists.
struct UserDefineOptions final
{
    int UserDetail = 0; // 0 "源数据", 1 "空白", 2 "产品链接"
    int UDValiDate = 0; // 0 "源数据", 1 "7天", 2 "14天"
    int ShipCost = 0;   // 0 "源数据", 1 "卖家承担", 2 "买家承担"
    Currency PostalCost = Currency::fromUnits(10 * Currency::Scale);
    Currency ExpressCost = Currency::fromUnits(10 * Currency::Scale);
    Currency EMSCost = Currency::fromUnits(20 * Currency::Scale);
    QString UDProvince;           // empty: location from the page
    QString UDCity;               // empty: location from the page
    int UDdiscount = 0;           // 0 "源数据", 1 "不参与会员打折", 2 "参与会员打折"
    int UDguarantee = 0;          // 0 "源数据", 1 "无", 2 "有"
    int UDinvoice = 0;            // 0 "源数据", 1 "无", 2 "有"
    int UDshopwindow = 0;         // 0 "源数据", 1 "是", 2 "否"
    int UDapprovestatus = 0;      // 0 "出售中", 1 "仓库中"
    int UDOuterid = 0;            // 0 "源数据", 1 "空白不下载"; stored only
    TimeFilterOptions Createtime; // publish time, "发布时间"
    TimeFilterOptions listtime;   // listing time, "上架时间"
    TimeFilterOptions modified;   // modification time, "修改时间"
    TimeFilterOptions Delisttime; // delisting time, "下架时间"
};

// What goes into the description column.
enum class DescriptionSource {
    Downloaded, // the product's description, downloaded and processed
    Empty,      // nothing, and nothing is downloaded
    Link        // the product link
};
DescriptionSource descriptionSource(const UserDefineOptions &options);

// The fixed columns that follow from USERDEFINE alone, as the texts of the save file.
struct UserDefineColumns final
{
    QString validity;     // 11 有效期
    QString shipPayer;    // 12 运费承担
    QString postal;       // 13 平邮
    QString ems;          // 14 EMS
    QString express;      // 15 快递
    QString inStore;      // 21 放入仓库
    QString shopWindow;   // 22 橱窗推荐
    QString discount;     // 31 会员打折
    QString merchantCode; // 41 商家编码, always empty
};
UserDefineColumns userDefineColumns(const UserDefineOptions &options);

// The invoice (UDinvoice) or warranty (UDguarantee) flag: "0" for choice 1, "1" for choice 2; otherwise the
// page's text with its blanks removed decides: "1" when it is exactly "有", else "0".
QString customYesNoFlag(int choice, QStringView pageText);

// The location fixed by UDProvince and UDCity; nullopt when either is empty (the page's location is used).
struct CustomLocation final
{
    QString Province;
    QString City;
};
std::optional<CustomLocation> customLocation(const UserDefineOptions &options);

} // namespace rs
