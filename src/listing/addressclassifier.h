#pragma once

#include "foundation/settings/sitehosts.h"
#include "foundation/text/addresskind.h"

#include <QString>
#include <QStringView>

namespace rs {

// The product page test, on an address already passed through NormalizeAddress: a page of the product-detail host
// (its first label optionally followed by "p4p"), or an old-style shop product page below /athena/offerdetail/sale/.
// An address the test cannot decide counts as no product page.
bool IsProductAddress(QStringView address, const SiteHosts &hosts);

// True when the address (NormalizeAddress form) names a host of the wholesale site: one of its configured hosts, or
// a host in the domain of one of them (a shop's own host such as "shop.1688.com" for "www.1688.com").
bool IsAlibabaAddress(QStringView address, const SiteHosts &hosts);

// The kind of an entered address, decided on its NormalizeAddress form: a single product page, a shop's offer list
// (/athena/offerlist/), a search result of the search host (/selloffer/), or anything else (a shop home page).
AddressKind ClassifyAddress(QStringView address, const SiteHosts &hosts);

// True when the page carries the shop marker, the JSON member "alibabaServer" naming the main site.
bool CheckShopPage(QStringView page, const SiteHosts &hosts);

} // namespace rs
