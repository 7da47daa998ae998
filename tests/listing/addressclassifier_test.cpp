/*
 * Checks how addresses are sorted into kinds and how the site checks use the hosts in SiteHosts.
 * ClassifyAddress normalises its input first and IsProductAddress does not. IsAlibabaAddress is
 * given normalised text here, and CheckShopPage looks for a marker in page text. Both default and
 * hand-filled SiteHosts are tried, so each rule is seen with the built-in hosts and with hosts
 * from the settings.
 */
#include "listing/addressclassifier.h"

#include "foundation/text/address.h"
#include "listingpages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

struct KindCase
{
    const char16_t *address;
    AddressKind kind;
};

// Prints the address, so a failing case is named by its text.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.address).toStdString();
}

class ClassifyAddressTest : public ::testing::TestWithParam<KindCase>
{
};

// Each address runs through ClassifyAddress with default hosts, and anything no rule recognises
// falls back to Shop.
TEST_P(ClassifyAddressTest, GivesTheKindOfTheNormalisedAddress)
{
    EXPECT_EQ(ClassifyAddress(QStringView(GetParam().address), SiteHosts{}), GetParam().kind);
}

// A product page needs the detail host plus a path; p4p appended to the host's first label also
// counts, as does a shop's athena offerdetail page. An offer list needs a file name after
// athena/offerlist/. A search page needs the search host followed by /selloffer/. Normalising
// fixes leading blanks and a missing scheme, and the empty address is Shop.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ClassifyAddressTest,
    ::testing::Values(KindCase{u"http://detail.1688.com/offer/520000000001.html", AddressKind::SingleProduct},
                      KindCase{u"  http://detailp4p.1688.com/offer/520000000001.html ", AddressKind::SingleProduct},
                      KindCase{u"detail.1688.com/offer/520000000001.html", AddressKind::SingleProduct},
                      KindCase{u"http://hongda.1688.com/athena/offerdetail/sale/hongda-520000000001.html",
                               AddressKind::SingleProduct},
                      // The product test wants something after the host.
                      KindCase{u"http://detail.1688.com", AddressKind::Shop},
                      // https:// is not recognised: NormalizeAddress puts http:// in front of it.
                      KindCase{u"https://detail.1688.com/offer/1.html", AddressKind::Shop},
                      KindCase{u"http://hongda.1688.com/athena/offerlist/hongda-sale-2.html", AddressKind::OfferList},
                      KindCase{u"hongda.1688.com/athena/offerlist/hongda.html", AddressKind::OfferList},
                      KindCase{u"http://hongda.1688.com/athena/offerlist/", AddressKind::Shop},
                      KindCase{u"http://s.1688.com/selloffer/offer_search.htm?keywords=abc", AddressKind::SearchResult},
                      KindCase{u"http://s.1688.com/selloffer/offer search.htm", AddressKind::SearchResult},
                      // The search host's dots are literal.
                      KindCase{u"http://sx1688.com/selloffer/offer_search.htm", AddressKind::Shop},
                      KindCase{u"http://s.1688.com/company/company_search.htm", AddressKind::Shop},
                      KindCase{u"http://hongda.1688.com/", AddressKind::Shop},
                      KindCase{u"http://hongda.1688.com/page/offerlist.htm", AddressKind::Shop},
                      KindCase{u"", AddressKind::Shop}));

TEST(ClassifyAddress, TakesTheHostsFromTheSettings)
{
    SiteHosts hosts;
    // Settings hosts replace the defaults, so the built-in hosts then give Shop.
    hosts.aliDetailHost = u"item.shop.test"_s;
    hosts.aliSearchHost = u"find.shop.test"_s;
    EXPECT_EQ(ClassifyAddress(u"http://item.shop.test/offer/1.html", hosts), AddressKind::SingleProduct);
    // p4p appended to the first label is still accepted with a configured host.
    EXPECT_EQ(ClassifyAddress(u"http://itemp4p.shop.test/offer/1.html", hosts), AddressKind::SingleProduct);
    EXPECT_EQ(ClassifyAddress(u"http://find.shop.test/selloffer/x.htm", hosts), AddressKind::SearchResult);
    EXPECT_EQ(ClassifyAddress(u"http://detail.1688.com/offer/1.html", hosts), AddressKind::Shop);
    EXPECT_EQ(ClassifyAddress(u"http://s.1688.com/selloffer/x.htm", hosts), AddressKind::Shop);
}

TEST(ClassifyAddress, HostsWithPatternCharactersMatchLiterally)
{
    SiteHosts hosts;
    // '+', '(', ')' and dots are pattern characters here; escaping them keeps only the literal
    // host matching.
    hosts.aliDetailHost = u"detail.shop+1.test:8080"_s;
    hosts.aliSearchHost = u"s(1).test"_s;
    EXPECT_EQ(ClassifyAddress(u"http://detail.shop+1.test:8080/offer/1.html", hosts), AddressKind::SingleProduct);
    // shopp1 would match if '+' kept a pattern meaning.
    EXPECT_EQ(ClassifyAddress(u"http://detail.shopp1.test:8080/offer/1.html", hosts), AddressKind::Shop);
    EXPECT_EQ(ClassifyAddress(u"http://s(1).test/selloffer/x.htm", hosts), AddressKind::SearchResult);
}

struct HostCase
{
    const char16_t *address;
    bool alibaba;
};

void PrintTo(const HostCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.address).toStdString();
}

class IsAlibabaAddressTest : public ::testing::TestWithParam<HostCase>
{
};

TEST_P(IsAlibabaAddressTest, TakesOnlyHostsOfTheWholesaleSite)
{
    const QString address = NormalizeAddress(QStringView(GetParam().address));
    EXPECT_EQ(IsAlibabaAddress(address, SiteHosts{}), GetParam().alibaba) << address.toStdString();
}

// Accepted are the bare domain and any subdomain, with the host compared case-insensitively.
// Rejected are hosts that merely end with the domain's text, carry it before another domain, or
// hold it only in the path or user part.
INSTANTIATE_TEST_SUITE_P(
    Addresses, IsAlibabaAddressTest,
    ::testing::Values(HostCase{u"http://main12x5.1688.com/", true},
                      HostCase{u"hongda.1688.com/page/offerlist.htm", true},
                      HostCase{u"http://detail.1688.com/offer/1.html", true},
                      HostCase{u"http://detailp4p.1688.com/offer/1.html", true},
                      HostCase{u"http://S.1688.COM/selloffer/x.htm", true}, HostCase{u"http://1688.com/", true},
                      HostCase{u"hello world", false}, HostCase{u"http://www.example.com/shop", false},
                      // A name that only ends like the site's domain, or carries it in its path or user part.
                      HostCase{u"http://evil1688.com/", false}, HostCase{u"http://1688.com.example.com/", false},
                      HostCase{u"http://www.example.com/www.1688.com/", false},
                      HostCase{u"http://www.1688.com@example.com/", false},
                      // Normalising puts http:// before https://, which leaves no host of the site.
                      HostCase{u"https://detail.1688.com/offer/1.html", false}, HostCase{u"", false}));

// Domains come from the configured hosts: hongda.shop.test passes as a subdomain of shop.test, and
// the built-in domain no longer does.
TEST(IsAlibabaAddress, TakesTheHostsFromTheSettings)
{
    SiteHosts hosts;
    hosts.aliMainHost = u"www.shop.test"_s;
    hosts.aliDetailHost = u"127.0.0.1:8080"_s;
    hosts.aliSearchHost = hosts.aliOfferPostHost = hosts.aliProductInfoHost = u"www.shop.test"_s;
    EXPECT_TRUE(IsAlibabaAddress(u"http://hongda.shop.test/", hosts));
    EXPECT_TRUE(IsAlibabaAddress(u"http://127.0.0.1:8080/offer/1.html", hosts));
    // An address literal is its own domain, matched with its port.
    EXPECT_FALSE(IsAlibabaAddress(u"http://127.0.0.1/offer/1.html", hosts));
    EXPECT_FALSE(IsAlibabaAddress(u"http://1.0.0.1:8080/", hosts));
    EXPECT_FALSE(IsAlibabaAddress(u"http://main12x5.1688.com/", hosts));
}

// IsProductAddress matches the detail pattern at the start of the text as given. ClassifyAddress,
// by contrast, normalises first and matches the host literally.
TEST(IsProductAddress, TestsTheAddressAsGiven)
{
    const SiteHosts hosts;
    EXPECT_TRUE(IsProductAddress(u"http://detail.1688.com/offer/1.html", hosts));
    EXPECT_TRUE(IsProductAddress(u"http://detail.1688.com/buyer/offerdetail/1.html", hosts));
    // The dots of the detail host stand for any character.
    EXPECT_TRUE(IsProductAddress(u"http://detailp4p-1688-com/x", hosts));
    // Not normalised: no scheme, or blanks in front, is no product page.
    EXPECT_FALSE(IsProductAddress(u"detail.1688.com/offer/1.html", hosts));
    EXPECT_FALSE(IsProductAddress(u" http://detail.1688.com/offer/1.html", hosts));
    EXPECT_FALSE(IsProductAddress(u"http://hongda.1688.com/", hosts));
    // The detail host must come right after the scheme, not in the path.
    EXPECT_FALSE(IsProductAddress(u"http://www.1688.com/detail.1688.com/1.html", hosts));
}

TEST(CheckShopPage, FindsTheMainSiteMarker)
{
    const SiteHosts hosts;
    EXPECT_TRUE(CheckShopPage(test::listingPage("shop_home.html"), hosts));
    EXPECT_FALSE(CheckShopPage(test::listingPage("offerlist_main.html"), hosts));
    // Written with blanks, or naming another server, it is no marker.
    EXPECT_FALSE(CheckShopPage(u"{\"alibabaServer\": \"http://www.1688.com\"}", hosts));
    EXPECT_FALSE(CheckShopPage(u"{\"alibabaServer\":\"http://www.1688.com.cn\"}", hosts));
    EXPECT_FALSE(CheckShopPage(u"", hosts));

    SiteHosts local;
    local.aliMainHost = u"main.shop.test"_s;
    EXPECT_TRUE(CheckShopPage(u"x{\"alibabaServer\":\"http://main.shop.test\"}", local));
    // The fixture names the built-in host, so with another main host it no longer counts.
    EXPECT_FALSE(CheckShopPage(test::listingPage("shop_home.html"), local));
}

} // namespace
} // namespace rs
