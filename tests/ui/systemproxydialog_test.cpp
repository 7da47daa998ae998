#include "uifixture.h"

#include "shell/engine.h"
#include "support/envvar.h"
#include "ui/options/proxydialog.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// "使用IE代理服务器" in the proxy dialog: its test reaches the test page through the desktop's proxy for that
// address, here a PAC file in the environment read by libproxy.
class SystemProxyDialog : public WindowTest
{
protected:
    // A PAC file that sends the test page's host to `proxy` ("PROXY host:port") and everything else direct.
    void usePac(const QString &proxy)
    {
        const QString host = QUrl(m_engine->settings().values()->sites.testPage).host();
        QFile pac(m_dir.filePath(u"desktop-%1.pac"_s.arg(++m_pacs)));
        ASSERT_TRUE(pac.open(QIODevice::WriteOnly));
        pac.write((u"function FindProxyForURL(url, host) {\n  if (host == \""_s + host + u"\") return \""_s + proxy +
                   u"\";\n  return \"DIRECT\";\n}\n"_s)
                      .toUtf8());
        pac.close();
        m_proxy.emplace("http_proxy", "pac+"_ba + QUrl::fromLocalFile(pac.fileName()).toEncoded());
    }

    bool runTest(ProxyDialog &dialog)
    {
        bool finished = false;
        bool ok = false;
        QObject::connect(&dialog, &ProxyDialog::testFinished, &dialog, [&](bool result) {
            finished = true;
            ok = result;
        });
        dialog.startTest();
        EXPECT_TRUE(waitFor([&finished] { return finished; }));
        return ok;
    }

    const EnvVar m_order{"PX_CONFIG_ORDER", "config_envvar"_ba};
    const EnvVar m_noProxy{"no_proxy", QByteArray()};
    const EnvVar m_upperNoProxy{"NO_PROXY", QByteArray()};
    std::optional<EnvVar> m_proxy;
    int m_pacs = 0;
};

TEST_F(SystemProxyDialog, TestGoesThroughTheProxyThatThePacFileNames)
{
    ASSERT_TRUE(openWindow());
    ProxyDialog dialog(m_engine->settings(), m_prompter, m_window.get());
    ASSERT_TRUE(dialog.load());
    dialog.findChild<QRadioButton *>(u"systemRadioButton"_s)->setChecked(true);

    usePac(u"PROXY "_s + site().proxyHost() + u':' + QString::number(site().proxyPort()));
    EXPECT_TRUE(runTest(dialog)) << dialog.findChild<QLabel *>(u"statusLabel"_s)->text().toStdString();
    EXPECT_EQ(dialog.findChild<QLabel *>(u"statusLabel"_s)->text(), u"网络连接成功，软件可以正常使用！"_s);
    EXPECT_TRUE(site().lastRequest().proxied);

    // The same choice with a PAC file that names a proxy nobody answers at.
    usePac(u"PROXY 127.0.0.1:1"_s);
    EXPECT_FALSE(runTest(dialog));
    EXPECT_EQ(dialog.findChild<QLabel *>(u"statusLabel"_s)->text(), u"网络连接失败，请尝试使用其它方式！"_s);
}

} // namespace

} // namespace rs::test
