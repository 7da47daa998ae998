#pragma once

#include <QString>

namespace rs {

// An HTTP proxy as the fetcher uses it; an empty host means a direct connection.
struct ProxyEndpoint
{
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool isSet() const { return !host.isEmpty(); }
};

// Reads the system's proxy text: a list "http=host:port;https=host:port" (the entry after "http=" is used), a
// plain "host:port", or the environment's form "http://[user:password@]host:port/". Text without ":" in the chosen
// entry gives no proxy; an unreadable port gives port 0.
ProxyEndpoint parseSystemProxyList(const QString &list);

// The system's proxy text on this platform: the environment's http_proxy (or HTTP_PROXY); empty when none is set.
QString systemProxyList();

} // namespace rs
