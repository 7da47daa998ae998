#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace rs {

// The text lists that have a file in the settings folder, one entry per line.
enum class SettingsList {
    AddressList,
    ImageFilterList,
    ImageDeleteList,
    PriceFilterList,
    SalePriceFilterList,
    NumberFilterList,
    SaleNumberFilterList,
    PT1ReplaceList,
    PT2ReplaceList,
    TZ1ReplaceList,
    TZ2ReplaceList,
    TZ3ReplaceList,
    DelContent1List,
    DelContent2List,
    AddContent1List,
    AddContent2List,
    NewContentList,
    ZZ1ReplaceList,
    ZZ2ReplaceList,
    ImageChar1List,
    ImageChar2List,
    TbiChar1List,
    TbiChar2List,
    TbiChar3List,
    TbiChar4List,
    TitleChar1List,
    TitleChar2List,
    BabyTitleChar1List,
    BabyTitleChar2List,
};
inline constexpr std::size_t SettingsListCount = static_cast<std::size_t>(SettingsList::BabyTitleChar2List) + 1;

// The file name of a list, e.g. "AddressList.txt".
QString listFileName(SettingsList list);

// Lists that live only for a run and have no file.
enum class RunList {
    FailedPages,        // list run: pages given up
    FailedProducts,     // product run: products given up
    CatFailedPagesAli,  // category download, Alibaba
    CatFailedPagesTb,   // category download, Taobao
    AttrFailedPagesAli, // attribute download, Alibaba
    AttrFailedPagesTb,  // attribute download, Taobao
};
inline constexpr std::size_t RunListCount = static_cast<std::size_t>(RunList::AttrFailedPagesTb) + 1;

} // namespace rs
