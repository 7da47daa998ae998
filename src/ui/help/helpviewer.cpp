#include "ui/help/helpviewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// How long xdg-open may take to say whether it found a program. It ends at once when a desktop's opener takes the
// page; a browser that it starts itself keeps it running, which counts as opened.
constexpr int DesktopVerdictMs = 4000;

} // namespace

bool openWithDesktop(const QUrl &url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(url);

    // Not a child of this call: a browser started by xdg-open lives on after the verdict.
    auto *process = new QProcess(qApp);
    process->setProgram(xdgOpen);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    bool finished = false;
    bool opened = true;
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus status) {
        finished = true;
        opened = status == QProcess::NormalExit && exitCode == 0;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        finished = true;
        opened = false;
        loop.quit();
        process->deleteLater();
    });
    QTimer::singleShot(DesktopVerdictMs, &loop, &QEventLoop::quit);
    process->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return opened;
}

HelpViewer::HelpViewer(QWidget *parent) : QDialog(parent), m_browser(new QTextBrowser)
{
    setObjectName(u"helpViewer"_s);
    setWindowTitle(u"帮助"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setObjectName(u"helpTextBrowser"_s);
    // Links between the help pages stay in this window; other addresses go to the desktop.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(720, 560);
}

void HelpViewer::showPage(const QUrl &url)
{
    m_browser->setSource(url, QTextDocument::HtmlResource);
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
}

QUrl HelpViewer::page() const
{
    return m_browser->source();
}

void HelpViewer::followLink(const QUrl &url)
{
    const QUrl target = m_browser->source().resolved(url);
    // Pages written out for the browser, or read from inside the program where they could not be.
    if (target.isLocalFile() || target.scheme() == u"qrc"_s)
        showPage(target);
    else
        QDesktopServices::openUrl(target);
}

void openHelpPage(const QUrl &url, QWidget *parent, const std::function<bool(const QUrl &)> &desktopOpener)
{
    if (desktopOpener && desktopOpener(url))
        return;
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = parent;
    // One help window at a time, kept while its owner lives.
    static QPointer<HelpViewer> shown;
    if (shown && shown->parentWidget() != owner) {
        shown->close();
        shown.clear();
    }
    if (!shown)
        shown = new HelpViewer(owner);
    shown->showPage(url);
    if (!owner || !owner->isVisible()) {
        shown->exec();
        return;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

} // namespace rs
