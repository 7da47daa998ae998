#pragma once

#include "product/rules/userdefine.h"
#include "product/savefile/savefileformat.h"

#include <QString>

namespace rs {

struct ProductRecord;

// Everything besides the record that decides a product line; made once per run from the settings.
struct ProductRowOptions final
{
    SaveFileLayout layout = SaveFileLayout::V4;
    UserDefineColumns custom = userDefineColumns(UserDefineOptions{});
    DescriptionSource description = DescriptionSource::Downloaded;
    bool saleAttributes = false;

    static ProductRowOptions fromSettings(int tbVersion, const UserDefineOptions &userDefine, bool isSalePros);
};

// The product line of the save file: the columns of the layout separated by tabs, then a tab, CR and LF (so the
// line has one more, empty field than the header). Quoted columns stand between double quotes and are not escaped
// further: the title and description arrive with their quotes already doubled. A tab, CR or LF inside any value
// is written as a blank, so that no value can break the line or shift the columns after it.
QString FormatProductRow(const ProductRecord &record, const ProductRowOptions &options);

} // namespace rs
