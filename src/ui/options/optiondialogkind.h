#pragma once

namespace rs {

// The option dialogs opened from the buttons of the "选项" page.
enum class OptionDialogKind {
    PriceRule,
    QuantityRule,
    SalePriceRule,
    SaleQuantityRule,
    CustomFields,
    SaleOptions,
    MainPictureDownload,
    MainPictureNaming,
    DescPictureRange,
    DescPictureSavePath,
    DescPictureNaming,
    DescPictureOther,
    DescPictureFail,
    DescPictureReplace,
    DescBatchEdit,
    DescDeletePictures,
    DescOther,
};

} // namespace rs
