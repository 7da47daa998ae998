#pragma once

#include "web/cookiestore.h"
#include "web/fetchersettings.h"
#include "web/proxysetting.h"
#include "web/systemproxy.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QIODevice;

namespace rs {

struct FetchTransfer;

// The outcome of one request. Failures come back as ok == false with a text; nothing is thrown.
struct FetchResult
{
    bool ok = false;
    QString errorText;
    int status = 0;         // HTTP status of the last answer, 0 when none arrived
    QByteArray body;        // the answer body of a page; empty on failure and for downloads
    QByteArray contentType; // Content-Type of the last answer
    QString finalUrl;       // the address after redirects

    // The body as text: UTF-8 when the answer says so in its charset, GBK otherwise.
    QString text() const;
};

// Fixed texts of the fetcher's failures.
QString pageTimeoutText();
QString fileTimeoutText();
QString stoppedText();
// Failures of answers that exceed the fetcher's limits, and of files refused for their address.
QString pageTooLargeText(qint64 limitBytes);
QString fileTooLargeText(qint64 limitBytes);
QString privateAddressText(const QString &address);

// One worker's HTTP client: one libcurl handle kept for the worker's life, so connections are reused. Not shared
// between threads. Every request is bound by a deadline that covers all its redirects.
class PageFetcher final
{
public:
    // `stop`, when given, is the run's stop flag: once it is set, a transfer in flight is aborted and every
    // request fails with stoppedText(). It must outlive the fetcher.
    explicit PageFetcher(const FetcherSettings &settings = {}, const std::atomic<bool> *stop = nullptr);
    ~PageFetcher();
    PageFetcher(const PageFetcher &) = delete;
    PageFetcher &operator=(const PageFetcher &) = delete;

    // Sets up the client: "Pragma: no-cache", bodies in identity or gzip, then ApplyProxy. The constructor calls
    // it; call it again after setSettings() for changed options to take effect.
    //
    // Every request follows its redirects (up to MaxRedirects, by the rules of nextRedirectStep) and fails once
    // its body passes the settings' limit for its kind, counted after decoding. A file is refused from a loopback,
    // link-local or private address unless the settings allow those.
    void PrepareClient();
    // Sets the proxy from the settings' useProxy choice. The system's proxy (choice 1) is asked for each address
    // as its request is sent.
    void ApplyProxy();
    // The proxy of the request sent last (before any, the one ApplyProxy set).
    const ProxyEndpoint &proxy() const { return m_proxy; }

    void setSettings(const FetcherSettings &settings) { m_settings = settings; }
    const FetcherSettings &settings() const { return m_settings; }
    void setTimeoutSlot(int slot, int seconds);

    // GET of a page, bound by the deadline of `timeoutSlot`.
    FetchResult FetchPage(const QString &address, int timeoutSlot = 0);
    // Sends the GET of a page and returns without waiting; takeStartedPage() gives the answer, bound by the
    // deadline of `timeoutSlot` counted from that call. A request made in between first completes the started
    // one and keeps its answer for takeStartedPage(). Starting another page drops the one started before.
    void startPage(const QString &address, int timeoutSlot = 0);
    bool hasStartedPage() const { return m_started.has_value(); }
    FetchResult takeStartedPage();
    // POST of `form`, sent as it is with the content type application/x-www-form-urlencoded.
    FetchResult PostPage(const QString &address, const QByteArray &form, int timeoutSlot = 0);
    // GET of a file into `path`, bound by the picture deadline. The body goes to a temporary file beside `path`
    // that replaces `path` only when the transfer completed; a failed transfer leaves `path` as it was.
    FetchResult DownloadFile(const QString &address, const QString &path);
    // GET of a file into `file`, open for writing, bound by the picture deadline; `fileName` names it in a failure
    // to write. What becomes of the file, also after a failed transfer, is the caller's.
    FetchResult DownloadFile(const QString &address, QIODevice &file, const QString &fileName);

    // While on, every Set-Cookie header received is merged into the cookie store.
    void CaptureCookies(bool on) { m_captureCookies = on; }
    CookieStore &cookieStore() { return m_cookies; }
    const CookieStore &cookieStore() const { return m_cookies; }
    // The Cookie header sent with every request; empty sends none.
    void setCookieHeader(const QString &header) { m_cookieHeader = header.toUtf8(); }
    QString cookieHeader() const { return QString::fromUtf8(m_cookieHeader); }

    // Member sign-in with the settings' account at the settings' sign-in address: reads the form page, posts the
    // account, and ends with the cookies of both answers in the cookie header.
    FetchResult MemberSignIn(int timeoutSlot = 0);
    FetchResult MemberSignIn(const QString &loginId, const QString &password, int timeoutSlot = 0);

    // One GET that does not follow redirects, for the connectivity test.
    FetchResult probe(const QString &address, int timeoutSeconds);

private:
    enum class Kind { Page, File };
    FetchResult perform(Kind kind, const QString &address, const QByteArray *form, int deadlineSeconds,
                        bool followRedirects = true, QIODevice *file = nullptr, const QString &fileName = {});
    // Sends one request of the request begun last (the first, or a redirect's); the failure when it cannot be sent.
    QString send(const QString &address, const QByteArray *form, bool withCookies);
    // Sends a request; a request that cannot be sent comes back as its failure.
    std::optional<FetchResult> begin(Kind kind, const QString &address, const QByteArray *form, int deadlineSeconds,
                                     bool followRedirects, QIODevice *file, const QString &fileName);
    // Waits for the request begun last, at most `deadlineSeconds` from now.
    FetchResult complete(int deadlineSeconds);
    struct TransferWait;
    TransferWait waitForTransfer(std::chrono::steady_clock::time_point deadline);
    // Takes the request off the multi handle, fills the answer's status, address and content type; gives
    // libcurl's code of the transfer.
    int detachTransfer(FetchResult &result);
    // The failure of the request as the caller sees it; empty when it succeeded.
    QString failureText(const TransferWait &wait, int curlCode, int status) const;
    int slotSeconds(int timeoutSlot) const;
    // Puts m_proxy on the handle.
    void setCurlProxy();
    bool stopRequested() const;

    // The request on the handle.
    struct Current
    {
        Kind kind = Kind::Page;
        bool posted = false;
        QIODevice *file = nullptr;
        QString fileName;
        int step = 0;      // the libcurl code of its first step
        int running = 0;   // transfers still running after it
        QString origin;    // the address first requested
        QString address;   // the address requested last (after redirects)
        int redirects = 0; // followed so far
    };
    struct StartedPage
    {
        int deadlineSeconds = 0;
        std::optional<FetchResult> answer; // set once it is known: refused at once, or completed for another request
    };

    FetcherSettings m_settings;
    const std::atomic<bool> *m_stop = nullptr;
    ProxyEndpoint m_proxy;
    SystemProxies m_systemProxies;
    CookieStore m_cookies;
    bool m_captureCookies = false;
    QByteArray m_cookieHeader;

    Current m_current;
    std::optional<StartedPage> m_started;

    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::unique_ptr<FetchTransfer> m_transfer;
};

} // namespace rs
