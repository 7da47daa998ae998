#include "product/parser/productrunoptions.h"

#include "product/parser/storedsettings.h"

namespace rs {

namespace {

PriceRule priceRule(const StoredRule &stored, QStringList list)
{
    return {stored.operate, stored.operate1, Currency::fromUnits(stored.value), stored.range, std::move(list)};
}

QuantityRule quantityRule(const StoredRule &stored, QStringList list)
{
    const qint32 value = static_cast<qint32>(qBound(qint64(INT32_MIN), stored.value, qint64(INT32_MAX)));
    return {stored.operate, value, stored.range, std::move(list)};
}

} // namespace

ProductRunOptions makeProductRunOptions(std::shared_ptr<const SettingsValues> values,
                                        const std::function<QStringList(SettingsList)> &list)
{
    const StoredProductSettings s = storedProductSettings(values.get());
    ProductRunOptions options;
    options.Isproperty = s.isProperty;
    options.IsSalePros = s.isSalePros;
    options.base.BasePrice = s.basePrice;
    options.base.BaseNumber = s.baseNumber;
    options.DownLoadImageMode = s.downLoadImageMode;
    options.TBVersion = s.tbVersion;
    options.userDefine = s.userDefine;
    options.price = priceRule(s.price, list(SettingsList::PriceFilterList));
    options.salePrice = priceRule(s.salePrice, list(SettingsList::SalePriceFilterList));
    options.number = quantityRule(s.number, list(SettingsList::NumberFilterList));
    options.saleNumber = quantityRule(s.saleNumber, list(SettingsList::SaleNumberFilterList));
    options.renameBabyTitle.BabyTITLECharReplace = s.babyTitleCharReplace;
    options.renameBabyTitle.BabyTITLEChar1List = list(SettingsList::BabyTitleChar1List);
    options.renameBabyTitle.BabyTITLEChar2List = list(SettingsList::BabyTitleChar2List);
    options.DeleteImageLink = s.deleteImageLink;
    options.DeleteFlashLink = s.deleteFlashLink;
    options.DeleteWangLink = s.deleteWangLink;
    options.LImageSel = s.lImageSel;
    options.SImageSel = s.sImageSel;
    options.sale.SaleImageMode = s.saleImageMode;
    options.sale.SaleOuterID = s.saleOuterId;
    options.sites = s.sites;
    options.settings = std::move(values);
    return options;
}

ProductRunOptions makeProductRunOptions(const SettingsStore &store)
{
    return makeProductRunOptions(settingsSnapshot(store), listReader(store));
}

} // namespace rs
