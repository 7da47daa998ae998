/*
 * Writes a bus configuration into the object's temporary folder, starts dbus-daemon on it, and
 * takes the address the daemon prints as its first line of standard output. A failure at any step
 * is recorded in m_error and leaves m_address empty, which is what isRunning() tests. connect()
 * hands out connections under unique names and remembers them, so that the destructor can
 * disconnect them before it stops the daemon.
 */
#include "support/privatebus.h"

#include <QFile>

#include <csignal>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// A session bus that serves anyone of this user, with no service files: nothing is started on demand.
QByteArray busConfig(const QString &socketFolder)
{
    // The folder path is HTML-escaped because it lands inside XML; unix:dir makes the daemon
    // create its socket in that folder.
    return uR"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)"_s.arg(socketFolder.toHtmlEscaped())
        .toUtf8();
}

// Shared limit for starting the daemon, reading its address and waiting for it to stop.
constexpr int StartMs = 30000;

} // namespace

PrivateBus::PrivateBus()
{
    QFile config(m_dir.filePath(u"bus.conf"_s));
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfig(m_dir.path())) < 0 || !config.flush()) {
        m_error = u"cannot write the bus configuration: "_s + config.errorString();
        return;
    }
    config.close();
    // The daemon must not outlive a test program that crashed or was killed.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // --print-address=1 writes the address to file descriptor 1, standard output, and --nofork
    // keeps the daemon as the very process QProcess watches.
    m_daemon.start(u"dbus-daemon"_s, {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
    if (!m_daemon.waitForStarted(StartMs)) {
        m_error = u"dbus-daemon did not start: "_s + m_daemon.errorString();
        return;
    }
    // The empty body is intended: the loop waits until a whole line is there, or until 30 s pass
    // with no new data.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(StartMs)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    if (m_address.isEmpty())
        m_error = u"dbus-daemon gave no address: "_s + QString::fromLocal8Bit(m_daemon.readAllStandardError());
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_names))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(StartMs)) {
        m_daemon.kill();
        m_daemon.waitForFinished(StartMs);
    }
}

QDBusConnection PrivateBus::connect()
{
    // The counter is shared by all PrivateBus objects, so names never repeat within the process.
    // connectToBus returns the existing connection for a name already in use, so a repeated name
    // would not yield a new connection.
    static int serial = 0;
    const QString name = u"rs-test-bus-"_s + QString::number(++serial);
    m_names.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace rs::test
