#pragma once

#include "support/tempdir.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace rs::test {

// A session bus of the test's own (dbus-daemon on a socket in a temporary folder), so that no desktop service of
// the machine answers and none is started on demand: only what the test puts on it is there. The daemon ends with
// the object, and with the test program should that die first.
class PrivateBus final
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    // Why the bus is not running, when it is not.
    const QString &error() const { return m_error; }
    // What a program puts in DBUS_SESSION_BUS_ADDRESS to use the bus.
    const QString &address() const { return m_address; }
    // A new connection to the bus: one for the program, one per service, as separate processes would have.
    QDBusConnection connect();

private:
    TempDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_names;
};

} // namespace rs::test
