#include "web/proxysetting.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct ProxyCase
{
    const char *name;
    QString list;
    QString host;
    int port;
    QString user = {};
    QString password = {};
};

class SystemProxyList : public testing::TestWithParam<ProxyCase>
{
};

TEST_P(SystemProxyList, GivesHostAndPort)
{
    const ProxyCase &c = GetParam();
    const ProxyEndpoint proxy = parseSystemProxyList(c.list);
    EXPECT_EQ(proxy.host, c.host);
    EXPECT_EQ(proxy.port, c.port);
    EXPECT_EQ(proxy.user, c.user);
    EXPECT_EQ(proxy.password, c.password);
    EXPECT_EQ(proxy.isSet(), !c.host.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SystemProxyList,
    testing::Values(ProxyCase{"perScheme", u"http=web.proxy:8080;https=secure.proxy:8443"_s, u"web.proxy"_s, 8080},
                    ProxyCase{"perSchemeHttpLast", u"https=secure.proxy:8443;ftp=f:21;http=web.proxy:3128"_s,
                              u"web.proxy"_s, 3128},
                    ProxyCase{"hostAndPort", u"10.1.2.3:8888"_s, u"10.1.2.3"_s, 8888},
                    ProxyCase{"noColon", u"proxyhost"_s, QString(), 0},
                    ProxyCase{"perSchemeNoColon", u"http=proxyhost;https=other:1"_s, QString(), 0},
                    ProxyCase{"badPort", u"proxyhost:eighty"_s, u"proxyhost"_s, 0},
                    ProxyCase{"empty", QString(), QString(), 0},
                    ProxyCase{"environmentUrl", u"http://proxy.lan:3128/"_s, u"proxy.lan"_s, 3128},
                    ProxyCase{"environmentCredentials", u"http://agent:p%40ss@proxy.lan:3128"_s, u"proxy.lan"_s, 3128,
                              u"agent"_s, u"p@ss"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
