#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

namespace rs::test {

// A fault the local site injects into matching requests.
struct SiteFault
{
    QString match = {};  // regular expression searched in "http://host/path?query"; empty matches all
    QString method = {}; // only requests of this method (GET, POST); empty: any
    QString kind = QStringLiteral("status"); // status, delay, reset, cut, slow, notpicture
    double share = 1.0;                      // share of matching requests that get the fault
    int seed = 1;                            // seed of the draw, so a share picks the same requests every run
    int times = -1;                          // at most this many times; -1 without limit
    int status = 500;                        // status: the status sent
    QString reason = {};                     // status: the reason phrase (empty: the standard one)
    QString body = {};                       // status: the body
    int delayMs = 0;                         // delay: before the answer; slow: between two pieces of the body
    int chunkBytes = 1024;                   // slow: size of one piece
    int cutBytes = -1;                       // cut: bytes of the body sent before the connection closes; -1 half
};

// One request as the site received it.
struct SiteRequest
{
    bool valid = false;
    QString method;
    QString url;
    QString host;
    QString path;
    QString query;
    bool proxied = false;
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

// Runs tests/site/server.py on a free loopback port for as long as the object lives. The program reaches it as an
// HTTP proxy (proxyHost():proxyPort()) with the real host names; the calls below steer it.
class LocalSite final
{
public:
    explicit LocalSite(const QStringList &extraArguments = {});
    ~LocalSite();
    LocalSite(const LocalSite &) = delete;
    LocalSite &operator=(const LocalSite &) = delete;

    bool isRunning() const { return m_port > 0; }
    QString proxyHost() const { return QStringLiteral("127.0.0.1"); }
    int proxyPort() const { return m_port; }

    // Forgets faults, counts, recorded requests and the proxy credentials.
    void reset();
    void addFault(const SiteFault &fault);
    void clearFaults();
    // From now on proxy requests without these Basic credentials get 407; an empty user lifts the demand.
    void requireProxyAuth(const QString &user, const QString &password);
    void setLatency(int milliseconds);
    // The generated shop (its host's first label, "main3x4") lists `offers` more new products at the top of its
    // first page; growing again adds to them. reset() undoes it.
    void growShop(const QString &shop, int offers);

    // Requests received for "host/path" (without the query).
    int count(const QString &hostPath) const;
    QMap<QString, int> counts() const;
    // Requests whose whole address, "http://host/path?query", matches the regular expression.
    int countMatching(const QString &pattern) const;
    // How many connections the requests whose whole address matches came on.
    int connectionsMatching(const QString &pattern) const;
    // The Cookie header of every request whose whole address matches, as (address, cookie), in order of arrival.
    QList<std::pair<QString, QString>> cookiesMatching(const QString &pattern) const;
    // The last request for "host/path", or the last of all when hostPath is empty.
    SiteRequest lastRequest(const QString &hostPath = {}) const;

private:
    QByteArray control(const QString &command, const QByteArray &json = {}, bool post = false) const;

    QProcess m_process;
    int m_port = 0;
};

} // namespace rs::test
