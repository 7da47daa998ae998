#include "web/pagefetcher.h"

#include "foundation/text/gbk.h"
#include "web/privateaddress.h"
#include "web/redirectrule.h"

#include <QSaveFile>

#include <curl/curl.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// How long one wait for network events may last before the stop flag is looked at again.
constexpr int PollMs = 50;

// A product page (40 to 60 KB) arrives in one or two reads instead of four.
constexpr long ReceiveBufferBytes = 64 * 1024;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(QByteArrayView line, QByteArrayView prefix)
{
    return line.size() >= prefix.size() && line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

} // namespace

QString pageTimeoutText()
{
    return u"读取页面超出设定时间，请根据实际情况调整超时时间！"_s;
}

QString fileTimeoutText()
{
    return u"下载文件超出设定时间，请检查文件是否有效，可根据实际情况调整超时时间！"_s;
}

QString stoppedText()
{
    return u"任务已停止，传输已中断"_s;
}

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes % (1 << 20) == 0)
        return QString::number(bytes >> 20) + u" MB"_s;
    return QString::number(bytes) + u" 字节"_s;
}

} // namespace

QString pageTooLargeText(qint64 limitBytes)
{
    return u"页面超过 %1，已停止读取"_s.arg(sizeText(limitBytes));
}

QString fileTooLargeText(qint64 limitBytes)
{
    return u"文件超过 %1，已停止下载"_s.arg(sizeText(limitBytes));
}

QString privateAddressText(const QString &address)
{
    return u"拒绝从本机或局域网地址下载文件：%1"_s.arg(address);
}

QString FetchResult::text() const
{
    const QByteArray type = contentType.toLower();
    if (type.contains("charset=utf-8") || type.contains("charset=utf8"))
        return QString::fromUtf8(body);
    return fromGbk(body);
}

// The state of the request in flight, reached from libcurl's callbacks.
struct FetchTransfer
{
    CURL *easy = nullptr;
    const std::atomic<bool> *stop = nullptr;
    CookieStore *cookies = nullptr;
    const bool *captureCookies = nullptr;
    QByteArray body;
    QIODevice *file = nullptr;
    bool writeFailed = false;
    bool stopSeen = false;
    QByteArray reason;
    QByteArray contentType;

    // Redirects are followed by the fetcher: the body of one that is followed is not kept.
    bool followRedirects = false;
    int answerStatus = 0;
    bool skipBody = false;
    // Bodies come decoded; a body is kept up to `limit` bytes.
    qint64 limit = 0;
    qint64 kept = 0;
    bool tooLarge = false;
    int gzipLayers = 0;
    QByteArray refusedEncoding;
    // Set when the answer is to come from a server reached directly: the address it was refused for.
    bool refusePrivatePeers = false;
    QString refusedPeer;

    void reset(QIODevice *target)
    {
        body.clear();
        file = target;
        writeFailed = false;
        stopSeen = false;
        kept = 0;
        tooLarge = false;
        refusedPeer.clear();
        startAnswer();
    }

    void startAnswer()
    {
        reason.clear();
        contentType.clear();
        answerStatus = 0;
        skipBody = false;
        gzipLayers = 0;
        refusedEncoding.clear();
    }
};

namespace {

size_t onBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<FetchTransfer *>(self);
    const size_t length = size * count;
    if (transfer->skipBody)
        return length;
    transfer->kept += static_cast<qint64>(length);
    if (transfer->kept > transfer->limit) {
        transfer->tooLarge = true;
        return 0;
    }
    if (transfer->file) {
        if (transfer->file->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
            transfer->writeFailed = true;
            return 0;
        }
        return length;
    }
    if (transfer->body.isEmpty()) {
        curl_off_t expected = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK &&
            expected > 0 && expected <= transfer->limit)
            transfer->body.reserve(static_cast<qsizetype>(expected));
    }
    transfer->body.append(data, static_cast<qsizetype>(length));
    return length;
}

size_t onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<FetchTransfer *>(self);
    const size_t length = size * count;
    const QByteArrayView line = QByteArrayView(data, static_cast<qsizetype>(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (an interim one, or the next after a proxy's): its reason phrase follows the protocol and
        // the status number.
        transfer->startAnswer();
        const qsizetype firstSpace = line.indexOf(' ');
        const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        if (firstSpace > 0)
            transfer->answerStatus =
                line.sliced(firstSpace + 1, (secondSpace > 0 ? secondSpace : line.size()) - firstSpace - 1)
                    .toByteArray()
                    .toInt();
        if (secondSpace > 0)
            transfer->reason = line.sliced(secondSpace + 1).trimmed().toByteArray();
    } else if (startsWithNoCase(line, "location:")) {
        transfer->skipBody = transfer->followRedirects && isFollowedRedirectStatus(transfer->answerStatus);
    } else if (startsWithNoCase(line, "content-encoding:")) {
        // Only gzip, once, is taken: other encodings (and layers of gzip) would multiply what a small answer
        // costs to decode, and the request said it takes gzip only.
        for (const QByteArray &token : line.sliced(17).toByteArray().split(',')) {
            const QByteArray name = token.trimmed().toLower();
            if (name == "gzip" || name == "x-gzip")
                ++transfer->gzipLayers;
            else if (!name.isEmpty() && name != "identity")
                transfer->refusedEncoding = name;
        }
        if (transfer->gzipLayers > 1)
            transfer->refusedEncoding = line.sliced(17).trimmed().toByteArray();
        if (!transfer->refusedEncoding.isEmpty())
            return 0;
    } else if (startsWithNoCase(line, "set-cookie:")) {
        if (*transfer->captureCookies)
            transfer->cookies->capture(line.sliced(11).trimmed());
    } else if (startsWithNoCase(line, "content-type:")) {
        transfer->contentType = line.sliced(13).trimmed().toByteArray();
    }
    return length;
}

int onConnected(void *self, char *peerAddress, char *, int, int)
{
    auto *transfer = static_cast<FetchTransfer *>(self);
    if (transfer->refusePrivatePeers && peerAddress && isPrivateAddress(QString::fromLatin1(peerAddress))) {
        transfer->refusedPeer = QString::fromLatin1(peerAddress);
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<FetchTransfer *>(self);
    if (transfer->stop && transfer->stop->load(std::memory_order_relaxed)) {
        transfer->stopSeen = true;
        return 1;
    }
    return 0;
}

// The sockets and the timer libcurl asks to be watched. The fetcher waits on them itself and tells libcurl which
// socket is ready, so that libcurl does not poll every socket again on its own at each step of a transfer.
struct SocketWatch
{
    using Clock = std::chrono::steady_clock;

    std::vector<pollfd> sockets;
    std::optional<Clock::time_point> timerDue;

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        auto &watch = *static_cast<SocketWatch *>(self);
        const auto known = std::find_if(watch.sockets.begin(), watch.sockets.end(),
                                        [socket](const pollfd &entry) { return entry.fd == socket; });
        if (what == CURL_POLL_REMOVE) {
            if (known != watch.sockets.end())
                watch.sockets.erase(known);
            return 0;
        }
        short events = 0;
        if (what & CURL_POLL_IN)
            events |= POLLIN;
        if (what & CURL_POLL_OUT)
            events |= POLLOUT;
        if (known == watch.sockets.end())
            watch.sockets.push_back(pollfd{socket, events, 0});
        else
            known->events = events;
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        auto &watch = *static_cast<SocketWatch *>(self);
        if (timeoutMs < 0)
            watch.timerDue.reset();
        else
            watch.timerDue = Clock::now() + std::chrono::milliseconds(timeoutMs);
        return 0;
    }

    // How long the next wait may last: until libcurl's timer, and never longer than `longest`.
    int waitMs(int longest) const
    {
        if (!timerDue)
            return longest;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*timerDue - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, longest));
    }

    bool timerExpired() const { return timerDue && Clock::now() >= *timerDue; }
};

} // namespace

struct PageFetcher::Handles
{
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
    curl_slist *getHeaders = nullptr;
    curl_slist *postHeaders = nullptr;
    SocketWatch watch;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Handles()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(getHeaders);
        curl_slist_free_all(postHeaders);
    }
};

PageFetcher::PageFetcher(const FetcherSettings &settings, const std::atomic<bool> *stop)
    : m_settings(settings), m_stop(stop), m_handles(std::make_unique<Handles>()),
      m_transfer(std::make_unique<FetchTransfer>())
{
    initCurlOnce();
    m_handles->easy = curl_easy_init();
    m_transfer->easy = m_handles->easy;
    m_transfer->stop = m_stop;
    m_transfer->cookies = &m_cookies;
    m_transfer->captureCookies = &m_captureCookies;
    m_handles->multi = curl_multi_init();
    if (m_handles->multi) {
        curl_multi_setopt(m_handles->multi, CURLMOPT_SOCKETFUNCTION, &SocketWatch::onSocket);
        curl_multi_setopt(m_handles->multi, CURLMOPT_SOCKETDATA, &m_handles->watch);
        curl_multi_setopt(m_handles->multi, CURLMOPT_TIMERFUNCTION, &SocketWatch::onTimer);
        curl_multi_setopt(m_handles->multi, CURLMOPT_TIMERDATA, &m_handles->watch);
    }
    m_handles->getHeaders = curl_slist_append(nullptr, "Pragma: no-cache");
    m_handles->postHeaders = curl_slist_append(nullptr, "Pragma: no-cache");
    m_handles->postHeaders =
        curl_slist_append(m_handles->postHeaders, "Content-Type: application/x-www-form-urlencoded");
    // No "Expect: 100-continue" round trip before a form.
    m_handles->postHeaders = curl_slist_append(m_handles->postHeaders, "Expect:");
    PrepareClient();
}

PageFetcher::~PageFetcher()
{
    // A page started and never taken is still on the multi handle; taking it off calls back into the transfer, so
    // the handles go first.
    m_handles.reset();
}

void PageFetcher::PrepareClient()
{
    CURL *easy = m_handles->easy;
    if (!easy)
        return;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed here, one request each, so that every step is checked (see nextRedirectStep).
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/1.1 keeps the reason phrase of the status line, which failures report.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0 (X11; Linux x86_64) ruoshan/1.0");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_handles->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(ReceiveBufferBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, m_transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, m_transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, m_transfer.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, m_transfer.get());
    ApplyProxy();
}

void PageFetcher::ApplyProxy()
{
    switch (m_settings.useProxy) {
    case 1: // chosen for each address when its request is sent
        m_proxy = {};
        m_systemProxies.clear();
        break;
    case 2: {
        m_proxy = {};
        m_proxy.host = m_settings.proxyHost.trimmed();
        bool ok = false;
        m_proxy.port = m_settings.proxyPort.trimmed().toInt(&ok);
        if (!ok)
            m_proxy.port = 0;
        m_proxy.user = m_settings.proxyUser;
        m_proxy.password = m_settings.proxyPassword;
        break;
    }
    default:
        m_proxy = {};
        break;
    }
    setCurlProxy();
}

void PageFetcher::setCurlProxy()
{
    CURL *easy = m_handles->easy;
    if (!easy)
        return;
    // An empty proxy text also keeps libcurl from taking one from the environment on its own.
    curl_easy_setopt(easy, CURLOPT_PROXY, m_proxy.host.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(m_proxy.port));
    // Credentials go in their own options, never into a proxy address that could show up in an error text.
    const QByteArray user = m_proxy.user.toUtf8();
    const QByteArray password = m_proxy.password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, m_proxy.user.isEmpty() ? nullptr : user.constData());
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, m_proxy.password.isEmpty() ? nullptr : password.constData());
    // The proxy chosen is taken as it is: the system's exceptions (no_proxy, the desktop's ignored hosts) have
    // already been applied by libproxy, and the custom proxy takes every request.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
}

void PageFetcher::setTimeoutSlot(int slot, int seconds)
{
    if (slot >= 0 && slot < FetcherSettings::SlotCount)
        m_settings.timeoutSlots[static_cast<size_t>(slot)] = seconds;
}

FetchResult PageFetcher::FetchPage(const QString &address, int timeoutSlot)
{
    return perform(Kind::Page, address, nullptr, slotSeconds(timeoutSlot));
}

FetchResult PageFetcher::PostPage(const QString &address, const QByteArray &form, int timeoutSlot)
{
    return perform(Kind::Page, address, &form, slotSeconds(timeoutSlot));
}

FetchResult PageFetcher::probe(const QString &address, int timeoutSeconds)
{
    return perform(Kind::Page, address, nullptr, timeoutSeconds, false);
}

FetchResult PageFetcher::DownloadFile(const QString &address, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FetchResult result;
        result.errorText = u"无法写入文件 "_s + path + u": "_s + file.errorString();
        return result;
    }
    FetchResult result = perform(Kind::File, address, nullptr, m_settings.imageTimeout, true, &file, path);
    if (!result.ok) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.ok = false;
        result.errorText = u"无法写入文件 "_s + path + u": "_s + file.errorString();
    }
    return result;
}

FetchResult PageFetcher::DownloadFile(const QString &address, QIODevice &file, const QString &fileName)
{
    return perform(Kind::File, address, nullptr, m_settings.imageTimeout, true, &file, fileName);
}

FetchResult PageFetcher::MemberSignIn(int timeoutSlot)
{
    return MemberSignIn(m_settings.memberLoginId, m_settings.memberPassword, timeoutSlot);
}

FetchResult PageFetcher::MemberSignIn(const QString &loginId, const QString &password, int timeoutSlot)
{
    if (loginId.isEmpty()) {
        FetchResult result;
        result.errorText = u"启动失败: 未设置会员账号"_s;
        return result;
    }
    m_cookies.clear();
    CaptureCookies(true);
    FetchResult page = FetchPage(m_settings.signinUrl, timeoutSlot);
    if (!page.ok || page.body.isEmpty()) {
        CaptureCookies(false);
        if (page.ok) {
            page.ok = false;
            page.errorText = u"登录页面无内容"_s;
        }
        return page;
    }
    setCookieHeader(m_cookies.header());

    // The values are percent-encoded (as GBK bytes, the site's code page) so that "&", "+" or "%" in a password
    // reach the site as typed.
    QByteArray form = "action=Signin&eventSubmit_doPost=any&Done=&urlType=&formSubmit=Y&LoginId="_ba +
                      toGbk(loginId).toPercentEncoding() + "&Password="_ba + toGbk(password).toPercentEncoding();
    FetchResult post = PostPage(m_settings.signinUrl, form, timeoutSlot);
    form.fill('\0');
    if (!post.ok)
        post.errorText = u"启动失败: "_s + post.errorText;
    CaptureCookies(false);
    setCookieHeader(m_cookies.header());
    return post;
}

FetchResult PageFetcher::perform(Kind kind, const QString &address, const QByteArray *form, int deadlineSeconds,
                                 bool followRedirects, QIODevice *file, const QString &fileName)
{
    // The handle carries one transfer at a time: a page started ahead is completed first and its answer kept.
    if (m_started && !m_started->answer)
        m_started->answer = complete(m_started->deadlineSeconds);
    if (std::optional<FetchResult> refused =
            begin(kind, address, form, deadlineSeconds, followRedirects, file, fileName))
        return std::move(*refused);
    return complete(deadlineSeconds);
}

void PageFetcher::startPage(const QString &address, int timeoutSlot)
{
    if (m_started && !m_started->answer)
        complete(m_started->deadlineSeconds);
    const int seconds = slotSeconds(timeoutSlot);
    m_started = StartedPage{seconds, begin(Kind::Page, address, nullptr, seconds, true, nullptr, {})};
}

FetchResult PageFetcher::takeStartedPage()
{
    if (!m_started) {
        FetchResult result;
        result.errorText = u"no page was started"_s;
        return result;
    }
    StartedPage started = std::move(*m_started);
    m_started.reset();
    if (started.answer)
        return std::move(*started.answer);
    return complete(started.deadlineSeconds);
}

bool PageFetcher::stopRequested() const
{
    return m_stop && m_stop->load(std::memory_order_relaxed);
}

int PageFetcher::slotSeconds(int timeoutSlot) const
{
    const int slot = timeoutSlot >= 0 && timeoutSlot < FetcherSettings::SlotCount ? timeoutSlot : 0;
    return m_settings.timeoutSlots[static_cast<size_t>(slot)];
}

std::optional<FetchResult> PageFetcher::begin(Kind kind, const QString &address, const QByteArray *form,
                                              int deadlineSeconds, bool followRedirects, QIODevice *file,
                                              const QString &fileName)
{
    FetchResult refused;
    if (!m_handles->easy || !m_handles->multi) {
        refused.errorText = u"无法创建网络连接"_s;
        return refused;
    }
    if (stopRequested()) {
        refused.errorText = stoppedText();
        return refused;
    }
    // With no time left, nothing is sent.
    if (deadlineSeconds <= 0) {
        refused.errorText = kind == Kind::Page ? pageTimeoutText() : fileTimeoutText();
        return refused;
    }
    m_current = Current();
    m_current.kind = kind;
    m_current.posted = form != nullptr;
    m_current.file = file;
    m_current.fileName = fileName;
    m_current.origin = address;
    m_transfer->reset(file);
    m_transfer->followRedirects = followRedirects;
    m_transfer->limit = kind == Kind::Page ? m_settings.pageLimitBytes : m_settings.fileLimitBytes;
    QString failure = send(address, form, !m_cookieHeader.isEmpty());
    if (failure.isEmpty())
        return std::nullopt;
    refused.errorText = std::move(failure);
    return refused;
}

namespace {

// The host of an address as libcurl reads it (IPv4 in its usual form, IPv6 in brackets); empty when it reads none.
QString hostOf(const QByteArray &url)
{
    CURLU *parsed = curl_url();
    QString host;
    char *part = nullptr;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.constData(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = QString::fromUtf8(part);
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    return host;
}

} // namespace

QString PageFetcher::send(const QString &address, const QByteArray *form, bool withCookies)
{
    CURL *easy = m_handles->easy;
    CURLM *multi = m_handles->multi;
    if (stopRequested())
        return stoppedText();
    const QByteArray url = address.toUtf8();
    const bool checkPrivate = m_current.kind == Kind::File && !m_settings.filesFromPrivateAddresses;
    if (checkPrivate) {
        const QString host = hostOf(url);
        if (namesPrivateHost(host))
            return privateAddressText(host);
    }
    if (m_settings.useProxy == 1) {
        m_proxy = m_systemProxies.proxyFor(address);
        setCurlProxy();
    }
    // Through a proxy the address connected to is the proxy's, and names are resolved there: only the address's
    // own host can be judged. A direct request is judged by the address it reaches.
    m_transfer->refusePrivatePeers = checkPrivate && m_proxy.host.isEmpty();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    if (form) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form->constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_handles->postHeaders);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_handles->getHeaders);
    }
    curl_easy_setopt(easy, CURLOPT_COOKIE, withCookies ? m_cookieHeader.constData() : nullptr);
    m_handles->errorBuffer[0] = '\0';
    m_current.address = address;

    if (const CURLMcode added = curl_multi_add_handle(multi, easy); added != CURLM_OK)
        return QString::fromUtf8(curl_multi_strerror(added));
    // Sends the request (on a kept connection at once); the answer is read by complete().
    m_current.step = static_cast<int>(curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &m_current.running));
    return {};
}

namespace {

// Hands the sockets that poll() found ready to libcurl.
CURLMcode driveReadySockets(CURLM *multi, const SocketWatch &watch, int &running)
{
    // libcurl may change the watched sockets while it handles one of them.
    const std::vector<pollfd> fired = watch.sockets;
    for (const pollfd &entry : fired) {
        if (entry.revents == 0)
            continue;
        int bits = 0;
        if (entry.revents & (POLLIN | POLLHUP))
            bits |= CURL_CSELECT_IN;
        if (entry.revents & POLLOUT)
            bits |= CURL_CSELECT_OUT;
        if (entry.revents & (POLLERR | POLLNVAL))
            bits |= CURL_CSELECT_ERR;
        if (const CURLMcode step = curl_multi_socket_action(multi, entry.fd, bits, &running); step != CURLM_OK)
            return step;
    }
    return CURLM_OK;
}

} // namespace

// How waiting for the request on the handle ended.
struct PageFetcher::TransferWait
{
    bool stopped = false;
    bool timedOut = false;
    QString multiError; // poll() or libcurl's multi interface failed
};

PageFetcher::TransferWait PageFetcher::waitForTransfer(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    TransferWait wait;
    CURLM *multi = m_handles->multi;
    SocketWatch &watch = m_handles->watch;
    int running = m_current.running;
    auto step = static_cast<CURLMcode>(m_current.step);
    while (step == CURLM_OK && running > 0) {
        if (stopRequested()) {
            wait.stopped = true;
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            wait.timedOut = true;
            break;
        }
        // A timer already due (libcurl sets one for "now" when a request is sent) is served before the wait, so
        // that it costs no poll of its own.
        if (watch.timerExpired()) {
            // Cleared first: libcurl sets the next one from inside the call.
            watch.timerDue.reset();
            step = curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
            continue;
        }
        const int ready = ::poll(watch.sockets.data(), static_cast<nfds_t>(watch.sockets.size()),
                                 watch.waitMs(static_cast<int>(std::min<long long>(left, PollMs))));
        if (ready < 0 && errno != EINTR) {
            wait.multiError = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        if (ready > 0)
            step = driveReadySockets(multi, watch, running);
    }
    if (step != CURLM_OK)
        wait.multiError = QString::fromUtf8(curl_multi_strerror(step));
    return wait;
}

int PageFetcher::detachTransfer(FetchResult &result)
{
    CURL *easy = m_handles->easy;
    CURLM *multi = m_handles->multi;
    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            code = message->data.result;
    }
    curl_multi_remove_handle(multi, easy);
    if (m_current.posted)
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    char *effectiveUrl = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK && effectiveUrl)
        result.finalUrl = QString::fromUtf8(effectiveUrl);
    result.contentType = m_transfer->contentType;
    return code;
}

QString PageFetcher::failureText(const TransferWait &wait, int curlCode, int status) const
{
    const auto code = static_cast<CURLcode>(curlCode);
    const QIODevice *file = m_current.file;
    if (wait.stopped || (code == CURLE_ABORTED_BY_CALLBACK && m_transfer->stopSeen))
        return stoppedText();
    if (!wait.multiError.isEmpty())
        return wait.multiError;
    if (wait.timedOut || code == CURLE_OPERATION_TIMEDOUT)
        return m_current.kind == Kind::Page ? pageTimeoutText() : fileTimeoutText();
    if (code == CURLE_ABORTED_BY_CALLBACK && !m_transfer->refusedPeer.isEmpty())
        return privateAddressText(m_transfer->refusedPeer);
    if (code == CURLE_WRITE_ERROR && m_transfer->tooLarge)
        return m_current.kind == Kind::Page ? pageTooLargeText(m_transfer->limit) : fileTooLargeText(m_transfer->limit);
    if (code == CURLE_WRITE_ERROR && !m_transfer->refusedEncoding.isEmpty())
        return u"不支持的内容编码：%1"_s.arg(QString::fromLatin1(m_transfer->refusedEncoding));
    if (code == CURLE_WRITE_ERROR && m_transfer->writeFailed)
        return u"无法写入文件 "_s + m_current.fileName + u": "_s + (file ? file->errorString() : QString());
    if (code != CURLE_OK)
        return m_handles->errorBuffer[0] ? QString::fromUtf8(m_handles->errorBuffer)
                                         : QString::fromUtf8(curl_easy_strerror(code));
    if (status > 399 && status != 401 && status != 407 && status != 501)
        return QString::fromUtf8(m_transfer->reason) + u" ErrorCode:"_s + QString::number(status);
    return {};
}

FetchResult PageFetcher::complete(int deadlineSeconds)
{
    // The deadline covers the whole request with its redirects and counts from here: time a started page spent
    // waiting to be taken is not held against it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    FetchResult result;
    for (;;) {
        const TransferWait wait = waitForTransfer(deadline);
        result = FetchResult();
        const int code = detachTransfer(result);
        result.errorText = failureText(wait, code, result.status);
        if (!result.errorText.isEmpty() || !m_transfer->skipBody)
            break;
        // A redirect to follow.
        char *target = nullptr;
        curl_easy_getinfo(m_handles->easy, CURLINFO_REDIRECT_URL, &target);
        const RedirectStep step =
            nextRedirectStep({m_current.origin, m_current.address, target ? QString::fromUtf8(target) : QString(),
                              result.status, m_current.posted, !m_cookieHeader.isEmpty(), m_current.redirects});
        if (step.action == RedirectStep::Action::Keep)
            break;
        if (step.action == RedirectStep::Action::Refuse) {
            result.errorText = step.refusal;
            break;
        }
        ++m_current.redirects;
        m_transfer->startAnswer();
        result.errorText = send(QString::fromUtf8(target), nullptr, step.sendCookies);
        if (!result.errorText.isEmpty())
            break;
    }
    if (result.errorText.isEmpty()) {
        result.ok = true;
        if (m_current.kind == Kind::Page)
            result.body = std::move(m_transfer->body);
    } else {
        result.body.clear();
    }
    m_transfer->body = QByteArray();
    m_transfer->file = nullptr;
    m_current = Current();
    return result;
}

} // namespace rs
