// Settings with a value off the default in every key the product run reads. Kept apart from the tests because the
// settings and the product rules both name a PriceRule.

#include "samplesettings.h"

#include "foundation/settings/settingsvalues.h"

namespace rs::test {

std::shared_ptr<const SettingsValues> sampleSettings()
{
    auto values = std::make_shared<SettingsValues>();
    values->updateInfo.isProperty = true;
    values->updateInfo.isSalePros = true;
    values->updateInfo.basePrice = false;
    values->updateInfo.baseNumber = 300;
    values->updateInfo.downLoadImageMode = 1;
    values->otherInfo.tbVersion = 0;
    values->userDefine.userDetail = 2;
    values->userDefine.udProvince = QStringLiteral("广东");
    values->userDefine.udCity = QStringLiteral("深圳");
    values->userDefine.udInvoice = 2;
    values->userDefine.postalCost = 85000;
    values->userDefine.modified = {3, QDate(2024, 2, 3), QTime(4, 5, 6), 2, 1, QDate(2023, 1, 1), QTime(0, 0)};
    values->price = {1, 2, 12500, 1};
    values->salePrice = {3, 0, 15000, 0};
    values->number = {2, 7, 0};
    values->saleNumber = {5, 9, 1};
    values->renameBabyTitle.charReplace = true;
    values->descOption.deleteFlashLink = true;
    values->descOption.deleteWangLink = true;
    values->logoImageFail.sel = {false, false, true, false, false, false};
    values->saleImageFail.sel = {false, false, false, false, false, true};
    values->saleOption.saleImageMode = 1;
    values->sites.aliDetailHost = QStringLiteral("detail.example");
    return values;
}

} // namespace rs::test
