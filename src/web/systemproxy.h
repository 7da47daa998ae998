#pragma once

#include "web/proxysetting.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace rs {

// The desktop's proxies for one address, in the order to try them, as libproxy gives them: "http://host:port",
// "socks5://host:port", "direct://" and the like. libproxy reads what the desktop is set to (GNOME, KDE, the
// environment's http_proxy, https_proxy and no_proxy; PX_CONFIG_ORDER chooses among them) and runs a PAC file
// named there ("pac+file://…", "pac+http://…") or found by WPAD. "direct://" when libproxy has no answer.
QStringList desktopProxiesFor(const QString &address);

// The first entry that the fetcher can use: an HTTP proxy (with the user and password it names), or a direct
// connection (no host). Entries of other kinds (SOCKS, HTTPS proxies) are passed over; with none usable, direct.
ProxyEndpoint firstHttpProxy(const QStringList &proxies);

// One client's memory of the desktop's proxies, by origin (scheme, host and port). Asking libproxy can take
// milliseconds (a PAC file runs in a JavaScript engine, one question at a time), and a run sends thousands of
// requests to a handful of hosts; a PAC file that chooses by path is taken at the first path asked for a host.
class SystemProxies final
{
public:
    ProxyEndpoint proxyFor(const QString &address);
    void clear() { m_byOrigin.clear(); }

private:
    QHash<QString, ProxyEndpoint> m_byOrigin;
};

} // namespace rs
