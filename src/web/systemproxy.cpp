#include "web/systemproxy.h"

#include <QUrl>

#include <proxy.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// One factory for the process: it caches the configuration and the PAC file, and loads libproxy's modules (the
// desktop's settings readers, the JavaScript engine of the PAC runner) on first use only. It is never freed:
// workers may ask until the process ends.
pxProxyFactory *factory()
{
    static pxProxyFactory *const instance = px_proxy_factory_new();
    return instance;
}

std::mutex &factoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

QStringList desktopProxiesFor(const QString &address)
{
    QStringList proxies;
    {
        // libproxy calls itself thread-safe; its PAC runners are not all written for that, and asking is rare
        // next to the request that follows.
        const std::lock_guard lock(factoryMutex());
        pxProxyFactory *const instance = factory();
        char **answer = instance ? px_proxy_factory_get_proxies(instance, address.toUtf8().constData()) : nullptr;
        if (answer) {
            for (char **entry = answer; *entry; ++entry)
                proxies.append(QString::fromUtf8(*entry));
            px_proxy_factory_free_proxies(answer);
        }
    }
    if (proxies.isEmpty())
        proxies.append(u"direct://"_s);
    return proxies;
}

ProxyEndpoint firstHttpProxy(const QStringList &proxies)
{
    for (const QString &entry : proxies) {
        const QUrl url(entry);
        if (!url.isValid())
            continue;
        if (url.scheme() == u"direct")
            return {};
        if (url.scheme() != u"http" || url.host().isEmpty())
            continue;
        ProxyEndpoint proxy;
        // libcurl takes an IPv6 address in brackets, as in a URL.
        proxy.host = url.host().contains(u':') ? u'[' + url.host() + u']' : url.host();
        proxy.port = url.port(80);
        proxy.user = url.userName();
        proxy.password = url.password();
        return proxy;
    }
    return {};
}

ProxyEndpoint SystemProxies::proxyFor(const QString &address)
{
    const QUrl url(address);
    const QString origin = url.scheme() + u"://"_s + url.host() + u':' + QString::number(url.port(-1));
    const auto known = m_byOrigin.constFind(origin);
    if (known != m_byOrigin.cend())
        return *known;
    const ProxyEndpoint proxy = systemProxyFor(address);
    m_byOrigin.insert(origin, proxy);
    return proxy;
}

ProxyEndpoint systemProxyFor(const QString &address)
{
    return firstHttpProxy(desktopProxiesFor(address));
}

} // namespace rs
