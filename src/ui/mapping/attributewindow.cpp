/*
 * Shows the stored attributes of one category of a site and downloads that category's attributes.
 * showCategory looks up the category, keeps its site cid and database row, and reopens the
 * attribute view filtered by that row. start builds an AttributeDownload from the current
 * settings; its output goes through the window's own WindowHost into the log tabs and error boxes.
 * The download's finished handler queues onFinished onto this object's thread. Both onFinished and
 * stop end in endRun. Whether m_buttons is idle is the test every method uses to tell whether a
 * run is on.
 */
#include "ui/mapping/attributewindow.h"

#include "foundation/database/datamodule.h"
#include "mapping/attributedownload.h"
#include "mapping/categorypair.h"
#include "run/fetchersetup.h"
#include "shell/engine.h"
#include "ui/main/logtabs.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/downloadbuttons.h"
#include "ui/mapping/gridsection.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/options/downloadoptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Any site other than Site::Alibaba gets the Taobao view; valueView below does the same.
ViewName attributeView(Site site)
{
    return site == Site::Alibaba ? ViewName::AdqAliPro : ViewName::AdqTbPro;
}

ViewName valueView(Site site)
{
    return site == Site::Alibaba ? ViewName::AdqAliValSim : ViewName::AdqTbValSim;
}

// columns pairs a field name with its caption, in display order; the object name lets the grid be
// found by name.
MappingGrid *grid(QueryModel &view, QList<QPair<QString, QString>> columns, const QString &name)
{
    auto *created = new MappingGrid(view, std::move(columns));
    created->setObjectName(name);
    return created;
}

} // namespace

AttributeWindow::AttributeWindow(Engine &engine, WindowPrompter &prompter, Site site, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_prompter(prompter), m_site(site),
      m_heading(new QLabel(u"当前类目："_s)), m_attributeGrid(grid(engine.data().view(attributeView(site)),
                                                                   {{u"pID"_s, u"属性编码"_s},
                                                                    {u"pName"_s, u"属性名称"_s},
                                                                    {u"isKey"_s, u"是否关键属性"_s},
                                                                    {u"InputType"_s, u"属性类型"_s},
                                                                    {u"fName"_s, u"父属性"_s},
                                                                    {u"VName"_s, u"父属性值"_s},
                                                                    {u"ID"_s, u"ID"_s}},
                                                                   u"attributeGrid"_s)),
      m_valueGrid(grid(engine.data().view(valueView(site)),
                       {{u"vID"_s, u"属性值编码"_s}, {u"vName"_s, u"属性值名称"_s}, {u"ID"_s, u"ID"_s}},
                       u"valueGrid"_s)),
      m_options(new AttributeUpdateOptions(engine.settings(), prompter, site)),
      m_buttons(new DownloadButtons(u"&D下载属性"_s, this)), m_logs(new LogTabs(prompter))
{
    const bool alibaba = site == Site::Alibaba;
    setObjectName(alibaba ? u"aliAttributeWindow"_s : u"tbAttributeWindow"_s);
    setWindowTitle(alibaba ? u"阿里巴巴类目所对应的属性"_s : u"淘宝类目所对应的属性"_s);
    resize(1000, 680);
    m_heading->setObjectName(u"categoryHeading"_s);
    m_heading->setWordWrap(true);
    m_options->setObjectName(u"attributeUpdateOptions"_s);
    m_logs->setObjectName(u"attributeUpdateLogs"_s);

    auto *grids = new QSplitter(Qt::Horizontal);
    grids->addWidget(gridSection(u"属性"_s, m_attributeGrid, u"attribute"_s, {}));
    grids->addWidget(gridSection(u"属性值"_s, m_valueGrid, u"value"_s, {}));
    grids->setStretchFactor(0, 3);
    grids->setStretchFactor(1, 2);

    auto *body = new QSplitter(Qt::Vertical);
    body->addWidget(grids);
    body->addWidget(m_logs);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_options);
    layout->addWidget(body, 1);
    layout->addLayout(m_buttons->row());

    // The pause, continue and stop slots assume a download exists, which relies on the buttons
    // only offering them during a run.
    connect(m_buttons, &DownloadButtons::startClicked, this, &AttributeWindow::start);
    connect(m_buttons, &DownloadButtons::pauseClicked, this, &AttributeWindow::pause);
    connect(m_buttons, &DownloadButtons::continueClicked, this, &AttributeWindow::resume);
    connect(m_buttons, &DownloadButtons::stopClicked, this, &AttributeWindow::stop);
    connect(m_buttons, &DownloadButtons::minimiseClicked, this, &AttributeWindow::minimiseRequested);
    connect(m_buttons, &DownloadButtons::closeClicked, this, &QWidget::close);
    // The host batches log lines per log before they reach the tabs. Errors from the download are
    // shown with the window's title as caption.
    connect(&m_host, &WindowHost::logLines, m_logs, &LogTabs::appendLines);
    connect(&m_host, &WindowHost::errorReported, this,
            [this](const QString &text) { m_prompter.systemError(text, windowTitle()); });
}

AttributeWindow::~AttributeWindow() = default;

bool AttributeWindow::isDownloading() const
{
    return !m_buttons->isIdle();
}

// The options are reloaded from the settings each time the window is shown, except during a run,
// when they are left as they are.
void AttributeWindow::showEvent(QShowEvent *event)
{
    if (m_buttons->isIdle())
        m_options->load();
    QWidget::showEvent(event);
}

void AttributeWindow::showCategory(qint64 cid)
{
    // A request during a run is ignored, so the heading and the view stay with the category being
    // downloaded.
    if (!m_buttons->isIdle())
        return;
    const Result<CatalogCategory> found = FindCatalogCategory(m_engine.data().db(), m_site, cid);
    // A failed lookup gives a default category with row 0. The heading then shows the cid with one
    // of two notes. If the lookup succeeded but found no row, for example cid 123, the note says
    // the category is not downloaded yet. If the lookup failed, the note is its error text.
    const CatalogCategory category = found.valueOr({});
    m_cid = cid;
    m_categoryRow = category.row;
    if (category.row == 0)
        m_heading->setText(u"当前类目："_s + QString::number(cid) +
                           (found ? u"（尚未下载该类目，请先更新类目！）"_s : u"（"_s + found.error() + u"）"_s));
    else
        m_heading->setText(u"当前类目："_s + category.path);
    reopenAttributes(0);
}

void AttributeWindow::reopenAttributes(qint64 currentId)
{
    DataModule &data = m_engine.data();
    QueryModel &view = data.view(attributeView(m_site));
    view.setParameter(m_categoryRow);
    // A positive currentId requeries the view and keeps that row current; 0 reopens it from the
    // start. An error is shown, but the footers are refreshed either way.
    const Result<void> opened = currentId > 0 ? data.RequeryView(view, currentId) : data.ReopenView(view, 0, false);
    if (!opened)
        m_prompter.systemError(opened.error(), windowTitle());
    m_attributeGrid->refreshFooter();
    m_valueGrid->refreshFooter();
}

void AttributeWindow::start()
{
    if (!m_buttons->isIdle())
        return;
    // Row 0 means the category is not stored, so there is nothing to download into; the message
    // names the cid.
    if (m_categoryRow == 0) {
        m_prompter.systemError(u"类目("_s + QString::number(m_cid) + u")不存在，请先更新类目！"_s, windowTitle());
        return;
    }
    m_buttons->setState(DownloadButtons::State::Running);
    // The last lines of the download before belong to the log that is cleared now.
    m_host.drain();
    m_logs->mainLog()->clear();

    const auto values = m_engine.settings().values();
    AttributeDownloadConfig config;
    config.site = m_site;
    config.databasePath = m_engine.databasePath();
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.options = m_site == Site::Alibaba ? values->proUpdateAli : values->proUpdateTb;
    config.categoryRow = m_categoryRow;
    config.siteCid = m_cid;
    // Resetting first destroys the old download before the new one is constructed; assigning alone
    // would construct the new one first.
    m_download.reset();
    m_download = std::make_unique<AttributeDownload>(config, m_host);
    const AttributeDownload *download = m_download.get();
    // The handler may be called from another thread, so it queues onFinished onto this object's
    // thread. The raw pointer lets onFinished tell whether the download that finished is still the
    // current one.
    m_download->setFinishedHandler([this, download] {
        QMetaObject::invokeMethod(
            this, [this, download] { onFinished(download); }, Qt::QueuedConnection);
    });
    m_download->start();
}

void AttributeWindow::pause()
{
    m_download->pause();
    m_buttons->setState(DownloadButtons::State::Paused);
}

void AttributeWindow::resume()
{
    m_download->resume();
    m_buttons->setState(DownloadButtons::State::Running);
}

void AttributeWindow::stop()
{
    if (m_buttons->isIdle())
        return;
    // endRun runs at once. The download's later finished notice is then dropped by onFinished,
    // because the buttons are already idle.
    m_download->stop();
    endRun();
}

void AttributeWindow::onFinished(const AttributeDownload *download)
{
    // Ignored when the run already ended through stop, or when the notice comes from a download
    // that has since been replaced.
    if (m_buttons->isIdle() || m_download.get() != download)
        return;
    endRun();
}

void AttributeWindow::endRun()
{
    // Passing the current row id keeps the user's row selected across the requery.
    reopenAttributes(m_engine.data().CurrentViewId(m_engine.data().view(attributeView(m_site))));
    m_download->logSummary();
    m_buttons->setState(DownloadButtons::State::Idle);
    // Emitted both when a run finishes by itself and when it is stopped.
    Q_EMIT attributesReady(m_site, m_cid);
}

} // namespace rs
