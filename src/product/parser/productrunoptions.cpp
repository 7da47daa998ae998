/*
 * Builds the ProductRunOptions a run uses from one SettingsValues snapshot: each section is copied
 * into its rule struct, stored amounts become Currency, and list files are fetched through the
 * caller's callback. A null snapshot is replaced by default values, and the snapshot itself is
 * kept in options.settings for steps that read further sections. The store overload passes the
 * store's current values and its list lookup.
 */
#include "product/parser/productrunoptions.h"

#include "foundation/settings/settingsstore.h"
#include "foundation/settings/settingsvalues.h"

namespace rs {

namespace {

TimeFilterOptions timeFilter(const TimeFilter &stored)
{
    TimeFilterOptions filter;
    // A field-by-field copy; values are taken as stored, without range checks.
    filter.op1 = stored.op1;
    filter.Date1 = stored.date1;
    filter.Time1 = stored.time1;
    filter.join = stored.join;
    filter.op2 = stored.op2;
    filter.Date2 = stored.date2;
    filter.Time2 = stored.time2;
    return filter;
}

UserDefineOptions userDefineOptions(const UserDefine &stored)
{
    UserDefineOptions options;
    options.UserDetail = stored.userDetail;
    options.UDValiDate = stored.udValiDate;
    options.ShipCost = stored.shipCost;
    // Stored costs are converted with Currency::fromUnits, the same conversion the price rules
    // use.
    options.PostalCost = Currency::fromUnits(stored.postalCost);
    options.ExpressCost = Currency::fromUnits(stored.expressCost);
    options.EMSCost = Currency::fromUnits(stored.emsCost);
    options.UDProvince = stored.udProvince;
    options.UDCity = stored.udCity;
    options.UDdiscount = stored.udDiscount;
    options.UDguarantee = stored.udGuarantee;
    options.UDinvoice = stored.udInvoice;
    options.UDshopwindow = stored.udShopWindow;
    options.UDapprovestatus = stored.udApproveStatus;
    options.UDOuterid = stored.udOuterId;
    options.Createtime = timeFilter(stored.createTime);
    options.listtime = timeFilter(stored.listTime);
    options.modified = timeFilter(stored.modified);
    options.Delisttime = timeFilter(stored.delistTime);
    return options;
}

PriceRule priceRule(const PriceSettings &stored, QStringList list)
{
    // The list lines are moved into the rule, not copied.
    return {stored.operate, stored.operate1, Currency::fromUnits(stored.value), stored.range, std::move(list)};
}

QuantityRule quantityRule(const QuantitySettings &stored, QStringList list)
{
    // Clamped to the 32-bit range; e.g. a stored 5000000000 becomes 2147483647.
    const qint32 value = static_cast<qint32>(qBound(qint64(INT32_MIN), qint64(stored.value), qint64(INT32_MAX)));
    return {stored.operate, value, stored.range, std::move(list)};
}

} // namespace

ProductRunOptions makeProductRunOptions(std::shared_ptr<const SettingsValues> values,
                                        const std::function<QStringList(SettingsList)> &list)
{
    // A default snapshot keeps v valid and options.settings non-null.
    if (!values)
        values = std::make_shared<const SettingsValues>();
    const SettingsValues &v = *values;
    ProductRunOptions options;
    options.convertAttributes = v.updateInfo.isProperty;
    options.saleAttributes = v.updateInfo.isSalePros;
    options.base.BasePrice = v.updateInfo.basePrice;
    options.base.BaseNumber = v.updateInfo.baseNumber;
    options.downloadImageMode = v.updateInfo.downLoadImageMode;
    options.tbVersion = v.otherInfo.tbVersion;
    options.userDefine = userDefineOptions(v.userDefine);
    // list is called once per list file here and below.
    options.price = priceRule(v.price, list(SettingsList::PriceFilterList));
    options.salePrice = priceRule(v.salePrice, list(SettingsList::SalePriceFilterList));
    options.number = quantityRule(v.number, list(SettingsList::NumberFilterList));
    options.saleNumber = quantityRule(v.saleNumber, list(SettingsList::SaleNumberFilterList));
    options.renameBabyTitle.BabyTITLECharReplace = v.renameBabyTitle.charReplace;
    options.renameBabyTitle.BabyTITLEChar1List = list(SettingsList::BabyTitleChar1List);
    options.renameBabyTitle.BabyTITLEChar2List = list(SettingsList::BabyTitleChar2List);
    options.deleteImageLinks = v.descOption.deleteImageLink;
    options.deleteFlashLinks = v.descOption.deleteFlashLink;
    options.deleteWangLinks = v.descOption.deleteWangLink;
    options.mainImageSizes = v.logoImageFail.sel;
    options.saleImageSizes = v.saleImageFail.sel;
    options.sale.SaleImageMode = v.saleOption.saleImageMode;
    options.sale.SaleOuterID = v.saleOption.saleOuterId;
    options.sites = v.sites;
    // Moved last, after every read through v; options.settings now keeps the snapshot alive.
    options.settings = std::move(values);
    return options;
}

ProductRunOptions makeProductRunOptions(const SettingsStore &store)
{
    // The lambda holds the store by reference but is used only during this call.
    return makeProductRunOptions(store.values(), [&store](SettingsList which) { return store.list(which); });
}

} // namespace rs
