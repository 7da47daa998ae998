// keychainprobe TIMEOUT_MS write|read|remove
//
// Puts a secret service that takes every call and never answers on the session bus of the environment (the test's
// own bus), makes the given request of a keychain store with the given time-out, and prints what the store did, one
// "name=value" a line: firstMs (how long the request took), persistent and reason (right after it); then writes and
// reads one secret: read (the secret read back), calls (how many calls the silent service swallowed). A program of its
// own, since the keychain library keeps its connection to the session bus, and its choice of backend, for the life of
// the process.

#include "foundation/settings/secretstore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Every name a keychain backend may talk to: the freedesktop secret service (libsecret) and the KDE wallets.
const QStringList SecretServiceNames = {u"org.freedesktop.secrets"_s, u"org.kde.kwalletd"_s, u"org.kde.kwalletd5"_s,
                                        u"org.kde.kwalletd6"_s};

// Takes every method call on every path and never sends an answer, except the wallet's networkWallet, which the
// keychain library asks (blocking, briefly) to tell whether a wallet is there at all: a service that is present and
// stuck, as a wallet waiting for an unlock prompt nobody sees. It lives on a thread of its own, so that the call the
// library makes while blocking the store's thread still reaches it.
class SilentSecretService final : public QDBusVirtualObject
{
public:
    SilentSecretService() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"silent"_s))
    {
        m_registered = m_bus.registerVirtualObject(u"/"_s, this, QDBusConnection::SubPath);
        for (const QString &name : SecretServiceNames)
            m_registered = m_bus.registerService(name) && m_registered;
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~SilentSecretService() override
    {
        m_bus.unregisterObject(u"/"_s, QDBusConnection::UnregisterTree);
        m_thread.quit();
        m_thread.wait();
    }

    bool registered() const { return m_registered; }
    int calls() const { return m_calls; }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return true;
        if (message.interface() == u"org.kde.KWallet"_s && message.member() == u"networkWallet"_s)
            return connection.send(message.createReply(u"kdewallet"_s));
        ++m_calls;
        std::fprintf(stderr, "silent service: no answer to %s %s.%s\n", qPrintable(message.path()),
                     qPrintable(message.interface()), qPrintable(message.member()));
        return true; // taken, and no answer will ever come
    }

private:
    QThread m_thread;
    QDBusConnection m_bus;
    bool m_registered = false;
    std::atomic<int> m_calls = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int timeoutMs = arguments.value(1).toInt(&ok);
    const QString first = arguments.value(2);
    if (!ok || timeoutMs <= 0 || !QStringList{u"write"_s, u"read"_s, u"remove"_s}.contains(first)) {
        std::fprintf(stderr, "usage: keychainprobe TIMEOUT_MS write|read|remove\n");
        return 2;
    }
    SilentSecretService service;
    if (!service.registered()) {
        std::fprintf(stderr, "the silent secret service could not take its names on the session bus\n");
        return 1;
    }

    rs::KeychainSecretStore store(u"ruoshan-probe"_s, std::chrono::milliseconds(timeoutMs));
    const QString key = u"settings.ini:ProxyOption/PPassW"_s;
    QElapsedTimer clock;
    clock.start();
    if (first == u"write"_s)
        store.write(key, u"first"_s);
    else if (first == u"read"_s)
        store.read(key);
    else
        store.remove(key);
    const qint64 firstMs = clock.elapsed();
    QTextStream out(stdout);
    out << "firstMs=" << firstMs << '\n';
    out << "persistent=" << (store.isPersistent() ? "true" : "false") << '\n';
    out << "reason=" << store.fallbackReason() << '\n';

    store.write(key, u"s3cret"_s);
    out << "read=" << store.read(key).value_or(u"(none)"_s) << '\n';
    out << "calls=" << service.calls() << '\n';
    return 0;
}
