/*
 * Tests how SessionManagerPowerActions ends a session. FakeSessionManager takes a known desktop's
 * service and object path on a private bus, records each call and replies, or answers with an
 * error when told to refuse. The first group calls the power actions directly. Each desktop must
 * get its own method and argument types, a refusing manager or none at all passes the request on
 * to the fake logind, and the other operations go straight to logind. FinishThroughSessionManager
 * runs a product run in the window with a finish task, then waits for the desktop or logind to be
 * reached and for the window's log to say which.
 */
#include "uifixture.h"

#include "support/privatebus.h"
#include "ui/finish/sessionmanagerpoweractions.h"
#include "ui/listing/productlistview.h"
#include "ui/main/logtabs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// A session manager that records the calls it gets and answers each with a reply, or with an error when refusing.
// It answers from a thread of its own, since the program waits for the answer on the GUI thread.
class FakeSessionManager final : public QDBusVirtualObject
{
public:
    struct Call
    {
        QString member;
        QVariantList arguments;
    };

    FakeSessionManager(QDBusConnection bus, const SessionManager &manager, bool refuse)
        : m_bus(std::move(bus)), m_refuse(refuse)
    {
        // The object is moved to its own started thread before it is registered, so its calls are
        // answered off the GUI thread that waits for the reply.
        moveToThread(&m_thread);
        m_thread.start();
        // True only when both the service name and the object path were registered.
        m_registered = m_bus.registerService(manager.service) &&
                       m_bus.registerVirtualObject(manager.path, this, QDBusConnection::SingleNode);
    }
    // Stops the thread's event loop and waits for it before the members are destroyed.
    ~FakeSessionManager() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    bool registered() const { return m_registered; }
    // Returns a copy taken under the mutex, since handleMessage appends from the fake's thread.
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString &) const override { return {}; }
    // Records the call before replying, so a caller that already has its answer finds the call
    // listed; returning true marks the message as handled.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_calls.append({message.member(), message.arguments()});
        }
        // The refusal's text "not now" is what the power actions put into their failure log line.
        connection.send(m_refuse ? message.createErrorReply(u"org.freedesktop.DBus.Error.AccessDenied"_s, u"not now"_s)
                                 : message.createReply());
        return true;
    }

private:
    QDBusConnection m_bus;
    bool m_refuse;
    bool m_registered = false;
    QThread m_thread;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

// Looks up the known session manager with this service; an unknown service gives a default
// SessionManager.
SessionManager manager(const QString &service)
{
    for (const SessionManager &known : knownSessionManagers()) {
        if (known.service == service)
            return known;
    }
    return {};
}

class SessionManagerEnding : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString(); }

    // Starts a fake of the session manager of `service` on the bus.
    FakeSessionManager &serve(const QString &service, bool refuse = false)
    {
        // Each fake gets a connection of its own, and holding fakes by unique_ptr keeps the
        // references serve returns valid as more are added.
        m_managers.push_back(std::make_unique<FakeSessionManager>(m_bus.connect(), manager(service), refuse));
        EXPECT_TRUE(m_managers.back()->registered()) << service.toStdString();
        return *m_managers.back();
    }
    SessionManagerPowerActions actions()
    {
        SessionManagerPowerActions power(m_logind, m_bus.connect());
        // Drops the first 11 characters of each line, the time it starts with, so the log can be
        // compared with fixed texts.
        power.setLog([this](const QString &line) { m_log.append(line.mid(11)); }); // without the time
        return power;
    }

    PrivateBus m_bus;
    std::vector<std::unique_ptr<FakeSessionManager>> m_managers;
    FakePowerActions m_logind;
    QStringList m_log;
};

struct EndingCase
{
    const char *name;
    QString service;
    bool reboot;
    QString member;
    QVariantList arguments;
    QString desktop;
};

class EachDesktop : public SessionManagerEnding, public ::testing::WithParamInterface<EndingCase>
{
};

// Each desktop's own method, with the argument types its interface declares (a uint is not an int on D-Bus).
TEST_P(EachDesktop, AsksItsSessionManagerWithItsOwnMethodAndLogsIt)
{
    const EndingCase &c = GetParam();
    FakeSessionManager &fake = serve(c.service);
    SessionManagerPowerActions power = actions();
    EXPECT_TRUE(c.reboot ? power.reboot() : power.logOff());
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(fake.calls().at(0).member, c.member);
    // Compared with the argument types: the GNOME Logout case sends 1u, a uint, which an int 1
    // would not equal.
    EXPECT_EQ(fake.calls().at(0).arguments, c.arguments);
    // A manager that answered leaves logind untouched.
    EXPECT_TRUE(m_logind.calls.isEmpty());
    EXPECT_EQ(m_log, QStringList{u"正在通过桌面会话管理器（"_s + c.desktop + u"）"_s +
                                 (c.reboot ? u"重启计算机..."_s : u"注销用户..."_s)});
}

INSTANTIATE_TEST_SUITE_P(
    SessionManager, EachDesktop,
    ::testing::Values(
        EndingCase{
            "gnomeLogOff", u"org.gnome.SessionManager"_s, false, u"Logout"_s, {QVariant::fromValue(1u)}, u"GNOME"_s},
        EndingCase{"gnomeReboot", u"org.gnome.SessionManager"_s, true, u"Reboot"_s, {}, u"GNOME"_s},
        EndingCase{"plasmaLogOff", u"org.kde.Shutdown"_s, false, u"logout"_s, {}, u"KDE"_s},
        EndingCase{"plasmaReboot", u"org.kde.Shutdown"_s, true, u"logoutAndReboot"_s, {}, u"KDE"_s},
        EndingCase{"ksmserverLogOff", u"org.kde.ksmserver"_s, false, u"logout"_s, {0, 0, 0}, u"KDE"_s},
        EndingCase{"ksmserverReboot", u"org.kde.ksmserver"_s, true, u"logout"_s, {0, 1, 0}, u"KDE"_s},
        EndingCase{"xfceLogOff", u"org.xfce.SessionManager"_s, false, u"Logout"_s, {false, true}, u"Xfce"_s},
        EndingCase{"xfceReboot", u"org.xfce.SessionManager"_s, true, u"Restart"_s, {true}, u"Xfce"_s},
        EndingCase{"lxqtLogOff", u"org.lxqt.session"_s, false, u"logout"_s, {}, u"LXQt"_s},
        EndingCase{"lxqtReboot", u"org.lxqt.session"_s, true, u"reboot"_s, {}, u"LXQt"_s}),
    [](const ::testing::TestParamInfo<EndingCase> &param) { return std::string(param.param.name); });

// No fake is served, so each request falls through to logind; once logind fails, the second log
// line is its failure.
TEST_F(SessionManagerEnding, WithoutASessionManagerLogindEndsTheSession)
{
    SessionManagerPowerActions power = actions();
    EXPECT_TRUE(power.logOff());
    EXPECT_TRUE(power.reboot());
    EXPECT_EQ(m_logind.calls, (QStringList{u"logOff"_s, u"reboot"_s}));
    EXPECT_EQ(m_log, (QStringList{u"没有桌面会话管理器应答，正在通过 logind 注销用户..."_s,
                                  u"没有桌面会话管理器应答，正在通过 logind 重启计算机..."_s}));

    m_log.clear();
    m_logind.succeed = false;
    EXPECT_FALSE(power.logOff());
    EXPECT_EQ(m_log.value(1), u"logind 未能注销用户"_s);
}

// The GNOME fake refuses, is asked once and has its refusal logged with the error text before
// logind ends the session. Then an answering Xfce fake is added beside the still refusing GNOME
// one, and the reboot stops at Xfce without reaching logind.
TEST_F(SessionManagerEnding, ARefusingSessionManagerGivesWayToTheNextAndThenToLogind)
{
    FakeSessionManager &gnome = serve(u"org.gnome.SessionManager"_s, true);
    SessionManagerPowerActions power = actions();
    EXPECT_TRUE(power.logOff());
    EXPECT_EQ(gnome.calls().size(), 1);
    EXPECT_EQ(m_logind.calls, QStringList{u"logOff"_s});
    EXPECT_EQ(m_log, (QStringList{u"正在通过桌面会话管理器（GNOME）注销用户..."_s,
                                  u"桌面会话管理器（GNOME）未能注销用户：not now"_s,
                                  u"没有桌面会话管理器应答，正在通过 logind 注销用户..."_s}));

    m_log.clear();
    m_logind.calls.clear();
    FakeSessionManager &xfce = serve(u"org.xfce.SessionManager"_s);
    EXPECT_TRUE(power.reboot());
    EXPECT_EQ(xfce.calls().size(), 1);
    EXPECT_TRUE(m_logind.calls.isEmpty());
    EXPECT_EQ(m_log.last(), u"正在通过桌面会话管理器（Xfce）重启计算机..."_s);
}

// powerOff, lockScreen, suspend and hibernate reach logind without any session manager being asked
// and without a log line.
TEST_F(SessionManagerEnding, OtherOperationsGoToLogindUnasked)
{
    FakeSessionManager &gnome = serve(u"org.gnome.SessionManager"_s);
    SessionManagerPowerActions power = actions();
    power.powerOff();
    power.lockScreen();
    power.suspend();
    power.hibernate();
    EXPECT_TRUE(gnome.calls().isEmpty());
    EXPECT_EQ(m_logind.calls, (QStringList{u"powerOff"_s, u"lockScreen"_s, u"suspend"_s, u"hibernate"_s}));
    EXPECT_TRUE(m_log.isEmpty());
}

// The finish task of a completed product run, through the window, with the window's log.
class FinishThroughSessionManager : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
        // Built over the fixture's fake power actions and the private bus, and handed to the
        // window through m_windowPower before any test opens it.
        m_sessionPower = std::make_unique<SessionManagerPowerActions>(m_power, m_bus.connect());
        m_windowPower = m_sessionPower.get();
    }
    void TearDown() override
    {
        // The power actions are destroyed only after the base teardown, since m_windowPower points
        // at them.
        WindowTest::TearDown();
        m_sessionPower.reset();
    }

    void runProductsWithTask(int task)
    {
        writeSettings({{u"UPDATEINFO/DBThreadNum"_s, u"2"_s},
                       {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
                       {u"UPDATEINFO/DownLoadImage"_s, u"0"_s},
                       {u"UPDATEINFO/FinishTask"_s, QString::number(task)},
                       {u"UPDATEINFO/LapseTime"_s, u"0"_s}});
        ASSERT_TRUE(openWindow());
        // Sends the power actions' log lines to the main log, where the tests look for them.
        m_sessionPower->setLog([this](const QString &line) { m_window->host().appendLog(0, line); });
        addRows(2);
        m_window->setSaveFile(m_dir.filePath(u"done.csv"_s));
        m_window->findChild<QPushButton *>(u"downloadProductsButton"_s)->click();
        // The tests wait for the finish task's effects after this returns, since they follow the
        // end of the run.
        ASSERT_TRUE(waitFor([this] { return m_window->runControl().runMode() == RunMode::Idle; }));
    }
    QString mainLog() const { return m_window->findChild<LogTabs *>()->mainLog()->toPlainText(); }

    PrivateBus m_bus;
    std::unique_ptr<SessionManagerPowerActions> m_sessionPower;
};

TEST_F(FinishThroughSessionManager, LogOffAsksTheDesktopAndSaysSoInTheLog)
{
    FakeSessionManager gnome(m_bus.connect(), manager(u"org.gnome.SessionManager"_s), false);
    ASSERT_TRUE(gnome.registered());
    // Task 3 is the one that ends in a Logout call to GNOME here.
    runProductsWithTask(3);
    EXPECT_TRUE(waitFor([&gnome] { return gnome.calls().size() == 1; }));
    EXPECT_EQ(gnome.calls().value(0).member, u"Logout"_s);
    EXPECT_TRUE(m_power.calls.isEmpty());
    EXPECT_TRUE(waitFor([this] { return mainLog().contains(u" : 正在通过桌面会话管理器（GNOME）注销用户..."_s); }))
        << mainLog().toStdString();
}

TEST_F(FinishThroughSessionManager, RestartFallsBackToLogindWhereNoDesktopAnswers)
{
    // Task 2 leads to a reboot, and with no fake served, logind gets it.
    runProductsWithTask(2);
    EXPECT_TRUE(waitFor([this] { return m_power.calls == QStringList{u"reboot"_s}; }));
    EXPECT_TRUE(waitFor([this] {
        return mainLog().contains(u" : 没有桌面会话管理器应答，正在通过 logind 重启计算机..."_s);
    })) << mainLog().toStdString();
}

} // namespace

} // namespace rs::test
