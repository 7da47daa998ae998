/*
 * Tests a connection by probing the test page once through a PageFetcher built from the given
 * settings. It turns the answer into a ConnectivityResult with the fixed success or failure text.
 */
#include "web/connectivity.h"

#include "web/pagefetcher.h"

using namespace Qt::StringLiterals;

namespace rs {

QString connectivityTestingText()
{
    return u"正在测试网络连接..."_s;
}

QString connectivitySuccessText()
{
    return u"网络连接成功，软件可以正常使用！"_s;
}

QString connectivityFailureText()
{
    return u"网络连接失败，请尝试使用其它方式！"_s;
}

ConnectivityResult TestConnectivity(const FetcherSettings &access, int timeoutSeconds, const std::atomic<bool> *stop)
{
    PageFetcher fetcher(access, stop);
    const FetchResult answer = fetcher.probe(access.testPage, timeoutSeconds);
    ConnectivityResult result;
    result.status = answer.status;
    // Only 200 and 302 count as connected. For example, a 404 gives ok false with errorText "HTTP
    // 404", while a failed transfer passes on the fetcher's own error text.
    result.ok = answer.ok && (answer.status == 200 || answer.status == 302);
    result.message = result.ok ? connectivitySuccessText() : connectivityFailureText();
    if (!result.ok)
        result.errorText = answer.ok ? u"HTTP "_s + QString::number(answer.status) : answer.errorText;
    return result;
}

} // namespace rs
