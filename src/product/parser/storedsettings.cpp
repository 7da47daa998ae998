/*
 * Copies a settings snapshot into the plain StoredProductSettings struct that a product run reads.
 * The helpers translate the nested stored structs field by field: each time filter into
 * TimeFilterOptions, the user-defined fields into UserDefineOptions with the three postage amounts
 * turned into Currency, and each price or quantity rule into a StoredRule. The two accessors at
 * the end hand out the store's current snapshot and a function that reads its list files.
 */
#include "product/parser/storedsettings.h"

#include "foundation/settings/settingsstore.h"
#include "foundation/settings/settingsvalues.h"

namespace rs {

namespace {

TimeFilterOptions timeFilter(const TimeFilter &stored)
{
    TimeFilterOptions filter;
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
    // fromUnits does no scaling: the stored number is taken as ten-thousandths of a yuan, so a
    // stored 125000 becomes 12.5 yuan.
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
    // The four time filters go through the same helper, so each keeps its own two conditions and
    // their join.
    options.Createtime = timeFilter(stored.createTime);
    options.listtime = timeFilter(stored.listTime);
    options.modified = timeFilter(stored.modified);
    options.Delisttime = timeFilter(stored.delistTime);
    return options;
}

StoredRule storedRule(const PriceSettings &rule)
{
    return {rule.operate, rule.operate1, rule.value, rule.range};
}

// Quantity rules have no rounding, so their operate1 is 0.
StoredRule storedRule(const QuantitySettings &rule)
{
    return {rule.operate, 0, rule.value, rule.range};
}

} // namespace

StoredProductSettings storedProductSettings(const SettingsValues *values)
{
    // A null snapshot reads from this local default-constructed SettingsValues; every field is
    // copied into s before the return, so nothing in the result refers to it.
    const SettingsValues defaults;
    const SettingsValues &v = values ? *values : defaults;
    StoredProductSettings s;
    s.isProperty = v.updateInfo.isProperty;
    s.isSalePros = v.updateInfo.isSalePros;
    s.basePrice = v.updateInfo.basePrice;
    s.baseNumber = v.updateInfo.baseNumber;
    s.downLoadImageMode = v.updateInfo.downLoadImageMode;
    s.tbVersion = v.otherInfo.tbVersion;
    s.userDefine = userDefineOptions(v.userDefine);
    s.price = storedRule(v.price);
    s.salePrice = storedRule(v.salePrice);
    s.number = storedRule(v.number);
    s.saleNumber = storedRule(v.saleNumber);
    s.babyTitleCharReplace = v.renameBabyTitle.charReplace;
    s.deleteImageLink = v.descOption.deleteImageLink;
    s.deleteFlashLink = v.descOption.deleteFlashLink;
    s.deleteWangLink = v.descOption.deleteWangLink;
    s.lImageSel = v.logoImageFail.sel;
    s.sImageSel = v.saleImageFail.sel;
    s.saleImageMode = v.saleOption.saleImageMode;
    s.saleOuterId = v.saleOption.saleOuterId;
    s.sites = v.sites;
    return s;
}

std::shared_ptr<const SettingsValues> settingsSnapshot(const SettingsStore &store)
{
    // Holding the returned shared pointer keeps this snapshot alive for as long as the caller
    // keeps it.
    return store.values();
}

std::function<QStringList(SettingsList)> listReader(const SettingsStore &store)
{
    // The lambda captures the store by reference, so the function must not outlive the store; each
    // call asks the store again instead of keeping a copy of the list.
    return [&store](SettingsList which) { return store.list(which); };
}

} // namespace rs
