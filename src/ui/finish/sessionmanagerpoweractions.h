#pragma once

#include "ui/finish/poweractions.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace rs {

// A desktop's session manager on the session bus, and how it is asked to log off and to restart.
struct SessionManager
{
    QString name; // for the log: "GNOME", "KDE", "Xfce", "LXQt"
    QString service;
    QString path;
    QString interface;
    QString logOffMethod;
    QVariantList logOffArguments;
    QString rebootMethod;
    QVariantList rebootArguments;
};

// The session managers asked, in order: GNOME's interface (also spoken by MATE and Cinnamon), KDE Plasma's (the
// current one, then the older ksmserver), Xfce's, LXQt's.
QList<SessionManager> knownSessionManagers();

// Log-off and restart through the desktop's session manager, which ends the session the way its own menu does:
// the other programs are asked to save their work and may hold the end up. Where no session manager answers (none
// runs, or it refuses), `fallback` (logind) does it. Power-off, lock, suspend and hibernate go to `fallback`
// directly. Every log-off and restart says in the log which way it went.
class SessionManagerPowerActions final : public PowerActions
{
public:
    using Log = std::function<void(const QString &line)>;

    // Without `sessionBus`, the desktop's session bus, connected when a session is to end (not at start: where
    // there is none, looking for it can start a bus of its own).
    explicit SessionManagerPowerActions(PowerActions &fallback,
                                        std::optional<QDBusConnection> sessionBus = std::nullopt);
    // Where the lines go (the window's main log); without one they go nowhere.
    void setLog(Log log) { m_log = std::move(log); }

    bool powerOff() override { return m_fallback.powerOff(); }
    bool reboot() override;
    bool logOff() override;
    bool lockScreen() override { return m_fallback.lockScreen(); }
    bool suspend() override { return m_fallback.suspend(); }
    bool hibernate() override { return m_fallback.hibernate(); }

private:
    enum class Ending { LogOff, Reboot };
    bool end(Ending ending);
    void log(const QString &text) const;

    PowerActions &m_fallback;
    std::optional<QDBusConnection> m_bus;
    Log m_log;
};

} // namespace rs
