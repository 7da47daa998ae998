/*
 * Maps an address kind to its display name; only SearchResult has its own.
 */
#include "foundation/text/addresskind.h"

using namespace Qt::StringLiterals;

namespace rs {

QString AddressKindName(AddressKind kind)
{
    return kind == AddressKind::SearchResult ? u"阿里巴巴搜索结果"_s : u"店铺地址"_s;
}

} // namespace rs
