#include "foundation/settings/secretstore.h"

#include <QCoreApplication>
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

} // namespace
