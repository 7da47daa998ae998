#include "web/proxysetting.h"
#include "web/systemproxy.h"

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

struct AnswerCase
{
    const char *name;
    QStringList proxies;
    QString host;
    int port;
    QString user = {};
    QString password = {};
};

class DesktopProxyAnswer : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(DesktopProxyAnswer, FirstUsableEntryWins)
{
    const AnswerCase &c = GetParam();
    const ProxyEndpoint proxy = firstHttpProxy(c.proxies);
    EXPECT_EQ(proxy.host, c.host);
    EXPECT_EQ(proxy.port, c.port);
    EXPECT_EQ(proxy.user, c.user);
    EXPECT_EQ(proxy.password, c.password);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DesktopProxyAnswer,
    testing::Values(
        AnswerCase{"http", {u"http://proxy.lan:3128"_s}, u"proxy.lan"_s, 3128},
        AnswerCase{"direct", {u"direct://"_s}, QString(), 0},
        AnswerCase{"directBeforeHttp", {u"direct://"_s, u"http://proxy.lan:3128"_s}, QString(), 0},
        AnswerCase{"socksPassedOver", {u"socks5://s.lan:1080"_s, u"http://proxy.lan:8080"_s}, u"proxy.lan"_s, 8080},
        AnswerCase{"onlySocks", {u"socks://s.lan:1080"_s}, QString(), 0},
        AnswerCase{"credentials",
                   {u"http://agent:p%40ss%3Aw@proxy.lan:3128"_s},
                   u"proxy.lan"_s,
                   3128,
                   u"agent"_s,
                   u"p@ss:w"_s},
        AnswerCase{"defaultPort", {u"http://proxy.lan"_s}, u"proxy.lan"_s, 80},
        AnswerCase{"ipv6", {u"http://[::1]:8080"_s}, u"[::1]"_s, 8080},
        AnswerCase{"garbage", {u"::"_s, u"http://"_s}, QString(), 0}, AnswerCase{"none", {}, QString(), 0}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
