#include "sitetest.h"

#include "support/envvar.h"
#include "support/tempdir.h"
#include "web/connectivity.h"
#include "web/pagefetcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <optional>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray basic(const QString &user, const QString &password)
{
    return "Basic "_ba + (user + u':' + password).toUtf8().toBase64();
}

class ProxyChoice : public SiteTest
{
};

TEST_F(ProxyChoice, CustomProxyCarriesUserAndPassword)
{
    site().requireProxyAuth(u"agent"_s, u"s3cr:et&pw"_s);
    FetcherSettings settings = viaSite();
    settings.proxyUser = u"agent"_s;
    settings.proxyPassword = u"s3cr:et&pw"_s;
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(site().lastRequest().headers.value(u"proxy-authorization"_s).toLatin1(),
              basic(u"agent"_s, u"s3cr:et&pw"_s));
}

TEST_F(ProxyChoice, WrongProxyPasswordAnswers407AsSuccess)
{
    site().requireProxyAuth(u"agent"_s, u"right"_s);
    FetcherSettings settings = viaSite();
    settings.proxyUser = u"agent"_s;
    settings.proxyPassword = u"wrong"_s;
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/"_s);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 407);
}

TEST_F(ProxyChoice, SecretsStayOutOfErrorTexts)
{
    FetcherSettings settings = viaSite();
    settings.proxyUser = u"agentname"_s;
    settings.proxyPassword = u"Pw0rdSecret"_s;
    settings.memberLoginId = u"memberlogin1"_s;
    settings.memberPassword = u"MemberSecret"_s;
    settings.signinUrl = u"http://login.1688.com/member/signin.htm"_s;
    site().addFault({.match = u"signin"_s, .method = u"POST"_s, .status = 500});

    QStringList texts;
    {
        PageFetcher fetcher(settings);
        texts << fetcher.FetchPage(u"http://www.1688.com/missing"_s).errorText;
        texts << fetcher.MemberSignIn().errorText;
    }
    settings.proxyPort = u"1"_s; // nothing listens there
    {
        PageFetcher fetcher(settings);
        texts << fetcher.FetchPage(u"http://www.1688.com/"_s).errorText;
        texts << fetcher.MemberSignIn().errorText;
    }
    for (const QString &text : std::as_const(texts)) {
        EXPECT_FALSE(text.isEmpty());
        for (const QString &secret : {u"Pw0rdSecret"_s, u"agentname"_s, u"MemberSecret"_s})
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
}

// The system's proxy comes from libproxy, here from its environment reader (PX_CONFIG_ORDER keeps a desktop's
// own settings out of the test), asked for each address.
class SystemProxy : public ProxyChoice
{
protected:
    FetcherSettings systemChoice() const
    {
        FetcherSettings settings = viaSite();
        settings.useProxy = 1;
        settings.proxyPort = u"1"_s; // the custom proxy must not be used
        return settings;
    }
    // An address on the site itself, reached without a proxy.
    QString directAddress() const
    {
        return u"http://127.0.0.1:"_s + QString::number(site().proxyPort()) + u"/_gen/page?size=10"_s;
    }

    const EnvVar m_order{"PX_CONFIG_ORDER", "config_envvar"_ba};
    const EnvVar m_http{"http_proxy", QByteArray()};
    const EnvVar m_upperHttp{"HTTP_PROXY", QByteArray()};
    const EnvVar m_https{"https_proxy", QByteArray()};
    const EnvVar m_noProxy{"no_proxy", QByteArray()};
    const EnvVar m_upperNoProxy{"NO_PROXY", QByteArray()};
};

TEST_F(SystemProxy, EnvironmentProxyIsUsedPerAddress)
{
    const QByteArray port = QByteArray::number(site().proxyPort());
    for (const QByteArray &value : {"http://127.0.0.1:"_ba + port + "/"_ba, "http://127.0.0.1:"_ba + port}) {
        const EnvVar proxy("http_proxy", value);
        const EnvVar noProxy("no_proxy", "127.0.0.1,localhost"_ba);
        PageFetcher fetcher(systemChoice());
        ASSERT_TRUE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok) << value.constData();
        EXPECT_TRUE(site().lastRequest().proxied);
        EXPECT_EQ(fetcher.proxy().host, u"127.0.0.1"_s);
        EXPECT_EQ(fetcher.proxy().port, site().proxyPort());
        EXPECT_TRUE(fetcher.proxy().user.isEmpty());

        // The same client, an address the environment exempts: straight to the server.
        ASSERT_TRUE(fetcher.FetchPage(directAddress()).ok);
        EXPECT_FALSE(site().lastRequest().proxied);
        EXPECT_FALSE(fetcher.proxy().isSet());
    }
}

TEST_F(SystemProxy, EnvironmentProxyCarriesItsCredentials)
{
    site().requireProxyAuth(u"agent"_s, u"p@ss"_s);
    const EnvVar proxy("http_proxy", "http://agent:p%40ss@127.0.0.1:"_ba + QByteArray::number(site().proxyPort()));
    PageFetcher fetcher(systemChoice());
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(site().lastRequest().headers.value(u"proxy-authorization"_s).toLatin1(), basic(u"agent"_s, u"p@ss"_s));
}

TEST_F(SystemProxy, WithoutASystemProxyRequestsGoDirect)
{
    PageFetcher fetcher(systemChoice());
    ASSERT_TRUE(fetcher.FetchPage(directAddress()).ok);
    EXPECT_FALSE(site().lastRequest().proxied);
    EXPECT_FALSE(fetcher.proxy().isSet());
}

// libproxy is asked once per host for a client (a PAC file takes milliseconds a question); preparing the client
// again asks anew.
TEST_F(SystemProxy, ClientAsksOncePerHostUntilPreparedAgain)
{
    const EnvVar toSite("http_proxy", "http://127.0.0.1:"_ba + QByteArray::number(site().proxyPort()));
    PageFetcher fetcher(systemChoice());
    ASSERT_TRUE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok);
    const EnvVar nowhere("http_proxy", "http://127.0.0.1:1"_ba);
    EXPECT_TRUE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok);
    EXPECT_TRUE(site().lastRequest().proxied);
    EXPECT_FALSE(fetcher.FetchPage(u"http://detail.1688.com/offer/1000001.html"_s).ok); // another host: asked
    fetcher.PrepareClient();
    EXPECT_FALSE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok);
    EXPECT_EQ(fetcher.proxy().port, 1);
}

TEST_F(SystemProxy, PacFileChoosesTheProxyForEachAddress)
{
    TempDir dir;
    const QString port = QString::number(site().proxyPort());
    QFile pac(dir.filePath(u"proxy.pac"_s));
    ASSERT_TRUE(pac.open(QIODevice::WriteOnly));
    pac.write((u"function FindProxyForURL(url, host) {\n"
               u"  if (host == \"www.1688.com\") return \"PROXY 127.0.0.1:"_s +
               port +
               u"\";\n"
               // A SOCKS proxy is passed over for the next entry.
               u"  if (dnsDomainIs(host, \"detail.1688.com\")) return \"SOCKS5 127.0.0.1:1; PROXY 127.0.0.1:"_s +
               port +
               u"\";\n"
               u"  return \"DIRECT\";\n}\n"_s)
                  .toUtf8());
    pac.close();
    const EnvVar proxy("http_proxy", "pac+"_ba + QUrl::fromLocalFile(pac.fileName()).toEncoded());

    PageFetcher fetcher(systemChoice());
    ASSERT_TRUE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok);
    EXPECT_TRUE(site().lastRequest().proxied);
    ASSERT_TRUE(fetcher.FetchPage(u"http://detail.1688.com/offer/1000001.html"_s).ok);
    EXPECT_TRUE(site().lastRequest().proxied);
    EXPECT_EQ(fetcher.proxy().port, site().proxyPort());
    ASSERT_TRUE(fetcher.FetchPage(directAddress()).ok);
    EXPECT_FALSE(site().lastRequest().proxied);
    EXPECT_FALSE(fetcher.proxy().isSet());
}

TEST_F(ProxyChoice, NoProxyIgnoresEnvironmentAndCustomIgnoresExceptions)
{
    const EnvVar proxy("http_proxy", "127.0.0.1:1"_ba);
    const EnvVar noProxy("no_proxy", "*"_ba);
    FetcherSettings direct = viaSite();
    direct.useProxy = 0;
    PageFetcher directFetcher(direct);
    EXPECT_FALSE(directFetcher.proxy().isSet());
    const QString address = u"http://127.0.0.1:"_s + QString::number(site().proxyPort()) + u"/_gen/page?size=10"_s;
    ASSERT_TRUE(directFetcher.FetchPage(address).ok);
    EXPECT_FALSE(site().lastRequest().proxied);

    PageFetcher custom(viaSite());
    ASSERT_TRUE(custom.FetchPage(u"http://www.1688.com/"_s).ok);
    EXPECT_TRUE(site().lastRequest().proxied);
}

class SignInTest : public SiteTest
{
protected:
    static FetcherSettings account()
    {
        FetcherSettings settings = viaSite();
        settings.memberLoginId = u"member01abcd"_s;
        settings.memberPassword = u"pa&ss+w%rd"_s;
        settings.signinUrl = u"http://login.1688.com/member/signin.htm"_s;
        return settings;
    }
};

TEST_F(SignInTest, PostsFormInOrderAndKeepsCookiesOfBothAnswers)
{
    PageFetcher fetcher(account());
    const FetchResult result = fetcher.MemberSignIn();
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();

    const SiteRequest post = site().lastRequest(u"login.1688.com/member/signin.htm"_s);
    EXPECT_EQ(post.method, u"POST"_s);
    EXPECT_EQ(post.body, "action=Signin&eventSubmit_doPost=any&Done=&urlType=&formSubmit=Y&LoginId=member01abcd"
                         "&Password=pa%26ss%2Bw%25rd"_ba);
    // The post carries the cookies of the form page.
    EXPECT_EQ(post.headers.value(u"cookie"_s), u"cookie2=form1;_csrf_token=t0k3n;"_s);
    EXPECT_EQ(site().count(u"login.1688.com/member/signin.htm"_s), 2);
    EXPECT_EQ(fetcher.cookieHeader(), u"cookie2=form1;_csrf_token=t0k3n;__cn_logon__=true;_nk_=member;"_s);

    // Capture is off again: later answers do not change the store.
    ASSERT_TRUE(fetcher.FetchPage(u"http://www.1688.com/_gen/cookies?c=late%3D1"_s).ok);
    EXPECT_FALSE(fetcher.cookieStore().header().contains(u"late"_s));
    EXPECT_EQ(site().lastRequest().headers.value(u"cookie"_s), fetcher.cookieHeader());
}

TEST_F(SignInTest, FailedPostIsPrefixed)
{
    site().addFault({.match = u"signin"_s, .method = u"POST"_s, .status = 503});
    PageFetcher fetcher(account());
    const FetchResult result = fetcher.MemberSignIn();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, u"启动失败: Service Unavailable ErrorCode:503"_s);
}

TEST_F(SignInTest, FailedFormPageGivesFetchError)
{
    site().addFault({.match = u"signin"_s, .method = u"GET"_s, .status = 404, .reason = u"No Form"_s});
    PageFetcher fetcher(account());
    const FetchResult result = fetcher.MemberSignIn();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, u"No Form ErrorCode:404"_s);
    EXPECT_EQ(site().count(u"login.1688.com/member/signin.htm"_s), 1);
}

TEST_F(SignInTest, NoAccountNoRequest)
{
    FetcherSettings settings = account();
    settings.memberLoginId.clear();
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.MemberSignIn();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.errorText.startsWith(u"启动失败: "_s));
    EXPECT_EQ(site().count(u"login.1688.com/member/signin.htm"_s), 0);
}

class DownloadTest : public SiteTest
{
protected:
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    TempDir m_dir;
};

TEST_F(DownloadTest, SavesFileAndReplacesExistingOne)
{
    const QString path = m_dir.filePath(u"main.jpg"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than nothing");
    }
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.DownloadFile(u"http://cbu01.alicdn.com/_gen/picture?size=20000"_s, path);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_TRUE(result.body.isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray data = saved.readAll();
    EXPECT_EQ(data.size(), 20000);
    EXPECT_TRUE(data.startsWith("\xFF\xD8"));
    EXPECT_TRUE(data.endsWith("\xFF\xD9"));
    EXPECT_EQ(entries(), QStringList{u"main.jpg"_s});
}

struct BrokenDownload
{
    const char *name;
    rs::test::SiteFault fault;
    int imageTimeout;
    QString errorText; // empty: any client text
};

class BrokenDownloads : public DownloadTest, public testing::WithParamInterface<BrokenDownload>
{
};

TEST_P(BrokenDownloads, LeaveNoFileThatLooksWhole)
{
    const BrokenDownload &c = GetParam();
    site().addFault(c.fault);
    FetcherSettings settings = viaSite();
    settings.imageTimeout = c.imageTimeout;
    PageFetcher fetcher(settings);

    const QString fresh = m_dir.filePath(u"fresh.jpg"_s);
    FetchResult result = fetcher.DownloadFile(u"http://cbu01.alicdn.com/_gen/picture?size=30000"_s, fresh);
    EXPECT_FALSE(result.ok);
    if (c.errorText.isEmpty())
        EXPECT_FALSE(result.errorText.isEmpty());
    else
        EXPECT_EQ(result.errorText, c.errorText);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenDownloads,
                         testing::Values(BrokenDownload{"cutBody", {.kind = u"cut"_s}, 10, QString()},
                                         BrokenDownload{"cutEarly", {.kind = u"cut"_s, .cutBytes = 10}, 10, QString()},
                                         BrokenDownload{"reset", {.kind = u"reset"_s}, 10, QString()},
                                         BrokenDownload{"notFound", {.status = 404}, 10, u"Not Found ErrorCode:404"_s},
                                         BrokenDownload{"slowBody",
                                                        {.kind = u"slow"_s, .delayMs = 200, .chunkBytes = 2000},
                                                        1,
                                                        fileTimeoutText()},
                                         BrokenDownload{"noTime", {.times = 0}, 0, fileTimeoutText()}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(DownloadTest, CutTransferKeepsThePreviousFile)
{
    const QString path = m_dir.filePath(u"kept.jpg"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous picture");
    }
    site().addFault({.kind = u"cut"_s});
    PageFetcher fetcher(viaSite());
    EXPECT_FALSE(fetcher.DownloadFile(u"http://cbu01.alicdn.com/_gen/picture?size=30000"_s, path).ok);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous picture"_ba);
    EXPECT_EQ(entries(), QStringList{u"kept.jpg"_s});
}

TEST_F(DownloadTest, MissingFolderGivesText)
{
    PageFetcher fetcher(viaSite());
    const QString path = m_dir.filePath(u"no/such/folder/a.jpg"_s);
    const FetchResult result = fetcher.DownloadFile(u"http://cbu01.alicdn.com/_gen/picture"_s, path);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.errorText.contains(path));
}

class ConnectivityTest : public SiteTest
{
};

TEST_F(ConnectivityTest, OkOn200And302Only)
{
    FetcherSettings access = viaSite();
    access.testPage = u"http://www.taobao.com/"_s;
    const ConnectivityResult fine = TestConnectivity(access, 5);
    EXPECT_TRUE(fine.ok) << fine.errorText.toStdString();
    EXPECT_EQ(fine.message, connectivitySuccessText());

    site().addFault({.match = u"taobao"_s, .times = 1, .status = 302});
    const ConnectivityResult moved = TestConnectivity(access, 5);
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.status, 302);

    for (const int status : {301, 404, 401, 500}) {
        site().addFault({.match = u"taobao"_s, .times = 1, .status = status});
        const ConnectivityResult failed = TestConnectivity(access, 5);
        EXPECT_FALSE(failed.ok) << status;
        EXPECT_EQ(failed.message, connectivityFailureText());
    }
}

TEST_F(ConnectivityTest, UsesTheAccessChosenInTheDialog)
{
    FetcherSettings access = viaSite();
    access.testPage = u"http://www.taobao.com/"_s;
    access.proxyPort = u"1"_s;
    EXPECT_FALSE(TestConnectivity(access, 5).ok);

    // The system's proxy, through libproxy as the fetcher takes it.
    const EnvVar order("PX_CONFIG_ORDER", "config_envvar"_ba);
    const EnvVar proxy("http_proxy", "http://127.0.0.1:"_ba + QByteArray::number(site().proxyPort()));
    const EnvVar noProxy("no_proxy", QByteArray());
    access.useProxy = 1;
    EXPECT_TRUE(TestConnectivity(access, 5).ok);
    EXPECT_TRUE(site().lastRequest().proxied);

    access.useProxy = 0;
    access.testPage = u"http://127.0.0.1:"_s + QString::number(site().proxyPort()) + u"/_gen/status?code=200"_s;
    EXPECT_TRUE(TestConnectivity(access, 5).ok);
    EXPECT_FALSE(site().lastRequest().proxied);
}

} // namespace
