#include "listing/addressclassifier.h"

#include "foundation/text/address.h"
#include "foundation/text/pattern.h"
#include "listing/listcollect.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// "^http://detail(p4p)?.1688.com.+" for the default detail host: the host's first label, an optional "p4p", then
// the rest of the host with bare dots.
QString detailPagePattern(const SiteHosts &hosts)
{
    const QString &host = hosts.aliDetailHost;
    const qsizetype dot = host.indexOf(u'.');
    const QStringView label = dot < 0 ? QStringView(host) : QStringView(host).left(dot);
    const QStringView rest = dot < 0 ? QStringView() : QStringView(host).mid(dot);
    return u"^http://"_s + listing_detail::hostPattern(label) + u"(p4p)?"_s + listing_detail::hostPattern(rest) +
           u".+"_s;
}

QString searchPagePattern(const SiteHosts &hosts)
{
    return u"^http://"_s + listing_detail::literalPattern(hosts.aliSearchHost) + u"/selloffer/.+"_s;
}

bool isProductAddress(QStringView address, const SiteHosts &hosts)
{
    static const Pattern &shopProduct = Pattern::cached(u"^http://.*?/athena/offerdetail/sale/.+");
    return Pattern::cached(detailPagePattern(hosts)).test(address) || shopProduct.test(address);
}

} // namespace

bool IsProductAddress(QStringView address, const SiteHosts &hosts)
{
    try {
        return isProductAddress(address, hosts);
    } catch (const PatternError &) {
        return false;
    }
}

AddressKind ClassifyAddress(QStringView address, const SiteHosts &hosts)
{
    const QString normalized = NormalizeAddress(address);
    try {
        if (isProductAddress(normalized, hosts))
            return AddressKind::SingleProduct;
        static const Pattern &offerList = Pattern::cached(u"^http://.*?/athena/offerlist/.+");
        if (offerList.test(normalized))
            return AddressKind::OfferList;
        if (Pattern::cached(searchPagePattern(hosts)).test(normalized))
            return AddressKind::SearchResult;
    } catch (const PatternError &) {
        // An address too odd for the tests is read as a shop page; the first fetch then checks the shop marker.
    }
    return AddressKind::Shop;
}

bool CheckShopPage(QStringView page, const SiteHosts &hosts)
{
    return page.contains(hosts.shopPageMarker());
}

} // namespace rs
