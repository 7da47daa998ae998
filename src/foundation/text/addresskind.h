#pragma once

#include <QString>

namespace rs {

// What an entered address is; the values are those the program stores.
enum class AddressKind { OfferList = 1, Shop = 2, SearchResult = 4, SingleProduct = 7 };

// "阿里巴巴搜索结果" for a search result, "店铺地址" for every other kind.
QString AddressKindName(AddressKind kind);

} // namespace rs
