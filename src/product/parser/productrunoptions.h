#pragma once

#include "foundation/settings/settingslists.h"
#include "foundation/settings/sitehosts.h"
#include "product/rules/pricerules.h"
#include "product/rules/saleattributes.h"
#include "product/rules/titlerules.h"
#include "product/rules/userdefine.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace rs {

struct SettingsValues;
class SettingsStore;

// The options a product run works with, taken once when the run starts: the stored settings turned into the rule
// structs of the product steps, with the list files those rules need. Not changed while the run lasts, so every
// worker reads it without a lock.
struct ProductRunOptions final
{
    // UPDATEINFO.
    bool convertAttributes = false; // Isproperty: attribute conversion
    bool saleAttributes = false;    // IsSalePros: sale attributes
    BaseValues base;                // BasePrice, BaseNumber
    int downloadImageMode = 0;      // DownLoadImageMode 0 or 1: main pictures; 2: none
    int tbVersion = 1;              // OtherINFO TBVersion: layout of the save file

    UserDefineOptions userDefine; // USERDEFINE: custom fields and the time filters

    PriceRule price;         // PRICE with PriceFilterList.txt
    PriceRule salePrice;     // SALEPRICE with SalePriceFilterList.txt
    QuantityRule number;     // NUMBER with NumberFilterList.txt
    QuantityRule saleNumber; // SALENUMBER with SaleNumberFilterList.txt

    RenameBabyTitleOptions renameBabyTitle; // RENAMEBABYTITLE with the product-title lists

    // DescOption: DeleteImageLink, DeleteFlashLink, DeleteWangLink.
    bool deleteImageLinks = false;
    bool deleteFlashLinks = false;
    bool deleteWangLinks = false;

    std::array<bool, 6> mainImageSizes{}; // LOGOIMAGEFAI LImageSel: main-picture sizes
    std::array<bool, 6> saleImageSizes{}; // SALEIMAGEFAI SImageSel: sale-picture sizes
    SaleOptions sale;                     // SaleOption

    SiteHosts sites;

    // The whole snapshot, for the steps that read further sections; null when the options were made by hand.
    std::shared_ptr<const SettingsValues> settings;
};

// The run's options from a settings snapshot (null: the built-in defaults); `list` gives the lines of a list file.
ProductRunOptions makeProductRunOptions(std::shared_ptr<const SettingsValues> values,
                                        const std::function<QStringList(SettingsList)> &list);
// The same from the program's settings store, as they are now.
ProductRunOptions makeProductRunOptions(const SettingsStore &store);

} // namespace rs
