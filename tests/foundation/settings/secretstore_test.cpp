#include "foundation/settings/secretstore.h"

#include "support/privatebus.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

TEST(SessionSecretStore, HoldsValuesForTheSession)
{
    SessionSecretStore store;
    EXPECT_FALSE(store.isPersistent());
    EXPECT_FALSE(store.read(u"k"_s).has_value());
    store.write(u"k"_s, u"v"_s);
    EXPECT_EQ(store.read(u"k"_s), u"v"_s);
    store.remove(u"k"_s);
    EXPECT_FALSE(store.read(u"k"_s).has_value());
}

// With or without a desktop secret service, the store keeps what it was given for the session at least, and says
// why when it fell back to the session. The service name is unique, and the entry is removed again.
TEST(KeychainSecretStore, KeepsValuesWithOrWithoutASecretService)
{
    const bool ownApp = !QCoreApplication::instance();
    int argc = 1;
    char name[] = "test_settings";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (ownApp)
        app = std::make_unique<QCoreApplication>(argc, argv);

    KeychainSecretStore store(u"ruoshan-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces),
                              std::chrono::milliseconds(1500));
    const QString key = u"settings.ini:ProxyOption/PPassW"_s;
    store.write(key, u"s3cret"_s);
    EXPECT_EQ(store.read(key), u"s3cret"_s);
    if (!store.isPersistent()) {
        EXPECT_FALSE(store.fallbackReason().isEmpty());
    }
    store.remove(key);
    EXPECT_FALSE(store.read(key).has_value());
}

TEST(KeychainSecretStore, WithoutAnApplicationItIsSessionOnly)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object exists in this process";
    KeychainSecretStore store(u"ruoshan-test"_s, std::chrono::milliseconds(100));
    EXPECT_FALSE(store.isPersistent());
    store.write(u"k"_s, u"v"_s);
    EXPECT_EQ(store.read(u"k"_s), u"v"_s);
}

// A secret service that is there but never answers: the first request waits for it the whole time-out, then the
// store keeps its secrets for the session and says why. The store runs in a program of its own (keychainprobe,
// which also puts the silent service on the bus) on a bus of the test's own, so no secret service of the machine is
// asked, whether there is one or not.
class KeychainSecretStoreBeforeASilentService : public ::testing::TestWithParam<const char *>
{
protected:
    // Below two seconds, so that the store's timer is a precise one and never fires early.
    static constexpr int TimeoutMs = 700;
    // Only turns a store that never gives up into a failure instead of a hung test.
    static constexpr int HangGuardMs = 120000;

    // What the probe printed, by name, after `first` as its first request.
    QMap<QString, QString> runProbe(const QString &first)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without a desktop named, the keychain library's choice of backend depends on nothing of this session.
        for (const QString &name : {u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s,
                                    u"KDE_FULL_SESSION"_s, u"KDE_SESSION_VERSION"_s})
            environment.remove(name);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_bus.address());
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(RUOSHAN_KEYCHAIN_PROBE), {QString::number(TimeoutMs), first});
        const bool finished = probe.waitForFinished(HangGuardMs);
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        m_said = out + u"--- stderr ---\n"_s + QString::fromUtf8(probe.readAllStandardError());
        EXPECT_TRUE(finished) << "the store never gave up on the silent service\n" << m_said.toStdString();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << m_said.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << m_said.toStdString();
        QMap<QString, QString> values;
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1));
        }
        return values;
    }

    test::PrivateBus m_bus;
    QString m_said; // the probe's whole output, for the failure messages
};

TEST_P(KeychainSecretStoreBeforeASilentService, GivesUpAfterTheTimeOutAndKeepsSecretsForTheSession)
{
    ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
    const QMap<QString, QString> said = runProbe(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(HasFailure());
    const std::string output = m_said.toStdString();
    bool measured = false;
    EXPECT_GE(said.value(u"firstMs"_s).toLongLong(&measured), TimeoutMs) << output;
    EXPECT_TRUE(measured) << output;
    EXPECT_EQ(said.value(u"persistent"_s).toStdString(), "false") << output;
    EXPECT_EQ(said.value(u"reason"_s).toStdString(), "the secret service did not answer") << output;
    EXPECT_EQ(said.value(u"read"_s).toStdString(), "s3cret") << output;
}

INSTANTIATE_TEST_SUITE_P(FirstRequest, KeychainSecretStoreBeforeASilentService,
                         ::testing::Values("write", "read", "remove"),
                         [](const ::testing::TestParamInfo<const char *> &p) { return std::string(p.param); });

} // namespace
