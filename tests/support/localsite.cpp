#include "support/localsite.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// libcurl write callback that appends each received piece to the QByteArray given as
// CURLOPT_WRITEDATA. Returning the full size*count tells libcurl the piece was taken; any other
// value would abort the transfer.
size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

} // namespace

LocalSite::LocalSite(const QStringList &extraArguments)
{
    // curl_global_init must run once per process before any easy handle is made, and call_once
    // ensures that even with several LocalSite objects or threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // Standard output carries only the port line; standard error stays separate so it can be shown
    // in the failure message below.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    // --watch-stdin: the server ends when this process does, even when it dies without cleaning up.
    m_process.start(u"python3"_s, QStringList{QStringLiteral(RUOSHAN_SITE_DIR "/server.py"), u"--port"_s, u"0"_s,
                                              u"--watch-stdin"_s} +
                                      extraArguments);
    // On this early return m_port stays 0, so isRunning() is false and every later control() call
    // returns an empty answer.
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start the local site: " << m_process.errorString().toStdString();
        return;
    }
    // Polls in 100 ms steps for a whole line, for up to 15 s, and gives up early if the server
    // exits.
    const QDeadlineTimer deadline(15000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    const QByteArray line = m_process.readLine().trimmed();
    bool ok = false;
    // A line "43127" gives port 43127. An empty line, a non-number, zero or a negative value all
    // count as no port and leave m_port at 0.
    m_port = line.toInt(&ok);
    if (!ok || m_port <= 0) {
        m_port = 0;
        ADD_FAILURE() << "the local site did not report its port: " << m_process.readAllStandardError().toStdString();
    }
}

LocalSite::~LocalSite()
{
    // Nothing to stop when the server never started or has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server watches its standard input, so closing it asks it to end. Terminate and then kill
    // follow only if it has not ended within 5 s and then 3 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QByteArray LocalSite::control(const QString &command, const QByteArray &json, bool post) const
{
    QByteArray answer;
    if (!isRunning())
        return answer;
    CURL *curl = curl_easy_init();
    const QByteArray url = "http://127.0.0.1:"_ba + QByteArray::number(m_port) + "/__control/"_ba + command.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // An empty proxy string plus NOPROXY "*" keep proxy settings from the environment from
    // diverting this loopback call.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (post) {
        // Without post the request stays a GET. The explicit size spares libcurl a strlen, and
        // json outlives curl_easy_perform because it is a parameter of this call.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no response arrived, so a connection failure also fails the check below.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // A non-200 status counts as a failure even when the transfer itself succeeded.
    if (code != CURLE_OK || status != 200)
        ADD_FAILURE() << "local site control " << command.toStdString() << " failed: " << curl_easy_strerror(code)
                      << " " << status << " " << answer.toStdString();
    return answer;
}

void LocalSite::reset()
{
    control(u"reset"_s, "{}"_ba, true);
}

void LocalSite::addFault(const SiteFault &fault)
{
    // All these fields are always sent. method and reason are added only when non-empty, and
    // cut_bytes only when cutBytes is not negative.
    QJsonObject request{
        {u"match"_s, fault.match}, {u"kind"_s, fault.kind},        {u"share"_s, fault.share},
        {u"seed"_s, fault.seed},   {u"times"_s, fault.times},      {u"status"_s, fault.status},
        {u"body"_s, fault.body},   {u"delay_ms"_s, fault.delayMs}, {u"chunk_bytes"_s, fault.chunkBytes}};
    if (!fault.method.isEmpty())
        request.insert(u"method"_s, fault.method);
    if (!fault.reason.isEmpty())
        request.insert(u"reason"_s, fault.reason);
    if (fault.cutBytes >= 0)
        request.insert(u"cut_bytes"_s, fault.cutBytes);
    control(u"fault"_s, QJsonDocument(request).toJson(QJsonDocument::Compact), true);
}

void LocalSite::clearFaults()
{
    control(u"clear-faults"_s, "{}"_ba, true);
}

void LocalSite::requireProxyAuth(const QString &user, const QString &password)
{
    // An empty user sends "{}", which lifts the credential demand.
    const QJsonObject request =
        user.isEmpty() ? QJsonObject{} : QJsonObject{{u"user"_s, user}, {u"password"_s, password}};
    control(u"proxy-auth"_s, QJsonDocument(request).toJson(QJsonDocument::Compact), true);
}

void LocalSite::setLatency(int milliseconds)
{
    control(u"latency"_s, QJsonDocument(QJsonObject{{u"ms"_s, milliseconds}}).toJson(QJsonDocument::Compact), true);
}

void LocalSite::growShop(const QString &shop, int offers)
{
    control(u"grow"_s,
            QJsonDocument(QJsonObject{{u"shop"_s, shop}, {u"offers"_s, offers}}).toJson(QJsonDocument::Compact), true);
}

int LocalSite::count(const QString &hostPath) const
{
    // The whole hostPath is percent-encoded, so "/" becomes "%2F" and a "?" or "&" inside it
    // cannot split the control query.
    const QByteArray answer = control(u"count?key="_s + QString::fromLatin1(QUrl::toPercentEncoding(hostPath)));
    // A failed call or an answer without "count" yields 0.
    return QJsonDocument::fromJson(answer).object().value(u"count"_s).toInt();
}

int LocalSite::countMatching(const QString &pattern) const
{
    const QByteArray answer = control(u"requests?match="_s + QString::fromLatin1(QUrl::toPercentEncoding(pattern)));
    return QJsonDocument::fromJson(answer).object().value(u"count"_s).toInt();
}

int LocalSite::connectionsMatching(const QString &pattern) const
{
    const QByteArray answer = control(u"connections?match="_s + QString::fromLatin1(QUrl::toPercentEncoding(pattern)));
    return QJsonDocument::fromJson(answer).object().value(u"count"_s).toInt();
}

QList<std::pair<QString, QString>> LocalSite::cookiesMatching(const QString &pattern) const
{
    const QByteArray answer = control(u"cookies?match="_s + QString::fromLatin1(QUrl::toPercentEncoding(pattern)));
    QList<std::pair<QString, QString>> cookies;
    // Each entry is read as an [address, cookie] pair; a shorter array gives undefined values and
    // so empty strings.
    for (const QJsonValue &entry : QJsonDocument::fromJson(answer).object().value(u"cookies"_s).toArray()) {
        const QJsonArray pair = entry.toArray();
        cookies.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return cookies;
}

QMap<QString, int> LocalSite::counts() const
{
    QMap<QString, int> result;
    const QJsonObject object = QJsonDocument::fromJson(control(u"counts"_s)).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), it.value().toInt());
    return result;
}

SiteRequest LocalSite::lastRequest(const QString &hostPath) const
{
    // With an empty hostPath the command carries no key and asks for the last request of all.
    const QString command =
        hostPath.isEmpty() ? u"last"_s : u"last?key="_s + QString::fromLatin1(QUrl::toPercentEncoding(hostPath));
    const QJsonObject object = QJsonDocument::fromJson(control(command)).object();
    SiteRequest request;
    // An empty object, meaning no request recorded or a failed call, leaves valid false.
    if (object.isEmpty())
        return request;
    request.valid = true;
    request.method = object.value(u"method"_s).toString();
    request.url = object.value(u"url"_s).toString();
    request.host = object.value(u"host"_s).toString();
    request.path = object.value(u"path"_s).toString();
    request.query = object.value(u"query"_s).toString();
    request.proxied = object.value(u"proxied"_s).toBool();
    const QJsonObject headers = object.value(u"headers"_s).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.headers.insert(it.key(), it.value().toString());
    // The body arrives base64-encoded inside the JSON so that arbitrary bytes survive.
    request.body = QByteArray::fromBase64(object.value(u"body_b64"_s).toString().toLatin1());
    return request;
}

} // namespace rs::test
