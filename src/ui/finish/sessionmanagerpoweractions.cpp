/*
 * Ends the desktop session by asking each known session manager on the session bus in turn, and
 * falls back to the given PowerActions only when none of them replies successfully.
 * knownSessionManagers supplies the service, object, interface, method names and arguments. end
 * picks the log-off or reboot pair, calls it blocking, and logs each attempt through the optional
 * callback.
 */
#include "ui/finish/sessionmanagerpoweractions.h"

#include "run/logtime.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// A session manager may first ask the other programs; the call itself returns once the end is under way.
constexpr int CallTimeoutMs = 25000;

} // namespace

QList<SessionManager> knownSessionManagers()
{
    // Order matters: the first registered service that replies with ReplyMessage wins, so the
    // current KDE interface is tried before ksmserver.
    return {
        // Logout mode 1: no confirmation dialog; programs that hold the end up are still asked.
        {u"GNOME"_s,
         u"org.gnome.SessionManager"_s,
         u"/org/gnome/SessionManager"_s,
         u"org.gnome.SessionManager"_s,
         u"Logout"_s,
         {QVariant::fromValue(1u)},
         u"Reboot"_s,
         {}},
        {u"KDE"_s,
         u"org.kde.Shutdown"_s,
         u"/Shutdown"_s,
         u"org.kde.Shutdown"_s,
         u"logout"_s,
         {},
         u"logoutAndReboot"_s,
         {}},
        // logout(confirm 0: none, type 0: log off / 1: reboot, mode 0: the default way)
        {u"KDE"_s,
         u"org.kde.ksmserver"_s,
         u"/KSMServer"_s,
         u"org.kde.KSMServerInterface"_s,
         u"logout"_s,
         {0, 0, 0},
         u"logout"_s,
         {0, 1, 0}},
        // Logout(show dialog, allow save), Restart(allow save)
        {u"Xfce"_s,
         u"org.xfce.SessionManager"_s,
         u"/org/xfce/SessionManager"_s,
         u"org.xfce.Session.Manager"_s,
         u"Logout"_s,
         {false, true},
         u"Restart"_s,
         {true}},
        {u"LXQt"_s, u"org.lxqt.session"_s, u"/LXQtSession"_s, u"org.lxqt.session"_s, u"logout"_s, {}, u"reboot"_s, {}},
    };
}

SessionManagerPowerActions::SessionManagerPowerActions(PowerActions &fallback,
                                                       std::optional<QDBusConnection> sessionBus)
    : m_fallback(fallback), m_bus(std::move(sessionBus))
{
}

bool SessionManagerPowerActions::reboot()
{
    return end(Ending::Reboot);
}

bool SessionManagerPowerActions::logOff()
{
    return end(Ending::LogOff);
}

bool SessionManagerPowerActions::end(Ending ending)
{
    const QString what = ending == Ending::LogOff ? u"注销用户"_s : u"重启计算机"_s;
    // A connection given to the constructor wins; otherwise the session bus is looked up only now.
    const QDBusConnection connection = m_bus ? *m_bus : QDBusConnection::sessionBus();
    // Without a connected bus, every manager is skipped and the loop falls through to the
    // fallback.
    QDBusConnectionInterface *bus = connection.isConnected() ? connection.interface() : nullptr;
    for (const SessionManager &manager : knownSessionManagers()) {
        if (!bus || !bus->isServiceRegistered(manager.service).value())
            continue;
        const bool logOff = ending == Ending::LogOff;
        QDBusMessage call = QDBusMessage::createMethodCall(manager.service, manager.path, manager.interface,
                                                           logOff ? manager.logOffMethod : manager.rebootMethod);
        call.setArguments(logOff ? manager.logOffArguments : manager.rebootArguments);
        log(u"正在通过桌面会话管理器（"_s + manager.name + u"）"_s + what + u"..."_s);
        // Blocks for up to 25 s, since a manager may wait on other programs before replying; an
        // error or timeout moves on to the next manager.
        const QDBusMessage reply = connection.call(call, QDBus::Block, CallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        log(u"桌面会话管理器（"_s + manager.name + u"）未能"_s + what + u"："_s + reply.errorMessage());
    }
    log(u"没有桌面会话管理器应答，正在通过 logind "_s + what + u"..."_s);
    // Reached when no manager was registered or every one failed; the fallback's own result
    // becomes the answer.
    const bool done = ending == Ending::LogOff ? m_fallback.logOff() : m_fallback.reboot();
    if (!done)
        log(u"logind 未能"_s + what);
    return done;
}

void SessionManagerPowerActions::log(const QString &text) const
{
    // With no callback set, nothing is logged; each line is prefixed with logTime and " : ".
    if (m_log)
        m_log(logTime() + u" : "_s + text);
}

} // namespace rs
