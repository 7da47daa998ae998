/*
 * Sends each power operation as a D-Bus call to systemd-logind on the system bus. Power-off,
 * reboot, suspend and hibernate go to the manager object; log-off and lock go to the caller's
 * session object. Success means a reply of type ReplyMessage; an interface that cannot be reached,
 * or an error reply, gives false.
 */
#include "ui/finish/logindpoweractions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString Service = u"org.freedesktop.login1"_s;

bool callManager(const QString &method)
{
    QDBusInterface manager(Service, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
                           QDBusConnection::systemBus());
    if (!manager.isValid())
        return false;
    // The single false argument is passed as the manager method's boolean parameter.
    const QDBusMessage reply = manager.call(method, false);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool callSession(const QString &method)
{
    // "auto" is the session of the calling process (or the user's display session).
    QDBusInterface session(Service, u"/org/freedesktop/login1/session/auto"_s, u"org.freedesktop.login1.Session"_s,
                           QDBusConnection::systemBus());
    if (!session.isValid())
        return false;
    // Terminate and Lock are called with no arguments.
    const QDBusMessage reply = session.call(method);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool LogindPowerActions::powerOff()
{
    return callManager(u"PowerOff"_s);
}

bool LogindPowerActions::reboot()
{
    return callManager(u"Reboot"_s);
}

bool LogindPowerActions::logOff()
{
    return callSession(u"Terminate"_s);
}

bool LogindPowerActions::lockScreen()
{
    return callSession(u"Lock"_s);
}

bool LogindPowerActions::suspend()
{
    return callManager(u"Suspend"_s);
}

bool LogindPowerActions::hibernate()
{
    return callManager(u"Hibernate"_s);
}

} // namespace rs
