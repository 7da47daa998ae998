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

// The proxy that the desktop's settings give for this address (through libproxy: GNOME, KDE, the environment, a
// PAC file); no host for a direct connection.
ProxyEndpoint systemProxyFor(const QString &address);

} // namespace rs
