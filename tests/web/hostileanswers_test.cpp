// What a hostile page or picture host can send the fetcher: bodies that expand without end, encodings other than
// gzip, endless redirects, redirects that would carry the cookie header elsewhere or repeat a post, and pictures
// at addresses of this machine or the local network.

#include "sitetest.h"

#include "support/tempdir.h"
#include "web/pagefetcher.h"
#include "web/privateaddress.h"
#include "web/redirectrule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <netdb.h>
#include <unistd.h>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

// --- Sizes, counted after decoding --------------------------------------------------------------------------------

struct SizeCase
{
    // Becomes the test's name suffix through the lambda given to the instantiation.
    const char *name;
    bool download;   // DownloadFile, else FetchPage
    QString address; // on www.1688.com
    qint64 limit;    // the limit of its kind
    // When true, the fetch must succeed and stay within limit bytes; when false, it must fail with
    // the too-large text for limit.
    bool ok;
};

class BoundedAnswers : public SiteTest, public testing::WithParamInterface<SizeCase>
{
};

// Both limits are set to the case's limit, so whichever one the fetch kind uses decides. A failing
// fetch must give the exact too-large text, no body and an empty directory, hidden files included,
// and must leave the fetcher able to read a 100-byte page afterwards.
TEST_P(BoundedAnswers, BodyBeyondTheLimitFailsWithItsTextAndLeavesNothing)
{
    const SizeCase &c = GetParam();
    FetcherSettings settings = viaSite();
    settings.pageLimitBytes = settings.fileLimitBytes = c.limit;
    PageFetcher fetcher(settings);
    TempDir dir;
    const QString path = dir.filePath(u"picture.jpg"_s);
    const QString address = u"http://www.1688.com"_s + c.address;
    // DownloadFile writes the body to path, while FetchPage keeps it in result.body, which is why
    // the success check below measures one or the other.
    const FetchResult result = c.download ? fetcher.DownloadFile(address, path) : fetcher.FetchPage(address);

    EXPECT_EQ(result.ok, c.ok) << result.errorText.toStdString();
    if (c.ok) {
        EXPECT_TRUE(result.errorText.isEmpty());
        if (c.download)
            EXPECT_LE(QFile(path).size(), c.limit);
        else
            EXPECT_LE(result.body.size(), c.limit);
        return;
    }
    // The expected text is built from the limit, so it names the same number the fetch used: a
    // page at limit 100000 fails with pageTooLargeText(100000).
    EXPECT_EQ(result.errorText, c.download ? fileTooLargeText(c.limit) : pageTooLargeText(c.limit));
    EXPECT_TRUE(result.body.isEmpty());
    // A download that went over leaves neither the file nor its temporary file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    // The client goes on working.
    EXPECT_TRUE(fetcher.FetchPage(u"http://www.1688.com/_gen/page?size=100"_s).ok);
}

// Limits are compared with decoded sizes. Each at-limit and one-over pair shows that exactly limit
// bytes pass and limit+1 fail (100000 against 100001, 50000 against 50001). The gzip-bomb address,
// asked for with mb=64, must fail against 16 MiB for pages (16 << 20 = 16777216 bytes) and 32 MiB
// for pictures. The small gzip page fits within 100 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fetcher, BoundedAnswers,
    testing::Values(SizeCase{"pageAtTheLimit", false, u"/_gen/page?size=100000"_s, 100000, true},
                    SizeCase{"pageOneByteOver", false, u"/_gen/page?size=100001"_s, 100000, false},
                    SizeCase{"gzipBombPage", false, u"/_hostile/gzip-bomb?mb=64"_s, qint64(16) << 20, false},
                    SizeCase{"smallGzipPage", false, u"/_hostile/encoded?as=gzip"_s, 100, true},
                    SizeCase{"pictureAtTheLimit", true, u"/_gen/picture?size=50000"_s, 50000, true},
                    SizeCase{"pictureOneByteOver", true, u"/_gen/picture?size=50001"_s, 50000, false},
                    SizeCase{"gzipBombPicture", true, u"/_hostile/gzip-bomb?mb=64"_s, qint64(32) << 20, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// --- Content encodings ----------------------------------------------------------------------------------------------

struct EncodingCase
{
    const char *name;
    QString as;
    // Empty means the page must be read; otherwise it holds the exact error text expected, naming
    // the encoding as the server sent it.
    QString error; // empty: the page is read
};

class ContentEncodings : public SiteTest, public testing::WithParamInterface<EncodingCase>
{
};

// Checks both sides: the fetcher's request must ask for gzip alone, and only an answer in gzip
// applied once is decoded, any other value failing with an empty body.
TEST_P(ContentEncodings, OnlyGzipOnceIsAskedForAndTaken)
{
    const EncodingCase &c = GetParam();
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/_hostile/encoded?as="_s + c.as);
    // valid must be true, so the site did record a request at that address before its headers are
    // read.
    const SiteRequest request = site().lastRequest(u"www.1688.com/_hostile/encoded"_s);
    ASSERT_TRUE(request.valid);
    EXPECT_EQ(request.headers.value(u"accept-encoding"_s), u"gzip"_s);
    if (c.error.isEmpty()) {
        ASSERT_TRUE(result.ok) << result.errorText.toStdString();
        EXPECT_TRUE(result.text().contains(u"编码过的页面"_s));
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorText, c.error);
        EXPECT_TRUE(result.body.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fetcher, ContentEncodings,
                         testing::Values(EncodingCase{"gzip", u"gzip"_s, {}},
                                         EncodingCase{"deflate", u"deflate"_s, u"不支持的内容编码：deflate"_s},
                                         EncodingCase{"brotli", u"br"_s, u"不支持的内容编码：br"_s},
                                         EncodingCase{"gzipTwice", u"gzip%2Cgzip"_s,
                                                      u"不支持的内容编码：gzip, gzip"_s}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// --- Redirects ------------------------------------------------------------------------------------------------------

class Redirects : public SiteTest
{
};

// The loop address redirects to itself, so the server counts the first request plus one per
// followed hop, 1 + MaxRedirects in all, after which the fetch stops with the redirect-limit text.
// Downloads keep the same limit and must leave no file at path.
TEST_F(Redirects, SelfRedirectEndsAfterTheLimitForPagesAndFiles)
{
    PageFetcher fetcher(viaSite());
    const FetchResult page = fetcher.FetchPage(u"http://www.1688.com/_hostile/loop"_s);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.errorText, redirectLimitText());
    EXPECT_EQ(site().count(u"www.1688.com/_hostile/loop"_s), 1 + MaxRedirects);

    TempDir dir;
    const QString path = dir.filePath(u"loop.jpg"_s);
    const FetchResult file = fetcher.DownloadFile(u"http://img.1688.com/_hostile/loop"_s, path);
    EXPECT_EQ(file.errorText, redirectLimitText());
    EXPECT_EQ(site().count(u"img.1688.com/_hostile/loop"_s), 1 + MaxRedirects);
    EXPECT_FALSE(QFile::exists(path));
}

// The downloaded file must hold only the final picture: exactly 500 bytes starting with FF D8, the
// JPEG start marker, so nothing of the redirect answer is written ahead of it.
TEST_F(Redirects, RedirectBodiesNeverReachTheDownloadedFile)
{
    PageFetcher fetcher(viaSite());
    TempDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    const FetchResult result = fetcher.DownloadFile(
        u"http://img.1688.com/_hostile/redirect?to=http%3A%2F%2Fimg.1688.com%2F_gen%2Fpicture%3Fsize%3D500"_s, path);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 500);
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
}

struct CookieHopCase
{
    const char *name;
    QString to;      // the redirect's target (the request starts at http://login.1688.com/_hostile/redirect)
    QString landing; // host/path where the chain ends
    // Whether the request that reached landing must carry a cookie header at all, not only the
    // same value.
    bool cookieArrives;
};

class CookieOnRedirects : public SiteTest, public testing::WithParamInterface<CookieHopCase>
{
};

// The first request to login must carry the header exactly as set. At the landing, the header may
// appear only when the chain ends on the host first requested: a sibling host under the same
// domain gets none, while a chain that leaves for another host and comes back gets it again.
TEST_P(CookieOnRedirects, CookieHeaderGoesOnlyToTheHostOfTheRequest)
{
    const CookieHopCase &c = GetParam();
    PageFetcher fetcher(viaSite());
    fetcher.setCookieHeader(u"session=secret;"_s);
    const FetchResult result = fetcher.FetchPage(u"http://login.1688.com/_hostile/redirect?to="_s +
                                                 QString::fromLatin1(QUrl::toPercentEncoding(c.to)));
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(site().lastRequest(u"login.1688.com/_hostile/redirect"_s).headers.value(u"cookie"_s),
              u"session=secret;"_s);
    const SiteRequest landed = site().lastRequest(c.landing);
    ASSERT_TRUE(landed.valid);
    EXPECT_EQ(landed.headers.contains(u"cookie"_s), c.cookieArrives) << landed.headers.value(u"cookie"_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fetcher, CookieOnRedirects,
    testing::Values(
        CookieHopCase{"sameHost", u"/_gen/echo"_s, u"login.1688.com/_gen/echo"_s, true},
        CookieHopCase{"otherHost", u"http://evil.example/_gen/echo"_s, u"evil.example/_gen/echo"_s, false},
        CookieHopCase{"siblingHost", u"http://www.1688.com/_gen/echo"_s, u"www.1688.com/_gen/echo"_s, false},
        CookieHopCase{"otherHostThenBack",
                      u"http://evil.example/_hostile/redirect?to=http%3A%2F%2Flogin.1688.com%2F_gen%2Fecho"_s,
                      u"login.1688.com/_gen/echo"_s, true}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(Redirects, CrossHostRedirectOfTheOtherHostGetsNoCookieEither)
{
    // The other host's own redirect, after the first one dropped the header: nothing is sent at any later step.
    PageFetcher fetcher(viaSite());
    fetcher.setCookieHeader(u"session=secret;"_s);
    const QString to = u"http://evil.example/_hostile/redirect?to=%2F_gen%2Fecho"_s;
    ASSERT_TRUE(fetcher
                    .FetchPage(u"http://login.1688.com/_hostile/redirect?to="_s +
                               QString::fromLatin1(QUrl::toPercentEncoding(to)))
                    .ok);
    // The relative target /_gen/echo resolves against the other host, so both of that host's
    // requests are checked for the header.
    EXPECT_FALSE(site().lastRequest(u"evil.example/_hostile/redirect"_s).headers.contains(u"cookie"_s));
    EXPECT_FALSE(site().lastRequest(u"evil.example/_gen/echo"_s).headers.contains(u"cookie"_s));
}

struct PostRedirectCase
{
    const char *name;
    int status;
    int echoes;       // requests that reach the target
    int resultStatus; // the status of the answer the post ends with
};

class PostRedirects : public SiteTest, public testing::WithParamInterface<PostRedirectCase>
{
};

// The query makes the redirect answer with the case's status. 301, 302 and 303 are followed as a
// GET without body, so the echo sees one request. 307 and 308 are not followed, so the post ends
// with that status as its result and the echo sees none.
TEST_P(PostRedirects, FormIsNeverPostedAgain)
{
    const PostRedirectCase &c = GetParam();
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.PostPage(u"http://login.1688.com/_hostile/redirect?to=%2F_gen%2Fecho&status="_s +
                                                    QString::number(c.status),
                                                "LoginId=member&Password=secret"_ba);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(result.status, c.resultStatus);
    EXPECT_EQ(site().count(u"login.1688.com/_gen/echo"_s), c.echoes);
    if (c.echoes > 0) {
        const SiteRequest followed = site().lastRequest(u"login.1688.com/_gen/echo"_s);
        EXPECT_EQ(followed.method, u"GET"_s);
        EXPECT_TRUE(followed.body.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fetcher, PostRedirects,
                         testing::Values(PostRedirectCase{"movedGoesOnAsGet", 301, 1, 200},
                                         PostRedirectCase{"foundGoesOnAsGet", 302, 1, 200},
                                         PostRedirectCase{"seeOtherGoesOnAsGet", 303, 1, 200},
                                         PostRedirectCase{"temporaryEndsThePost", 307, 0, 307},
                                         PostRedirectCase{"permanentEndsThePost", 308, 0, 308}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// MemberSignIn must succeed even though its post is kept at the 307. No request of any kind may
// reach the other host, and the redirect's last request must be the POST, showing the form was
// sent only there.
TEST_F(Redirects, SignInPostThatRedirectsKeepsTheLoginFieldsHome)
{
    FetcherSettings settings = viaSite();
    // The form page is read; its post is answered with a 307 to another host.
    settings.signinUrl =
        u"http://login.1688.com/_hostile/redirect?status=307&only=POST&to=http%3A%2F%2Fevil.example%2F"_s;
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.MemberSignIn(u"member"_s, u"secret"_s);
    EXPECT_TRUE(result.ok) << result.errorText.toStdString();
    // countMatching takes a regular expression, hence the escaped dots and the anchor at the start
    // of the URL.
    EXPECT_EQ(site().countMatching(u"^http://evil\\.example/"_s), 0);
    EXPECT_EQ(site().lastRequest(u"login.1688.com/_hostile/redirect"_s).method, u"POST"_s);
}

// The rule of each step, also for https, which the local site does not speak.
struct StepCase
{
    const char *name;
    // As the case names show, the braces give in order: the starting address, the current address,
    // the redirect target, the status, whether a post led here, whether cookies are being sent,
    // and the redirects already followed.
    RedirectRequest request;
    RedirectStep::Action action;
    bool asGet;
    bool sendCookies;
};

class RedirectSteps : public testing::TestWithParam<StepCase>
{
};

// nextRedirectStep judges one answer without any network. A refusal text must be present exactly
// when the action is Refuse, and asGet and sendCookies matter only when the step is followed.
TEST_P(RedirectSteps, FollowKeepOrRefuse)
{
    const StepCase &c = GetParam();
    const RedirectStep step = nextRedirectStep(c.request);
    EXPECT_EQ(step.action, c.action) << step.refusal.toStdString();
    EXPECT_EQ(step.refusal.isEmpty(), c.action != RedirectStep::Action::Refuse);
    if (c.action == RedirectStep::Action::Follow) {
        EXPECT_EQ(step.asGet, c.asGet);
        EXPECT_EQ(step.sendCookies, c.sendCookies);
    }
}

const QString LoginHttps = u"https://login.1688.com/member/signin.htm"_s;
using A = RedirectStep::Action;

// From https to http, a step is refused when cookies go along or a post led there, even on a host
// other than the starting one, and is followed without them. Cookies stay only on the same host,
// also from http up to https. A 303 after a post goes on as GET, while 307 and 308 keep the post's
// answer. MaxRedirects - 1 hops still follow and MaxRedirects refuse. A file scheme or a target
// without host is refused.
INSTANTIATE_TEST_SUITE_P(
    Fetcher, RedirectSteps,
    testing::Values(
        StepCase{"httpsToHttpWithCookiesRefused",
                 {LoginHttps, LoginHttps, u"http://login.1688.com/home"_s, 302, false, true, 0},
                 A::Refuse,
                 false,
                 false},
        StepCase{"httpsToHttpAfterPostRefused",
                 {LoginHttps, LoginHttps, u"http://login.1688.com/home"_s, 302, true, false, 0},
                 A::Refuse,
                 false,
                 false},
        StepCase{"httpsToHttpOfAnotherHostWithCookiesRefused",
                 {LoginHttps, u"https://cdn.example/x"_s, u"http://cdn.example/y"_s, 302, false, true, 1},
                 A::Refuse,
                 false,
                 false},
        StepCase{"httpsToHttpWithoutCredentialsFollowed",
                 {u"https://img.example/a.jpg"_s, u"https://img.example/a.jpg"_s, u"http://img.example/b.jpg"_s, 301,
                  false, false, 0},
                 A::Follow,
                 false,
                 false},
        StepCase{"httpToHttpsKeepsCookiesOnTheHost",
                 {u"http://login.1688.com/"_s, u"http://login.1688.com/"_s, LoginHttps, 301, false, true, 0},
                 A::Follow,
                 false,
                 true},
        StepCase{"httpsToHttpsOfAnotherHostDropsCookies",
                 {LoginHttps, LoginHttps, u"https://evil.example/"_s, 302, false, true, 0},
                 A::Follow,
                 false,
                 false},
        StepCase{"postSeeOtherGoesOnAsGet",
                 {LoginHttps, LoginHttps, u"https://login.1688.com/done"_s, 303, true, true, 0},
                 A::Follow,
                 true,
                 true},
        StepCase{"postTemporaryIsKept",
                 {LoginHttps, LoginHttps, u"https://evil.example/"_s, 307, true, true, 0},
                 A::Keep,
                 false,
                 false},
        StepCase{
            "postPermanentIsKept", {LoginHttps, LoginHttps, LoginHttps, 308, true, false, 0}, A::Keep, false, false},
        StepCase{"lastAllowedRedirect",
                 {u"http://a.example/"_s, u"http://a.example/"_s, u"http://a.example/"_s, 302, false, false,
                  MaxRedirects - 1},
                 A::Follow,
                 false,
                 false},
        StepCase{
            "oneTooMany",
            {u"http://a.example/"_s, u"http://a.example/"_s, u"http://a.example/"_s, 302, false, false, MaxRedirects},
            A::Refuse,
            false,
            false},
        StepCase{"fileScheme",
                 {u"http://a.example/"_s, u"http://a.example/"_s, u"file:///etc/passwd"_s, 302, false, false, 0},
                 A::Refuse,
                 false,
                 false},
        StepCase{"noHost",
                 {u"http://a.example/"_s, u"http://a.example/"_s, u"http:///x"_s, 302, false, false, 0},
                 A::Refuse,
                 false,
                 false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// --- Files from this machine or the local network ------------------------------------------------------------------

struct AddressCase
{
    QString host;
    bool isPrivate;
};

TEST(PrivateAddresses, HostsOfThisMachineAndLocalNetworksAreKnownInEveryWriting)
{
    const QList<AddressCase> cases{
        {u"127.0.0.1"_s, true},
        {u"127.1"_s, true},
        {u"2130706433"_s, true},
        {u"0x7f000001"_s, true},
        {u"0177.0.0.1"_s, true},
        {u"0.0.0.0"_s, true},
        {u"10.1.2.3"_s, true},
        {u"172.16.0.1"_s, true},
        {u"172.31.255.255"_s, true},
        {u"172.32.0.1"_s, false},
        {u"192.168.1.1"_s, true},
        {u"169.254.169.254"_s, true},
        {u"100.64.0.1"_s, true},
        {u"8.8.8.8"_s, false},
        {u"203.0.113.7"_s, false},
        {u"[::1]"_s, true},
        {u"::1"_s, true},
        {u"[::]"_s, true},
        {u"[fe80::1%25eth0]"_s, true},
        {u"[fd00::5]"_s, true},
        {u"[::ffff:127.0.0.1]"_s, true},
        {u"[::ffff:10.0.0.1]"_s, true},
        {u"[2001:db8::1]"_s, false},
        {u"[::ffff:8.8.8.8]"_s, false},
        {u"localhost"_s, true},
        {u"LOCALHOST."_s, true},
        {u"img.localhost"_s, true},
        {u"127.0.0.1."_s, true},
        {u"img.taobaocdn.com"_s, false},
        {u"localhost.example"_s, false},
        {QString(), false},
    };
    for (const AddressCase &c : cases)
        EXPECT_EQ(namesPrivateHost(c.host), c.isPrivate) << c.host.toStdString();
}

class PrivateFiles : public SiteTest
{
};

TEST_F(PrivateFiles, PictureAtThisMachineIsRefusedBeforeItIsRequested)
{
    PageFetcher fetcher(viaSite());
    TempDir dir;
    const QList<std::pair<QString, QString>> refused{
        {u"http://127.0.0.1/taobaocdn.com/a.jpg"_s, u"127.0.0.1"_s},
        {u"http://2130706433/taobaocdn.com/a.jpg"_s, u"127.0.0.1"_s},
        {u"http://localhost/taobaocdn.com/a.jpg"_s, u"localhost"_s},
    };
    for (const auto &[address, host] : refused) {
        const FetchResult result = fetcher.DownloadFile(address, dir.filePath(u"a.jpg"_s));
        EXPECT_FALSE(result.ok) << address.toStdString();
        EXPECT_EQ(result.errorText, privateAddressText(host)) << address.toStdString();
    }
    EXPECT_EQ(site().countMatching(u"taobaocdn\\.com/a\\.jpg"_s), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a.jpg"_s)));
}

// The first hop to the picture host is allowed; the refusal comes at the redirect target, which is
// checked before it is requested.
TEST_F(PrivateFiles, RedirectToThisMachineIsRefused)
{
    PageFetcher fetcher(viaSite());
    TempDir dir;
    const FetchResult result = fetcher.DownloadFile(
        u"http://img.1688.com/_hostile/redirect?to=http%3A%2F%2F127.0.0.1%2Ftaobaocdn.com%2Fa.jpg"_s,
        dir.filePath(u"a.jpg"_s));
    EXPECT_EQ(result.errorText, privateAddressText(u"127.0.0.1"_s));
    EXPECT_EQ(site().countMatching(u"taobaocdn\\.com/a\\.jpg"_s), 0);
}

// A page from a private address is read even by a strict fetcher, and with
// filesFromPrivateAddresses set the download goes through as well, so the site sees two requests:
// the page and the picture.
TEST_F(PrivateFiles, SettingAllowsThemAndPagesAreNeverRefused)
{
    TempDir dir;
    const QString address = u"http://127.0.0.1/taobaocdn.com/a.jpg"_s;
    PageFetcher strict(viaSite());
    EXPECT_TRUE(strict.FetchPage(address).ok);

    FetcherSettings settings = viaSite();
    settings.filesFromPrivateAddresses = true;
    PageFetcher allowing(settings);
    const FetchResult result = allowing.DownloadFile(address, dir.filePath(u"a.jpg"_s));
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"a.jpg"_s)));
    EXPECT_EQ(site().countMatching(u"taobaocdn\\.com/a\\.jpg"_s), 2);
}

// Whether a name resolves to a loopback address only.
bool resolvesToLoopback(const QString &name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (getaddrinfo(name.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool loopback = true;
    for (addrinfo *entry = found; entry; entry = entry->ai_next) {
        char text[64] = {};
        // NI_NUMERICHOST gives the dotted address rather than a name, which the 127. prefix test
        // needs.
        getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
        loopback = loopback && QString::fromLatin1(text).startsWith(u"127."_s);
    }
    freeaddrinfo(found);
    return loopback;
}

// The fetch goes out by the machine's own name, which the test first checks resolves to loopback
// only, skipping otherwise. The download must be refused by the resolved address and never reach
// the server, while a page fetch of the same address is read.
TEST_F(PrivateFiles, DirectDownloadIsJudgedByTheAddressItReaches)
{
    // A name that says nothing of where it points: the machine's own name, where it resolves to loopback.
    char hostName[256] = {};
    gethostname(hostName, sizeof hostName - 1);
    const QString name = QString::fromLatin1(hostName);
    if (name.isEmpty() || name.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || !resolvesToLoopback(name))
        GTEST_SKIP() << "the machine's name does not resolve to a loopback address";
    FetcherSettings settings = viaSite();
    // With no proxy the fetcher connects to the resolved address itself, which is what the check
    // judges.
    settings.useProxy = 0;
    PageFetcher fetcher(settings);
    TempDir dir;
    const QString address = u"http://%1:%2/_gen/picture?size=100"_s.arg(name).arg(site().proxyPort());
    const FetchResult result = fetcher.DownloadFile(address, dir.filePath(u"a.jpg"_s));
    EXPECT_FALSE(result.ok);
    // Only the start is compared, since the rest of the resolved address after 127. depends on the
    // machine.
    EXPECT_TRUE(result.errorText.startsWith(privateAddressText(u"127."_s))) << result.errorText.toStdString();
    EXPECT_EQ(site().countMatching(u"_gen/picture"_s), 0);
    // A page from the same server is read.
    EXPECT_TRUE(fetcher.FetchPage(address).ok);
}

} // namespace
