/*
 * Measures fetching 50 KB pages three ways: from a local site run as a Python child process, from
 * a minimal HTTP responder running in this process, and with a bare libcurl handle against that
 * same responder, so the last two differ only by the fetcher's own work. The site and the
 * responder are function-local statics, built on first use and kept until the process exits. The
 * fetcher reaches both as an HTTP proxy on loopback, so request URLs naming a remote host are
 * answered locally.
 */
#include "web/pagefetcher.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageBytes = 50 * 1024;

// The local site (tests/site/server.py), started once for the whole run.
class Site final
{
public:
    Site()
    {
        // An environment variable can point at the site folder; otherwise it is found relative to
        // this source file's path as compiled.
        QString dir = qEnvironmentVariable("RUOSHAN_SITE_DIR");
        if (dir.isEmpty())
            dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + u"/../tests/site"_s;
        // Port 0 lets the server pick a free port, which it reports as its first line on standard
        // output; the destructor closes standard input, waits up to 5 s and then kills the
        // process.
        m_process.start(u"python3"_s, {dir + u"/server.py"_s, u"--port"_s, u"0"_s, u"--watch-stdin"_s});
        m_process.waitForStarted(10000);
        const QDeadlineTimer deadline(15000);
        // Polls in 100 ms steps until a whole line is ready, 15 s pass, or the process stops; if
        // no line ever arrives, toInt() yields 0 and the fetch benchmark skips with an error.
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~Site()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

Site &site()
{
    static Site instance;
    return instance;
}

// A minimal keep-alive responder in this process that answers every request with the same 50 KB page, so that
// what is measured is the client side alone.
class FixedResponder final
{
public:
    FixedResponder()
    {
        std::string body(PageBytes, 'x');
        m_answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body;
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // sin_port stays 0 from the zero initialisation, so the kernel picks a free port, which
        // getsockname reads back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 64);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The detached thread captures this; that is sound only because the one instance is a
        // static living until exit.
        std::thread([this] { acceptLoop(); }).detach();
    }
    int port() const { return m_port; }

private:
    void acceptLoop()
    {
        for (;;) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::thread([this, connection] { serve(connection); }).detach();
        }
    }
    void serve(int connection)
    {
        // Disabling Nagle stops small writes from being held back waiting for acknowledgements,
        // which would add latency to every request.
        const int one = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string pending;
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(got));
            size_t end;
            // A request ends at its blank line and request bodies are not read; each complete
            // header block in the buffer gets one answer, so pipelined requests arriving together
            // are all answered.
            while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
                pending.erase(0, end + 4);
                // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of
                // raising SIGPIPE in the benchmark process.
                if (::send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL) < 0)
                    break;
            }
        }
        ::close(connection);
    }

    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
};

FixedResponder &responder()
{
    static FixedResponder instance;
    return instance;
}

rs::FetcherSettings viaProxy(int port)
{
    rs::FetcherSettings settings;
    settings.useProxy = 2;
    settings.proxyHost = u"127.0.0.1"_s;
    settings.proxyPort = QString::number(port);
    return settings;
}

// Pages of 50 KB from the local site, through its proxy interface; with Threads(n) every thread owns a fetcher.
void BM_FetchPageLocalSite(benchmark::State &state)
{
    // Forces the site to start once, before any of the threads builds a fetcher that needs its
    // port.
    static std::once_flag once;
    std::call_once(once, [] { site(); });
    rs::PageFetcher fetcher(viaProxy(site().port()));
    const QString address = u"http://www.1688.com/_gen/page?size="_s + QString::number(PageBytes);
    for (auto _ : state) {
        const rs::FetchResult result = fetcher.FetchPage(address);
        // A short body counts as a failure too, so a broken site cannot report fast but empty
        // fetches.
        if (!result.ok || result.body.size() != PageBytes) {
            state.SkipWithError("fetch failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * PageBytes);
}
// Real time is used because the time is spent waiting on sockets and another process, which CPU
// time would miss.
BENCHMARK(BM_FetchPageLocalSite)->Threads(1)->Threads(20)->UseRealTime()->MinTime(2.0);

// The same 50 KB page from the in-process responder: through the fetcher, and through a bare libcurl handle set
// up the same way. The difference is the fetcher's own cost per request.
void BM_FetchPageFixed(benchmark::State &state)
{
    rs::PageFetcher fetcher(viaProxy(responder().port()));
    const QString address = u"http://www.1688.com/page.htm"_s;
    for (auto _ : state) {
        const rs::FetchResult result = fetcher.FetchPage(address);
        benchmark::DoNotOptimize(result.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchPageFixed)->UseRealTime()->MinTime(1.0);

// libcurl treats a return value smaller than size * count as an error and aborts the transfer, so
// the full count is returned.
size_t appendTo(char *data, size_t size, size_t count, void *target)
{
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

void BM_BareCurlFixed(benchmark::State &state)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *curl = curl_easy_init();
    std::string body;
    const std::string proxy = "127.0.0.1:" + std::to_string(responder().port());
    curl_easy_setopt(curl, CURLOPT_URL, "http://www.1688.com/page.htm");
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        // The same easy handle is reused on every iteration, so libcurl can keep its connection to
        // the responder open between requests.
        body.clear();
        curl_easy_perform(curl);
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareCurlFixed)->UseRealTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
