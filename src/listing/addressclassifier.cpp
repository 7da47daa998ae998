#include "listing/addressclassifier.h"

#include "foundation/text/address.h"
#include "foundation/text/pattern.h"
#include "listing/listcollect.h"

#include <QUrl>

#include <algorithm>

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

// "www.1688.com" -> "1688.com"; a two-label name or an address literal is its own domain.
QString siteDomain(const QString &host)
{
    const bool literal = std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isDigit() || c == u'.'; });
    if (!literal && host.count(u'.') >= 2)
        return host.section(u'.', 1);
    return host;
}

bool hostMatches(const QUrl &url, const QString &configured)
{
    if (configured.isEmpty())
        return false;
    const QString wanted = configured.toLower();
    // A configured host with a port (a local stand-in) is matched with its port.
    if (wanted.contains(u':'))
        return (url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port())).toLower() == wanted;
    const QString host = url.host().toLower();
    const QString domain = siteDomain(wanted);
    return host == wanted || host == domain || host.endsWith(u'.' + domain);
}

} // namespace

bool IsAlibabaAddress(QStringView address, const SiteHosts &hosts)
{
    const QUrl url(address.toString());
    if (!url.isValid() || url.host().isEmpty())
        return false;
    for (const QString *configured : {&hosts.aliMainHost, &hosts.aliDetailHost, &hosts.aliSearchHost,
                                      &hosts.aliOfferPostHost, &hosts.aliProductInfoHost}) {
        if (hostMatches(url, *configured))
            return true;
    }
    return false;
}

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
