#pragma once

// The stored settings a product run reads, in plain types. The settings snapshot and the product rules both name
// a PriceRule and a QuantityRule, so no file sees both: storedsettings.cpp reads the snapshot into this struct, and
// productrunoptions.cpp builds the rules from it.

#include "foundation/settings/settingslists.h"
#include "foundation/settings/sitehosts.h"
#include "product/rules/userdefine.h"

#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

namespace rs {

struct SettingsValues;
class SettingsStore;

struct StoredRule final
{
    int operate = 0;
    int operate1 = 0; // price rules only: the rounding
    qint64 value = 0; // a price rule's currency units, or a quantity
    int range = 0;
};

struct StoredProductSettings final
{
    bool isProperty = false;
    bool isSalePros = false;
    bool basePrice = true;
    int baseNumber = 999;
    int downLoadImageMode = 0;
    int tbVersion = 1;
    UserDefineOptions userDefine;
    StoredRule price;
    StoredRule salePrice;
    StoredRule number;
    StoredRule saleNumber;
    bool babyTitleCharReplace = false;
    bool deleteImageLink = false;
    bool deleteFlashLink = false;
    bool deleteWangLink = false;
    std::array<bool, 6> lImageSel{};
    std::array<bool, 6> sImageSel{};
    int saleImageMode = 0;
    int saleOuterId = 0;
    SiteHosts sites;
};

// The product run's settings from a snapshot; a null snapshot reads as the built-in defaults.
StoredProductSettings storedProductSettings(const SettingsValues *values);
// The store's current snapshot and a reader of its list files.
std::shared_ptr<const SettingsValues> settingsSnapshot(const SettingsStore &store);
std::function<QStringList(SettingsList)> listReader(const SettingsStore &store);

} // namespace rs
