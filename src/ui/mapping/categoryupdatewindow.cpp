/*
 * A top-level window that downloads one site's whole category tree. start checks the Alibaba
 * preconditions, builds a CategoryDownloadConfig from the settings, and starts a new
 * CategoryDownload that reports through m_host. DownloadButtons holds the run state that the other
 * methods test. Each run ends in endRun, reached either from stop or from the queued finished
 * callback; endRun logs the summary, returns the buttons to idle and emits categoryTreeChanged.
 * Log lines reach LogTabs through m_host, and LogTabs gains its worker pages once the second phase
 * starts.
 */
#include "ui/mapping/categoryupdatewindow.h"

#include "mapping/categorydownload.h"
#include "run/fetchersetup.h"
#include "shell/engine.h"
#include "shell/messages.h"
#include "ui/main/logtabs.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/downloadbuttons.h"
#include "ui/options/downloadoptions.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Asked in closeEvent: a yes answer stops the download before the close, and a no answer ignores
// the close.
const QString ForceCloseQuestion =
    u"程序正在下载，是否强制关闭窗口？\r\n\r\n选是：中止下载并关闭！\r\n\r\n选否：不关闭继续下载。"_s;

} // namespace

// m_options and m_logs are created without a parent; they get one when the layout below adds them.
CategoryUpdateWindow::CategoryUpdateWindow(Engine &engine, WindowPrompter &prompter, Site site, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_prompter(prompter), m_site(site),
      m_options(new CategoryUpdateOptions(engine.settings(), prompter, site)),
      m_buttons(new DownloadButtons(u"&L开始下载全部类目"_s, this)), m_logs(new LogTabs(prompter))
{
    const bool alibaba = site == Site::Alibaba;
    setObjectName(alibaba ? u"aliCatUpdateWindow"_s : u"tbCatUpdateWindow"_s);
    setWindowTitle(alibaba ? u"更新阿里巴巴所有类目..."_s : u"更新淘宝所有类目..."_s);
    resize(900, 600);
    m_options->setObjectName(u"categoryUpdateOptions"_s);
    m_logs->setObjectName(u"categoryUpdateLogs"_s);

    auto *refresh = new QPushButton(u"&L刷新类目"_s);
    refresh->setObjectName(u"Button1"_s);
    m_buttons->addExtra(refresh);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_options);
    layout->addWidget(m_logs, 1);
    layout->addLayout(m_buttons->row());

    connect(m_buttons, &DownloadButtons::startClicked, this, &CategoryUpdateWindow::start);
    connect(m_buttons, &DownloadButtons::pauseClicked, this, &CategoryUpdateWindow::pause);
    connect(m_buttons, &DownloadButtons::continueClicked, this, &CategoryUpdateWindow::resume);
    connect(m_buttons, &DownloadButtons::stopClicked, this, &CategoryUpdateWindow::stop);
    connect(m_buttons, &DownloadButtons::minimiseClicked, this, &CategoryUpdateWindow::minimiseRequested);
    connect(m_buttons, &DownloadButtons::closeClicked, this, &QWidget::close);
    connect(refresh, &QPushButton::clicked, this, [this] { Q_EMIT categoryTreeChanged(m_site); });
    // The host relays the download's log lines and errors. These connections are made once and
    // serve every later run, since each download is given the same m_host.
    connect(&m_host, &WindowHost::logLines, this, &CategoryUpdateWindow::onLogLines);
    connect(&m_host, &WindowHost::errorReported, this,
            [this](const QString &text) { m_prompter.systemError(text, windowTitle()); });
}

CategoryUpdateWindow::~CategoryUpdateWindow() = default;

bool CategoryUpdateWindow::isDownloading() const
{
    return !m_buttons->isIdle();
}

void CategoryUpdateWindow::showEvent(QShowEvent *event)
{
    // Shown again while its download goes on, the window keeps showing that download.
    if (m_buttons->isIdle())
        m_options->load();
    QWidget::showEvent(event);
}

void CategoryUpdateWindow::closeEvent(QCloseEvent *event)
{
    // Only the Alibaba window guards the close; the Taobao window accepts it even while its
    // download runs.
    if (m_site == Site::Alibaba && !m_buttons->isIdle()) {
        if (!m_prompter.question(ForceCloseQuestion, windowTitle())) {
            event->ignore();
            return;
        }
        stop();
        // A stop whose progress could not be written leaves the download and the window as they are.
        if (!m_buttons->isIdle()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool CategoryUpdateWindow::checkMemberAccount()
{
    // Both the login id and the password are needed. The message names what is missing, the login
    // id first.
    const MemberAccount &member = m_engine.settings().values()->member;
    if (!member.loginId.isEmpty() && !member.password.isEmpty())
        return true;
    m_prompter.systemError(
        member.loginId.isEmpty()
            ? u"没有设置阿里巴巴会员账号，无法下载阿里巴巴类目。请先在“会员账号”中填写会员名和密码！"_s
            : u"会员账号 "_s + member.loginId + u" 没有密码，无法下载阿里巴巴类目。请先在“会员账号”中填写密码！"_s,
        windowTitle());
    return false;
}

std::optional<bool> CategoryUpdateWindow::askResume()
{
    SettingsStore &settings = m_engine.settings();
    // The stored last position is read again before values() is used; a failed read cancels the
    // start.
    if (!settings.ReadLastCatAli()) {
        m_prompter.error(Messages::settingsReadFailed());
        return std::nullopt;
    }
    const LastCatAli last = settings.values()->lastCatAli;
    // With no stopped download on record there is nothing to skip, and no question is asked.
    if (!last.lastCat)
        return false;
    // Yes resumes and skips the top-level categories already finished. No starts over. Cancel
    // gives nullopt, and start then returns.
    switch (m_prompter.questionWithCancel(resumeQuestion(last), windowTitle())) {
    case Prompter::Answer::Yes:
        return true;
    case Prompter::Answer::No:
        return false;
    case Prompter::Answer::Cancel:
        break;
    }
    return std::nullopt;
}

void CategoryUpdateWindow::start()
{
    // A second start while a run is going is ignored.
    if (!m_buttons->isIdle())
        return;
    const bool alibaba = m_site == Site::Alibaba;
    bool resumeSkip = false;
    if (alibaba) {
        if (!checkMemberAccount())
            return;
        const std::optional<bool> resume = askResume();
        if (!resume)
            return;
        resumeSkip = *resume;
    }

    m_buttons->setState(DownloadButtons::State::Running);
    // The last lines of the download before belong to the log that is cleared now.
    m_host.drain();
    // The worker count goes back to 0 so that onLogLines creates the worker pages for this run.
    m_logs->setWorkerCount(0);
    m_logs->mainLog()->clear();

    SettingsStore &settings = m_engine.settings();
    const auto values = settings.values();
    CategoryDownloadConfig config;
    config.site = m_site;
    config.databasePath = m_engine.databasePath();
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.options = alibaba ? values->catUpdateAli : values->catUpdateTb;
    // A download stopped before keeps its threads until they have left their transfers.
    m_download.reset();
    // Only the Alibaba download gets the settings store; the Taobao download gets null.
    m_download = std::make_unique<CategoryDownload>(config, m_host, alibaba ? &settings : nullptr);
    // The raw pointer identifies this run, so onFinished can ignore a finish from a download that
    // start has replaced since.
    const CategoryDownload *download = m_download.get();
    m_download->setFinishedHandler([this, download] {
        // Queued, so onFinished runs on this window's thread and after the handler has returned,
        // whichever thread calls it.
        QMetaObject::invokeMethod(
            this, [this, download] { onFinished(download); }, Qt::QueuedConnection);
    });
    m_download->start(resumeSkip);
}

void CategoryUpdateWindow::pause()
{
    m_download->pause();
    // While paused, the log pages lose their busy marks and the buttons show the Paused state.
    m_logs->clearBusyMarks();
    m_buttons->setState(DownloadButtons::State::Paused);
}

void CategoryUpdateWindow::resume()
{
    m_download->resume();
    m_buttons->setState(DownloadButtons::State::Running);
}

void CategoryUpdateWindow::stop()
{
    // A stop that reports failure keeps the buttons running; closeEvent relies on this to keep the
    // window open.
    if (m_buttons->isIdle() || !m_download->stop())
        return;
    endRun();
}

void CategoryUpdateWindow::onFinished(const CategoryDownload *download)
{
    // Ignores a late finish: one that comes after stop has already ended the run, or one from an
    // earlier download that start replaced.
    if (m_buttons->isIdle() || m_download.get() != download)
        return;
    endRun();
}

void CategoryUpdateWindow::endRun()
{
    // The summary is logged before the state goes idle and the tree windows are told to reload.
    m_download->logSummary();
    m_buttons->setState(DownloadButtons::State::Idle);
    Q_EMIT categoryTreeChanged(m_site);
}

void CategoryUpdateWindow::onLogLines(int logNo, const QStringList &lines)
{
    // The worker pages are made when the first line of the second phase arrives: the number of workers is known
    // by then.
    if (logNo > 0 && m_logs->workerCount() == 0 && m_download)
        m_logs->setWorkerCount(m_download->counts().workerCount);
    m_logs->appendLines(logNo, lines);
}

} // namespace rs
