#include "web/pagefetcher.h"

#include "foundation/text/gbk.h"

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
    QFileDevice *file = nullptr;
    bool writeFailed = false;
    bool stopSeen = false;
    QByteArray reason;
    QByteArray contentType;

    void reset(QFileDevice *target)
    {
        body.clear();
        file = target;
        writeFailed = false;
        stopSeen = false;
        reason.clear();
        contentType.clear();
    }
};

namespace {

size_t onBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<FetchTransfer *>(self);
    const size_t length = size * count;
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
            expected > 0 && expected < (64 << 20))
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
        // A new answer (one per redirect): its reason phrase follows the protocol and the status number.
        transfer->contentType.clear();
        transfer->reason.clear();
        const qsizetype firstSpace = line.indexOf(' ');
        const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        if (secondSpace > 0)
            transfer->reason = line.sliced(secondSpace + 1).trimmed().toByteArray();
    } else if (startsWithNoCase(line, "set-cookie:")) {
        if (*transfer->captureCookies)
            transfer->cookies->capture(line.sliced(11).trimmed());
    } else if (startsWithNoCase(line, "content-type:")) {
        transfer->contentType = line.sliced(13).trimmed().toByteArray();
    }
    return length;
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
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, -1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // HTTP/1.1 keeps the reason phrase of the status line, which failures report.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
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
    FetchResult result = perform(Kind::File, address, nullptr, m_settings.imageTimeout, true, &file);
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

FetchResult PageFetcher::DownloadFile(const QString &address, QFileDevice &file)
{
    return perform(Kind::File, address, nullptr, m_settings.imageTimeout, true, &file);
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
                                 bool followRedirects, QFileDevice *file)
{
    // The handle carries one transfer at a time: a page started ahead is completed first and its answer kept.
    if (m_started && !m_started->answer)
        m_started->answer = complete(m_started->deadlineSeconds);
    if (std::optional<FetchResult> refused = begin(kind, address, form, deadlineSeconds, followRedirects, file))
        return std::move(*refused);
    return complete(deadlineSeconds);
}

void PageFetcher::startPage(const QString &address, int timeoutSlot)
{
    if (m_started && !m_started->answer)
        complete(m_started->deadlineSeconds);
    const int seconds = slotSeconds(timeoutSlot);
    m_started = StartedPage{seconds, begin(Kind::Page, address, nullptr, seconds, true, nullptr)};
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
                                              int deadlineSeconds, bool followRedirects, QFileDevice *file)
{
    FetchResult refused;
    CURL *easy = m_handles->easy;
    CURLM *multi = m_handles->multi;
    if (!easy || !multi) {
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

    if (m_settings.useProxy == 1) {
        m_proxy = m_systemProxies.proxyFor(address);
        setCurlProxy();
    }
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    if (form) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form->constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_handles->postHeaders);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_handles->getHeaders);
    }
    curl_easy_setopt(easy, CURLOPT_COOKIE, m_cookieHeader.isEmpty() ? nullptr : m_cookieHeader.constData());
    m_handles->errorBuffer[0] = '\0';
    m_transfer->reset(file);
    m_current = {kind, form != nullptr, file};

    if (const CURLMcode added = curl_multi_add_handle(multi, easy); added != CURLM_OK) {
        refused.errorText = QString::fromUtf8(curl_multi_strerror(added));
        return refused;
    }
    // Sends the request (on a kept connection at once); the answer is read by complete().
    m_current.step = static_cast<int>(curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &m_current.running));
    return std::nullopt;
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
        const int ready = ::poll(watch.sockets.data(), static_cast<nfds_t>(watch.sockets.size()),
                                 watch.waitMs(static_cast<int>(std::min<long long>(left, PollMs))));
        if (ready < 0 && errno != EINTR) {
            wait.multiError = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        if (ready > 0)
            step = driveReadySockets(multi, watch, running);
        if (step == CURLM_OK && watch.timerExpired()) {
            // Cleared first: libcurl sets the next one from inside the call.
            watch.timerDue.reset();
            step = curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        }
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
    QFileDevice *file = m_current.file;
    if (wait.stopped || (code == CURLE_ABORTED_BY_CALLBACK && m_transfer->stopSeen))
        return stoppedText();
    if (!wait.multiError.isEmpty())
        return wait.multiError;
    if (wait.timedOut || code == CURLE_OPERATION_TIMEDOUT)
        return m_current.kind == Kind::Page ? pageTimeoutText() : fileTimeoutText();
    if (code == CURLE_WRITE_ERROR && m_transfer->writeFailed)
        return u"无法写入文件 "_s + (file ? file->fileName() : QString()) + u": "_s +
               (file ? file->errorString() : QString());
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
    const TransferWait wait = waitForTransfer(deadline);
    FetchResult result;
    const int code = detachTransfer(result);
    result.errorText = failureText(wait, code, result.status);
    if (result.errorText.isEmpty()) {
        result.ok = true;
        if (m_current.kind == Kind::Page)
            result.body = std::move(m_transfer->body);
    }
    m_transfer->body = QByteArray();
    m_transfer->file = nullptr;
    m_current = {};
    return result;
}

} // namespace rs
