/*
 * Narrows one proxy text to a ProxyEndpoint step by step: it keeps the http= entry, drops the
 * scheme and any path, splits off user and password, and keeps host and port. The result has no
 * host when the entry holds no colon or names no host, and port 0 when the port is not a number.
 */
#include "web/proxysetting.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace rs {

ProxyEndpoint parseSystemProxyList(const QString &list)
{
    QString entry = list.trimmed();
    const qsizetype httpAt = entry.indexOf(u"http="_s);
    if (httpAt >= 0) {
        // 5 is the length of "http=": "http=p:8080;https=q:443" becomes "p:8080".
        entry = entry.mid(httpAt + 5);
        const qsizetype end = entry.indexOf(u';');
        if (end >= 0)
            entry.truncate(end);
    }
    entry = entry.trimmed();
    if (entry.startsWith(u"http://"_s, Qt::CaseInsensitive))
        entry = entry.mid(7);

    ProxyEndpoint proxy;
    const qsizetype slash = entry.indexOf(u'/');
    if (slash >= 0)
        entry.truncate(slash);
    // The last '@' is taken, so an '@' inside the password stays in the user part. With no colon
    // there, left(-1) gives the whole part as the user and the password stays empty.
    const qsizetype at = entry.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = entry.left(at);
        entry = entry.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        proxy.user = QString::fromUtf8(QByteArray::fromPercentEncoding(userInfo.left(colon).toUtf8()));
        if (colon >= 0)
            proxy.password = QString::fromUtf8(QByteArray::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8()));
    }
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0)
        return {};
    proxy.host = entry.left(colon);
    bool ok = false;
    proxy.port = entry.mid(colon + 1).toInt(&ok);
    if (!ok)
        proxy.port = 0;
    if (proxy.host.isEmpty())
        return {};
    return proxy;
}

} // namespace rs
