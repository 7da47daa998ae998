#include "uifixture.h"

#include "support/settingsini.h"

#include "foundation/database/database.h"
#include "listing/productstore.h"
#include "shell/engine.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

int g_argc = 1;
char g_name[] = "test_ui";
char *g_argv[] = {g_name, nullptr};

class ApplicationEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(g_argc, g_argv); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void WindowTest::SetUp()
{
    resetSite();
    if (HasFatalFailure())
        return;
    m_settings = {
        {u"ProxyOption/UseProxy"_s, u"2"_s},
        {u"ProxyOption/PServer"_s, site().proxyHost()},
        {u"ProxyOption/PPort"_s, QString::number(site().proxyPort())},
        {u"WELCOME/WelcomeNotice"_s, u"0"_s},
        {u"CLOSEINFO/noticeagain"_s, u"0"_s},
        {u"CLOSEINFO/MinWhenClose"_s, u"0"_s},
        {u"SAVEFILE/SaveFilePath"_s, m_dir.path() + u'/'},
        {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s},
    };
    writeSettings();
}

void WindowTest::TearDown()
{
    closeWindow();
}

void WindowTest::writeSettings(const QMap<QString, QString> &extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m_settings.insert(it.key(), it.value());
    writeSettingsIni(m_dir.path(), m_settings);
}

bool WindowTest::openWindow()
{
    m_engine = std::make_unique<Engine>(m_dir.path(), std::make_shared<SessionSecretStore>());
    if (!m_engine->start().ok())
        return false;
    m_window = std::make_unique<MainWindow>(*m_engine, m_prompter, m_windowPower ? *m_windowPower : m_power);
    if (!m_window->start())
        return false;
    m_window->show();
    return true;
}

void WindowTest::closeWindow()
{
    if (m_window) {
        if (m_window->runControl().isRunning())
            m_window->runControl().stop();
        m_window.reset();
    }
    m_engine.reset();
}

void WindowTest::addRows(int count, int firstOffer)
{
    QList<StoredProduct> products;
    for (int i = 0; i < count; ++i)
        products.append({u"产品 "_s + QString::number(i + 1),
                         u"http://detail.1688.com/offer/"_s + QString::number(firstOffer + i) + u".html"_s});
    const Result<qint64> stored =
        ProductStore(m_engine->data().db()).insertPage(products, m_window ? m_window->saveFile() : u"x.csv"_s);
    ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
}

qint64 WindowTest::rowCount(const QString &where)
{
    return m_engine->data().db().scalar(u"SELECT COUNT(*) FROM baby "_s + where).toLongLong();
}

QString WindowTest::settingsValue(const QString &key) const
{
    return readSettingsIni(m_dir.path(), key);
}

} // namespace rs::test
