#include "sitetest.h"

#include "support/tempdir.h"
#include "web/pagefetcher.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <thread>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

class FetchPageTest : public SiteTest
{
};

TEST_F(FetchPageTest, ReadsGbkPageThroughProxyWithNoCache)
{
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.text().contains(u"本地样品站"_s));
    EXPECT_TRUE(result.errorText.isEmpty());

    const SiteRequest request = site().lastRequest(u"www.1688.com/"_s);
    ASSERT_TRUE(request.valid);
    EXPECT_TRUE(request.proxied);
    EXPECT_EQ(request.method, u"GET"_s);
    EXPECT_EQ(request.headers.value(u"pragma"_s), u"no-cache"_s);
    EXPECT_FALSE(request.headers.contains(u"cookie"_s));
}

TEST_F(FetchPageTest, DecodesUtf8AnswerByItsCharset)
{
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/sample.json"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_TRUE(result.text().contains(u"统一码样品"_s));
}

TEST_F(FetchPageTest, ReusesOneConnectionForManyRequests)
{
    PageFetcher fetcher(viaSite());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(fetcher.FetchPage(u"http://www.1688.com/_gen/page?size=2000"_s).ok);
    EXPECT_EQ(site().count(u"www.1688.com/_gen/page"_s), 5);
    // The site saw all five on one connection.
    EXPECT_EQ(site().connectionsMatching(u"/_gen/page"_s), 1);
}

TEST_F(FetchPageTest, ClientsOnManyThreadsWorkIndependently)
{
    constexpr int Threads = 12;
    constexpr int PagesEach = 5;
    site().addFault({.match = u"size=13"_s, .status = 404});
    std::atomic<int> succeeded = 0;
    std::atomic<int> failedAsExpected = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            PageFetcher fetcher(viaSite());
            fetcher.setCookieHeader(u"worker="_s + QString::number(t) + u';');
            for (int i = 0; i < PagesEach; ++i) {
                const int size = 10 + t;
                const FetchResult result =
                    fetcher.FetchPage(u"http://www.1688.com/_gen/page?size="_s + QString::number(size));
                if (result.ok && result.body.size() == size)
                    ++succeeded;
                else if (size == 13 && result.errorText == u"Not Found ErrorCode:404"_s)
                    ++failedAsExpected;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(succeeded, (Threads - 1) * PagesEach);
    EXPECT_EQ(failedAsExpected, PagesEach);
    EXPECT_EQ(site().count(u"www.1688.com/_gen/page"_s), Threads * PagesEach);
    // Each request arrived with the cookie of the thread that sent it (its page size tells the thread).
    const auto cookies = site().cookiesMatching(u"/_gen/page"_s);
    EXPECT_EQ(cookies.size(), Threads * PagesEach);
    static const QRegularExpression sizeParameter(u"size=(\\d+)"_s);
    for (const auto &[address, cookie] : cookies) {
        const int thread = sizeParameter.match(address).captured(1).toInt() - 10;
        EXPECT_EQ(cookie, u"worker="_s + QString::number(thread) + u';') << address.toStdString();
    }
}

struct StatusCase
{
    const char *name;
    int status;
    QString reason;
    bool ok;
    QString errorText;
};

class StatusRules : public SiteTest, public testing::WithParamInterface<StatusCase>
{
};

TEST_P(StatusRules, FailsAbove399ExceptThree)
{
    const StatusCase &c = GetParam();
    site().addFault({.match = u"/status-page"_s, .status = c.status, .reason = c.reason, .body = u"answer body"_s});
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/status-page"_s);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errorText, c.errorText);
    EXPECT_EQ(result.body, c.ok ? "answer body"_ba : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusRules,
    testing::Values(StatusCase{"notFoundWithServersReason", 404, u"Page Gone Elsewhere"_s, false,
                               u"Page Gone Elsewhere ErrorCode:404"_s},
                    StatusCase{"serverError", 500, QString(), false, u"Internal Server Error ErrorCode:500"_s},
                    StatusCase{"badRequest", 400, QString(), false, u"Bad Request ErrorCode:400"_s},
                    StatusCase{"unauthorizedIsSuccess", 401, QString(), true, QString()},
                    StatusCase{"proxyAuthIsSuccess", 407, QString(), true, QString()},
                    StatusCase{"notImplementedIsSuccess", 501, QString(), true, QString()},
                    StatusCase{"badGateway", 502, QString(), false, u"Bad Gateway ErrorCode:502"_s},
                    StatusCase{"justBelowLimit", 399, u"Odd"_s, true, QString()}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class DeadlineTest : public SiteTest
{
};

TEST_F(DeadlineTest, FollowsLongRedirectChains)
{
    PageFetcher fetcher(viaSite());
    // Ten redirects, the most a request follows.
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/_gen/redirect?left=10"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_TRUE(result.text().contains(u"跳转结束"_s));
    EXPECT_EQ(result.finalUrl, u"http://www.1688.com/_gen/redirect?left=0&delay_ms=0"_s);
    EXPECT_EQ(site().count(u"www.1688.com/_gen/redirect"_s), 11);
}

TEST_F(DeadlineTest, CoversTheWholeRedirectChain)
{
    // Each hop alone is well inside the deadline; the chain is not.
    FetcherSettings settings = viaSite();
    settings.timeoutSlots[1] = 1;
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/_gen/redirect?left=8&delay_ms=300"_s, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, pageTimeoutText());
    EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(DeadlineTest, ZeroDeadlineFailsWithoutSending)
{
    FetcherSettings settings = viaSite();
    settings.timeoutSlots[0] = 0;
    PageFetcher fetcher(settings);
    const FetchResult page = fetcher.FetchPage(u"http://www.1688.com/"_s);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.errorText, pageTimeoutText());
    const FetchResult post = fetcher.PostPage(u"http://www.1688.com/"_s, "a=1"_ba);
    EXPECT_EQ(post.errorText, pageTimeoutText());
    EXPECT_EQ(site().count(u"www.1688.com/"_s), 0);
}

TEST_F(DeadlineTest, SlowAnswerTimesOut)
{
    site().addFault({.match = u"/slow"_s, .kind = u"delay"_s, .delayMs = 3000});
    FetcherSettings settings = viaSite();
    settings.timeoutSlots[0] = 1;
    PageFetcher fetcher(settings);
    EXPECT_EQ(fetcher.FetchPage(u"http://www.1688.com/slow"_s).errorText, pageTimeoutText());
    // The same client goes on working afterwards.
    EXPECT_TRUE(fetcher.FetchPage(u"http://www.1688.com/"_s).ok);
}

class StartedPageTest : public SiteTest
{
};

TEST_F(StartedPageTest, AnswerIsTakenLaterWithItsOwnDeadlineFromTheTake)
{
    FetcherSettings settings = viaSite();
    settings.timeoutSlots[1] = 1;
    PageFetcher fetcher(settings);
    fetcher.startPage(u"http://www.1688.com/_gen/page?size=3000"_s, 1);
    EXPECT_TRUE(fetcher.hasStartedPage());
    // Longer than the deadline passes before the answer is taken (a paused run): the deadline starts at the take.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    const FetchResult result = fetcher.takeStartedPage();
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(result.body.size(), 3000);
    EXPECT_FALSE(fetcher.hasStartedPage());
    EXPECT_EQ(site().count(u"www.1688.com/_gen/page"_s), 1);

    const FetchResult none = fetcher.takeStartedPage();
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.errorText.isEmpty());
}

TEST_F(StartedPageTest, RequestMadeMeanwhileKeepsTheStartedAnswer)
{
    PageFetcher fetcher(viaSite());
    fetcher.startPage(u"http://www.1688.com/_gen/page?size=1000"_s);
    const FetchResult other = fetcher.FetchPage(u"http://www.1688.com/_gen/page?size=2000"_s);
    ASSERT_TRUE(other.ok) << other.errorText.toStdString();
    EXPECT_EQ(other.body.size(), 2000);
    const FetchResult started = fetcher.takeStartedPage();
    ASSERT_TRUE(started.ok) << started.errorText.toStdString();
    EXPECT_EQ(started.body.size(), 1000);
    EXPECT_EQ(site().count(u"www.1688.com/_gen/page"_s), 2);
}

TEST_F(StartedPageTest, FailuresComeWithTheTake)
{
    site().addFault({.match = u"/held"_s, .kind = u"delay"_s, .delayMs = 3000});
    site().addFault({.match = u"/gone"_s, .status = 404});
    FetcherSettings settings = viaSite();
    settings.timeoutSlots[1] = 1;
    std::atomic<bool> stop = false;
    PageFetcher fetcher(settings, &stop);

    fetcher.startPage(u"http://www.1688.com/gone"_s);
    EXPECT_EQ(fetcher.takeStartedPage().errorText, u"Not Found ErrorCode:404"_s);
    fetcher.startPage(u"http://www.1688.com/held"_s, 1);
    EXPECT_EQ(fetcher.takeStartedPage().errorText, pageTimeoutText());
    fetcher.startPage(u"http://www.1688.com/held"_s);
    stop = true;
    EXPECT_EQ(fetcher.takeStartedPage().errorText, stoppedText());
    // A stopped run starts nothing.
    fetcher.startPage(u"http://www.1688.com/"_s);
    EXPECT_EQ(fetcher.takeStartedPage().errorText, stoppedText());
    EXPECT_EQ(site().count(u"www.1688.com/"_s), 0);
}

// The answer of the held request would come after ten minutes, far beyond the test's time-out: a fetcher that
// waited for it on its way out would never let the test end.
TEST_F(StartedPageTest, FetcherEndsWithAPageNeverTaken)
{
    site().addFault({.match = u"/held"_s, .kind = u"delay"_s, .delayMs = 600000});
    std::atomic<bool> stop = false;
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        auto fetcher = std::make_unique<PageFetcher>(viaSite(), &stop);
        // On the connection this leaves open, the started request goes out at once; the site holds its answer.
        ASSERT_TRUE(fetcher->FetchPage(u"http://www.1688.com/"_s).ok);
        fetcher->startPage(u"http://www.1688.com/held"_s);
        for (int i = 0; i < 200 && site().count(u"www.1688.com/held"_s) < (stopped ? 2 : 1); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = stopped;
        fetcher.reset();
        // A new fetcher works at once.
        PageFetcher next(viaSite());
        const FetchResult after = next.FetchPage(u"http://www.1688.com/"_s);
        EXPECT_TRUE(after.ok) << after.errorText.toStdString();
    }
}

class TransportFaults : public SiteTest
{
};

TEST_F(TransportFaults, ResetAndCutBodyFailWithClientText)
{
    site().addFault({.match = u"/reset"_s, .kind = u"reset"_s});
    site().addFault({.match = u"/_gen/page"_s, .kind = u"cut"_s});
    PageFetcher fetcher(viaSite());
    for (const QString &address : {u"http://www.1688.com/reset"_s, u"http://www.1688.com/_gen/page?size=4000"_s}) {
        const FetchResult result = fetcher.FetchPage(address);
        EXPECT_FALSE(result.ok) << address.toStdString();
        EXPECT_FALSE(result.errorText.isEmpty());
        EXPECT_NE(result.errorText, pageTimeoutText());
        EXPECT_TRUE(result.body.isEmpty());
    }
}

TEST_F(TransportFaults, ShareOfRequestsFollowsTheSeed)
{
    site().addFault({.match = u"/_gen/page"_s, .share = 0.5, .seed = 7, .status = 503});
    PageFetcher fetcher(viaSite());
    QList<bool> first;
    for (int i = 0; i < 20; ++i)
        first.append(fetcher.FetchPage(u"http://www.1688.com/_gen/page?size=10"_s).ok);
    site().reset();
    site().addFault({.match = u"/_gen/page"_s, .share = 0.5, .seed = 7, .status = 503});
    QList<bool> second;
    for (int i = 0; i < 20; ++i)
        second.append(fetcher.FetchPage(u"http://www.1688.com/_gen/page?size=10"_s).ok);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.contains(true));
    EXPECT_TRUE(first.contains(false));
}

TEST_F(TransportFaults, UnreachableProxyGivesClientText)
{
    FetcherSettings settings = viaSite();
    settings.proxyPort = u"1"_s;
    PageFetcher fetcher(settings);
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_EQ(result.status, 0);
}

TEST_F(TransportFaults, OnlyWebAddressesAreRead)
{
    PageFetcher fetcher(viaSite());
    const FetchResult result = fetcher.FetchPage(u"file:///etc/hostname"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
}

class StopTest : public SiteTest
{
};

TEST_F(StopTest, StopAbortsTransferInFlight)
{
    // Without the abort the answer would arrive after three seconds and the fetch would succeed.
    site().addFault({.match = u"/held"_s, .kind = u"delay"_s, .delayMs = 3000});
    std::atomic<bool> stop = false;
    PageFetcher fetcher(viaSite(), &stop);
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    const FetchResult result = fetcher.FetchPage(u"http://www.1688.com/held"_s);
    stopper.join();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, stoppedText());
}

TEST_F(StopTest, StopAbortsSlowBodyAndDownload)
{
    site().addFault({.match = u"/_gen/picture"_s, .kind = u"slow"_s, .delayMs = 100, .chunkBytes = 100});
    std::atomic<bool> stop = false;
    PageFetcher fetcher(viaSite(), &stop);
    TempDir dir;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const FetchResult result =
        fetcher.DownloadFile(u"http://img.1688.com/_gen/picture?size=5000"_s, dir.filePath(u"a.jpg"_s));
    stopper.join();
    EXPECT_EQ(result.errorText, stoppedText());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a.jpg"_s)));
}

TEST_F(StopTest, StoppedRunSendsNothing)
{
    std::atomic<bool> stop = true;
    PageFetcher fetcher(viaSite(), &stop);
    EXPECT_EQ(fetcher.FetchPage(u"http://www.1688.com/"_s).errorText, stoppedText());
    EXPECT_EQ(site().count(u"www.1688.com/"_s), 0);
}

class PostTest : public SiteTest
{
};

TEST_F(PostTest, SendsFormUnchangedWithFormContentTypeAndCookieHeader)
{
    PageFetcher fetcher(viaSite());
    fetcher.setCookieHeader(u"a=1;b=2;"_s);
    const QByteArray form = "q=%D6%D0&x=a+b&long="_ba + QByteArray(3000, 'z');
    const FetchResult result = fetcher.PostPage(u"http://offer.1688.com/_gen/echo"_s, form);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    const SiteRequest request = site().lastRequest(u"offer.1688.com/_gen/echo"_s);
    ASSERT_TRUE(request.valid);
    EXPECT_EQ(request.method, u"POST"_s);
    EXPECT_EQ(request.body, form);
    EXPECT_EQ(request.headers.value(u"content-type"_s), u"application/x-www-form-urlencoded"_s);
    EXPECT_EQ(request.headers.value(u"cookie"_s), u"a=1;b=2;"_s);
    EXPECT_EQ(request.headers.value(u"pragma"_s), u"no-cache"_s);
    EXPECT_FALSE(request.headers.contains(u"expect"_s));

    // The next request on the same client is a GET without a form.
    ASSERT_TRUE(fetcher.FetchPage(u"http://offer.1688.com/_gen/echo"_s).ok);
    const SiteRequest next = site().lastRequest(u"offer.1688.com/_gen/echo"_s);
    EXPECT_EQ(next.method, u"GET"_s);
    EXPECT_TRUE(next.body.isEmpty());
    EXPECT_FALSE(next.headers.contains(u"content-type"_s));
}

class CookieCapture : public SiteTest
{
};

TEST_F(CookieCapture, MergesHeadersOnlyWhileOn)
{
    PageFetcher fetcher(viaSite());
    const QString address = u"http://www.1688.com/_gen/cookies?c=a%3D1%3B+Path%3D%2F&c=a%3D2&c=b%3D3"_s;
    ASSERT_TRUE(fetcher.FetchPage(address).ok);
    EXPECT_TRUE(fetcher.cookieStore().lines().isEmpty());

    fetcher.CaptureCookies(true);
    ASSERT_TRUE(fetcher.FetchPage(address).ok);
    fetcher.CaptureCookies(false);
    EXPECT_EQ(fetcher.cookieStore().lines(), QStringList({u"a=1"_s, u"b=3"_s}));
    EXPECT_EQ(fetcher.cookieStore().header(), u"a=1;b=3;"_s);
    // Capture alone does not change what is sent.
    EXPECT_TRUE(fetcher.cookieHeader().isEmpty());
}

TEST_F(CookieCapture, TakesCookiesOfRedirectAnswers)
{
    // The redirect answer sets a cookie, the page it leads to sets two more.
    PageFetcher fetcher(viaSite());
    fetcher.CaptureCookies(true);
    const FetchResult result = fetcher.FetchPage(
        u"http://www.1688.com/_gen/cookies?c=first%3D1&to=%2F_gen%2Fcookies%3Fc%3Dfirst%253D2%26c%3Dsecond%253D3"_s);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(fetcher.cookieStore().header(), u"first=1;second=3;"_s);
}

} // namespace
