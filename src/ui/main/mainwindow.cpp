/*
 * Builds the main window: a top bar for the address and keyword, a download page with the product
 * list above the log tabs, and the options and mapping pages. Button clicks are forwarded to
 * RunControl and to the Engine's stores. Run output arrives as WindowHost signals that feed the
 * logs and the list. RunControl's state changes go through onStateChanged, which resets the
 * buttons via applyRunState. start() must run once after construction; until it sets m_started,
 * edits to the save-file and keyword boxes neither relabel nor reload the list.
 */
#include "ui/main/mainwindow.h"

#include "shell/engine.h"
#include "shell/messages.h"
#include "ui/finish/finishtask.h"
#include "ui/listing/addresscombobox.h"
#include "ui/listing/addressmanagerdialog.h"
#include "ui/listing/manualentrydialog.h"
#include "ui/listing/productlistview.h"
#include "ui/main/logtabs.h"
#include "ui/main/runbuttons.h"
#include "ui/main/runprogressstatus.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/conversionwindow.h"
#include "ui/mapping/downloadwindows.h"
#include "ui/mapping/mappingeditors.h"
#include "ui/mapping/mappingpages.h"
#include "ui/mapping/mappingwindows.h"
#include "ui/options/optiondialogs.h"
#include "ui/options/optionspage.h"
#include "ui/options/otheroptionsdialog.h"
#include "ui/options/proxydialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// These match the order in which the constructor adds the tabs: the download page first, the
// options page second.
constexpr int DownloadPage = 0;
constexpr int OptionsPageIndex = 1;

// Builds the widget from the forwarded constructor arguments and names it, so that the window's
// widgets can be found by object name.
template <typename Widget, typename... Args> Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Construction order matters: buildDownloadPage and buildTopBar create the widgets that the later
// connect calls use. The last step, applyRunState, makes the buttons match the control's current
// state.
MainWindow::MainWindow(Engine &engine, WindowPrompter &prompter, PowerActions &power, QWidget *parent)
    : QMainWindow(parent), m_engine(engine), m_prompter(prompter), m_power(power), m_control(engine, m_host, prompter)
{
    setWindowTitle(Messages::windowTitle());
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    resize(1000, 720);

    // The download windows get a callback so that they can send the main window to the tray.
    m_downloadWindows = new DownloadWindows(engine, prompter, this, [this] { minimiseToTray(); });
    m_optionsPage = new OptionsPage(engine.settings(), prompter);
    m_optionsPage->setObjectName(u"optionsPage"_s);
    m_pageTabWidget = named<QTabWidget>(u"pageTabWidget"_s);
    m_pageTabWidget->addTab(buildDownloadPage(), u"下载信息"_s);
    m_pageTabWidget->addTab(m_optionsPage, u"选项"_s);
    auto *categoryMappingPage = new CategoryMappingPage(engine.data(), engine.mappingPairs(), prompter);
    categoryMappingPage->setObjectName(u"categoryMappingPage"_s);
    auto *attributeMappingPage = new AttributeMappingPage(engine.data(), engine.mappingPairs(), prompter);
    attributeMappingPage->setObjectName(u"attributeMappingPage"_s);
    auto *saleAliasPage = new SaleAliasPage(engine.data());
    saleAliasPage->setObjectName(u"saleAliasPage"_s);
    // The correspondences are edited in the conversion window; these pages stay out of sight.
    for (const auto &[page, caption] : {std::pair<QWidget *, QString>{categoryMappingPage, u"类目和属性转换"_s},
                                        {attributeMappingPage, u"属性名和值转换"_s},
                                        {saleAliasPage, u"销售属性别名"_s}})
        m_pageTabWidget->setTabVisible(m_pageTabWidget->addTab(page, caption), false);
    m_pageTabWidget->setCurrentIndex(DownloadPage);
    // The options page's "类目属性对应管理" is the one way to them.
    connect(m_optionsPage, &OptionsPage::mappingManagementRequested, this,
            [this, pages = QList<QWidget *>{categoryMappingPage, attributeMappingPage, saleAliasPage}] {
                for (QWidget *page : pages)
                    m_pageTabWidget->setTabVisible(m_pageTabWidget->indexOf(page), true);
                m_pageTabWidget->setCurrentWidget(pages.first());
            });
    auto *mappingEditors = new MappingEditors(engine.data(), engine.mappingPairs(), prompter, *m_downloadWindows, this);
    mappingEditors->attach(categoryMappingPage, attributeMappingPage);
    // When a site's category tree changes, that site's tree window is refilled.
    connect(m_downloadWindows, &DownloadWindows::categoryTreeChanged, mappingEditors,
            [mappingEditors](Site site) { mappingEditors->treeWindow(site)->refill(); });
    ConversionWindow *conversionWindow = mappingEditors->conversionWindow();
    // The run asks its category questions through the conversion window, and the end of a product
    // run abandons any question still open there.
    m_control.setCategoryQuestion(&conversionWindow->question());
    connect(&m_control, &RunControl::productRunEnded, conversionWindow, &ConversionWindow::abandon);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(buildTopBar());
    layout->addWidget(m_pageTabWidget, 1);
    setCentralWidget(central);
    // Defaults to Qt's own test. setTrayCheck can replace it, and every tray decision in this
    // window goes through trayAvailable.
    m_trayCheck = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

    // WindowHost carries the run's output to the log tabs, the list view and the error prompt.
    connect(&m_host, &WindowHost::logLines, m_logTabs, &LogTabs::appendLines);
    connect(&m_host, &WindowHost::listRowsChanged, this, &MainWindow::onListRowsChanged);
    connect(&m_host, &WindowHost::addressReplaced, this,
            [this](const QString &address) { m_addressComboBox->setEditText(address); });
    connect(&m_host, &WindowHost::errorReported, this, [this](const QString &text) { m_prompter.error(text); });
    connect(&m_host, &WindowHost::workersStarted, m_logTabs, &LogTabs::setWorkerCount);
    connect(&m_host, &WindowHost::workerBusy, m_logTabs, &LogTabs::setWorkerBusy);
    connect(&m_control, &RunControl::stateChanged, this, &MainWindow::onStateChanged);
    connect(&m_control, &RunControl::productRunEnded, this, &MainWindow::onProductRunEnded);
    statusBar()->addWidget(new RunProgressStatus(m_control, m_host), 1);

    connect(m_downloadListButton, &QPushButton::clicked, this, &MainWindow::downloadList);
    connect(m_addProductButton, &QPushButton::clicked, this, &MainWindow::addProducts);
    connect(m_clearListButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(m_singlePageCheckBox, &QCheckBox::toggled, this, &MainWindow::onSinglePageToggled);
    connect(m_keywordLineEdit, &QLineEdit::textChanged, this, &MainWindow::onKeywordEdited);
    connect(m_saveFileLineEdit, &QLineEdit::textChanged, this, &MainWindow::onSaveFileEdited);
    connect(m_browseButton, &QPushButton::clicked, this, &MainWindow::browseSaveFile);
    connect(m_downloadProductsButton, &QPushButton::clicked, this, &MainWindow::downloadProducts);
    connect(m_pauseButton, &QPushButton::clicked, this, &MainWindow::togglePause);
    connect(m_stopButton, &QPushButton::clicked, this, &MainWindow::stopRun);
    connect(m_minimiseButton, &QPushButton::clicked, this, &MainWindow::minimiseToTray);
    connect(m_quitButton, &QPushButton::clicked, this, &MainWindow::close);
    connect(m_addressComboBox->managerAction(), &QAction::triggered, this, &MainWindow::manageAddresses);
    connect(m_pageTabWidget, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    // Restoring the options also resets the save file to the default and shows the stored
    // single-page mode again.
    connect(m_optionsPage, &OptionsPage::restored, this, [this] {
        setSaveFile(m_engine.defaultSaveFile());
        showSinglePage();
    });
    connect(m_optionsPage, &OptionsPage::proxyRequested, this, &MainWindow::showProxyDialog);
    connect(m_optionsPage, &OptionsPage::otherOptionsRequested, this, &MainWindow::showOtherOptions);
    connect(m_optionsPage, &OptionsPage::categoryUpdateRequested, m_downloadWindows,
            &DownloadWindows::openCategoryUpdate);
    connect(m_optionsPage, &OptionsPage::optionDialogRequested, this,
            [this](OptionDialogKind kind) { showOptionDialog(kind, m_engine.settings(), m_prompter, this); });
    applyRunState();
}

MainWindow::~MainWindow()
{
    // Runs end with the window; their last lines have nowhere to go.
    if (m_control.isRunning())
        m_control.stop();
}

// Creates the address, keyword and list buttons as members before returning the bar that lays them
// out.
QWidget *MainWindow::buildTopBar()
{
    m_addressComboBox = new AddressComboBox;
    m_addressComboBox->setObjectName(u"addressComboBox"_s);
    m_keywordLineEdit = named<QLineEdit>(u"keywordLineEdit"_s);
    m_downloadListButton = named<QPushButton>(u"downloadListButton"_s, u"&D下载列表"_s);
    m_addProductButton = named<QPushButton>(u"addProductButton"_s, u"&A添加产品"_s);
    m_clearListButton = named<QPushButton>(u"clearListButton"_s, u"&Q清空列表"_s);
    m_singlePageCheckBox = named<QCheckBox>(u"singlePageCheckBox"_s, u"单页下载"_s);

    auto *bar = new QWidget;
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *addressLayout = new QHBoxLayout;
    addressLayout->addWidget(new QLabel(u"阿里地址："_s));
    addressLayout->addWidget(m_addressComboBox, 1);
    addressLayout->addWidget(m_downloadListButton);
    addressLayout->addWidget(m_singlePageCheckBox);
    auto *keywordLayout = new QHBoxLayout;
    keywordLayout->addWidget(new QLabel(u"关 键 字："_s));
    keywordLayout->addWidget(m_keywordLineEdit, 1);
    keywordLayout->addWidget(m_addProductButton);
    keywordLayout->addWidget(m_clearListButton);
    layout->addLayout(addressLayout);
    layout->addLayout(keywordLayout);
    return bar;
}

QWidget *MainWindow::buildDownloadPage()
{
    m_listView = new ProductListView(m_engine.productList(), m_prompter);
    m_listView->setObjectName(u"productListView"_s);
    m_logTabs = new LogTabs(m_prompter);
    m_saveFileLineEdit = named<QLineEdit>(u"saveFileLineEdit"_s);
    m_browseButton = named<QPushButton>(u"browseButton"_s, u"&B浏览"_s);
    m_downloadProductsButton = named<QPushButton>(u"downloadProductsButton"_s, u"&L下载产品"_s);
    m_pauseButton = named<QPushButton>(u"pauseButton"_s, u"&P暂停"_s);
    m_stopButton = named<QPushButton>(u"stopButton"_s, u"&S停止"_s);
    m_minimiseButton = named<QPushButton>(u"minimiseButton"_s, u"&M最小化"_s);
    m_quitButton = named<QPushButton>(u"quitButton"_s, u"&E退出软件"_s);

    // The list takes three parts of the height and the logs take two.
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_listView);
    splitter->addWidget(m_logTabs);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *saveLayout = new QHBoxLayout;
    saveLayout->addWidget(new QLabel(u"保存文件："_s));
    saveLayout->addWidget(m_saveFileLineEdit, 1);
    saveLayout->addWidget(m_browseButton);
    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    for (QPushButton *button : {m_downloadProductsButton, m_pauseButton, m_stopButton, m_minimiseButton, m_quitButton})
        buttonLayout->addWidget(button);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(splitter, 1);
    layout->addLayout(saveLayout);
    layout->addLayout(buttonLayout);
    return page;
}

void MainWindow::setTrayCheck(std::function<bool()> check)
{
    m_trayCheck = std::move(check);
}

bool MainWindow::trayAvailable() const
{
    return m_trayCheck();
}

// Built lazily on the first minimise. The icon restores the window on a single click or a double
// click, and its menu offers restore and quit.
void MainWindow::buildTray()
{
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setToolTip(Messages::windowTitle());
    auto *menu = new QMenu(this);
    connect(menu->addAction(u"显示主界面"_s), &QAction::triggered, this, &MainWindow::restoreFromTray);
    connect(menu->addAction(u"退出(&X)"_s), &QAction::triggered, this, &MainWindow::quitFromTray);
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
}

// The steps run in this order. The options and save file are loaded first; setting the save file
// runs onSaveFileEdited, but it does nothing because m_started is still false. If the user refuses
// to import the leftover records, they are dropped; any leftovers that remain are then adopted
// under the current save file. clearChanged marks the freshly loaded options as unchanged.
// m_started is set last, so later edits relabel and reload.
bool MainWindow::start()
{
    const auto values = m_engine.settings().values();
    m_optionsPage->load(*values);
    setSaveFile(m_engine.defaultSaveFile());
    showSinglePage();

    if (m_engine.leftoverCount() > 0 &&
        !m_prompter.question(u"发现上次未下载完的记录，是否导入列表？\r\n选是将导入列表，选否将删除记录！"_s,
                             QStringLiteral(""))) {
        if (const Result<void> dropped = m_engine.dropLeftovers(); !dropped)
            m_prompter.error(dropped.error());
    }

    fillAddressHistory();
    m_addressComboBox->setEditText({});
    applyRunState();
    m_optionsPage->clearChanged();
    if (const Result<void> adopted = m_engine.adoptLeftovers(saveFile()); !adopted)
        m_prompter.error(adopted.error());
    reloadProductList();
    // A view that cannot open leaves its grid empty; the start goes on.
    static_cast<void>(m_engine.data().openViews());
    m_started = true;
    return true;
}

void MainWindow::showSinglePage()
{
    // Blocked so that showing the stored value does not run onSinglePageToggled, which would
    // prompt and write the setting again.
    const QSignalBlocker blocker(m_singlePageCheckBox);
    m_singlePageCheckBox->setChecked(m_engine.settings().values()->beforeInfo.downLoadMode);
}

QString MainWindow::saveFile() const
{
    return m_saveFileLineEdit->text();
}

void MainWindow::setSaveFile(const QString &fileName)
{
    m_saveFileLineEdit->setText(fileName);
}

void MainWindow::fillAddressHistory()
{
    m_addressComboBox->setHistory(m_engine.settings().list(SettingsList::AddressList));
}

void MainWindow::reloadProductList(qint64 keepId)
{
    m_listView->reopen(saveFile(), m_keywordLineEdit->text(), keepId);
}

void MainWindow::applyRunState()
{
    // runButtons derives every control's state from the run mode and pause flag. The read-only
    // flag also disables browsing, so the save file cannot change through the dialog during a run.
    const RunButtons buttons = runButtons(m_control.runMode(), m_control.isPaused());
    m_singlePageCheckBox->setEnabled(buttons.singlePage);
    m_downloadListButton->setEnabled(buttons.downloadList);
    m_addProductButton->setEnabled(buttons.addProduct);
    m_clearListButton->setEnabled(buttons.clearList);
    m_downloadProductsButton->setEnabled(buttons.downloadProducts);
    m_pauseButton->setEnabled(buttons.pause);
    m_pauseButton->setText(buttons.pauseCaption);
    m_stopButton->setEnabled(buttons.stop);
    m_saveFileLineEdit->setReadOnly(buttons.boxesReadOnly);
    m_keywordLineEdit->setReadOnly(buttons.boxesReadOnly);
    m_browseButton->setEnabled(!buttons.boxesReadOnly);
    m_listView->setDeleteEnabled(buttons.deleteSelection);
}

// Compares against the last state shown (m_shownMode and m_shownPaused), so each transition is
// handled once. Entering List mode clears the main log and removes the worker tabs. Returning to
// Idle clears the busy marks; after a forced stop it also queues close(), so the window closes
// after this slot returns. Without live display, a paused run shows its rows, and resuming closes
// the view again.
void MainWindow::onStateChanged()
{
    const RunMode mode = m_control.runMode();
    const bool paused = m_control.isPaused();
    const bool wasPaused = m_shownPaused;
    m_shownPaused = paused;
    if (mode != m_shownMode) {
        // What the last state queued belongs before the change.
        m_host.drain();
        // Without live display the view stays closed for the whole run, so that stored rows do not redraw it; the
        // run's end reopens it.
        if (m_shownMode == RunMode::Idle && !m_engine.settings().values()->updateInfo.realTimeDisplay)
            m_listView->closeView();
        if (mode == RunMode::List) {
            m_logTabs->mainLog()->clear();
            m_logTabs->setWorkerCount(0);
        } else if (mode == RunMode::Idle) {
            m_logTabs->clearBusyMarks();
            if (m_forcedStopDone && !m_closing)
                QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
        m_shownMode = mode;
    }
    if (mode != RunMode::Idle && !m_engine.settings().values()->updateInfo.realTimeDisplay) {
        if (paused && !wasPaused)
            m_listView->refresh();
        else if (!paused && wasPaused)
            m_listView->closeView();
    }
    applyRunState();
}

void MainWindow::onListRowsChanged(qint64 lastId)
{
    // A positive ID means rows were appended up to that ID. Zero or less means the list must be
    // queried again.
    if (lastId > 0)
        m_listView->rowsAdded(lastId);
    else
        m_listView->refresh();
}

void MainWindow::onProductRunEnded(int finishTask)
{
    // Queued output is drained before the finish task starts, so the logs are complete. A
    // finishTask of 0 or less means nothing follows the run.
    m_host.drain();
    if (finishTask <= 0)
        return;
    const auto values = m_engine.settings().values();
    StartFinishTask(finishTask, m_optionsPage->taskText(), values->updateInfo.lapseTips, values->updateInfo.lapseTime,
                    m_power, m_prompter);
}

void MainWindow::downloadList()
{
    // Ignored during a run. If the welcome notice is shown, "don't show again" is saved even when
    // the start is then declined.
    if (m_control.isRunning())
        return;
    if (m_engine.settings().values()->welcome.welcomeNotice) {
        const WindowPrompter::WelcomeChoice choice = m_prompter.welcomeNotice();
        if (choice.dontShowAgain) {
            m_engine.settings().update([](SettingsValues &values) { values.welcome.welcomeNotice = false; });
            if (!m_engine.settings().WriteSettings(SettingsGroup::Welcome))
                m_prompter.error(Messages::settingsSaveFailed());
        }
        if (!choice.accepted)
            return;
    }
    m_control.startListRun(m_addressComboBox->currentText(), saveFile());
    // Refilled after the start, so the combo box shows the stored address history as it now
    // stands.
    fillAddressHistory();
}

// startProductRun may change fileName, which is why it is compared with the entered text
// afterwards. While the box is updated, m_relabelBlocked stops onSaveFileEdited, which textChanged
// calls at once, from relabelling a second time. The list is then reloaded, keeping the current
// row.
void MainWindow::downloadProducts()
{
    if (m_control.isRunning())
        return;
    QString fileName = saveFile();
    const QString entered = fileName;
    m_control.startProductRun(fileName, m_keywordLineEdit->text());
    if (fileName != entered) {
        // The run relabelled the rows to the corrected name already.
        m_relabelBlocked = true;
        setSaveFile(fileName);
        m_relabelBlocked = false;
        reloadProductList(m_listView->currentId());
    }
}

void MainWindow::togglePause()
{
    if (m_control.isPaused())
        m_control.resume();
    else
        m_control.pause();
}

void MainWindow::stopRun()
{
    m_control.stop();
}

void MainWindow::clearList()
{
    // The user is asked only when the list holds products. The list is reloaded even when clearing
    // fails.
    if (const qint64 count = m_engine.productList().count();
        count > 0 && !m_prompter.question(u"确定要清空列表中的 "_s + QString::number(count) + u" 个产品吗？"_s))
        return;
    if (const Result<void> cleared = m_engine.productList().clear(); !cleared)
        m_prompter.error(cleared.error());
    reloadProductList();
}

void MainWindow::addProducts()
{
    ManualEntryDialog dialog(m_engine, m_prompter, saveFile(), this);
    // Each batch added in the modal dialog refreshes the list and makes the last added row
    // current.
    connect(&dialog, &ManualEntryDialog::productsAdded, this, [this](qint64 lastId) { m_listView->refresh(lastId); });
    dialog.exec();
}

void MainWindow::manageAddresses()
{
    AddressManagerDialog dialog(m_engine.settings(), m_prompter, this);
    connect(&dialog, &AddressManagerDialog::historySaved, this, &MainWindow::fillAddressHistory);
    // The dialog opens only when its data loads.
    if (dialog.load())
        dialog.exec();
}

void MainWindow::showProxyDialog()
{
    // Created once and kept; each later request reloads the settings into the same dialog before
    // showing it.
    if (!m_proxyDialog)
        m_proxyDialog = new ProxyDialog(m_engine.settings(), m_prompter, this);
    if (static_cast<ProxyDialog *>(m_proxyDialog.data())->load())
        m_proxyDialog->exec();
}

void MainWindow::showOtherOptions()
{
    if (!m_otherOptionsDialog)
        m_otherOptionsDialog = new OtherOptionsDialog(m_engine.settings(), m_prompter, this);
    if (static_cast<OtherOptionsDialog *>(m_otherOptionsDialog.data())->load())
        m_otherOptionsDialog->exec();
}

void MainWindow::browseSaveFile()
{
    QString fileName = m_prompter.saveFileName(saveFile(), {u"逗号分隔符文件 (*.csv)"_s, u"All Files (*)"_s}).fileName;
    if (fileName.isEmpty())
        return;
    // Appends .csv unless the name already ends in "csv" in any case: "list.txt" becomes
    // "list.txt.csv", while "a.Csv" is kept.
    if (fileName.right(3).compare(u"CSV"_s, Qt::CaseInsensitive) != 0)
        fileName += u".csv"_s;
    setSaveFile(fileName);
}

// Runs on every change of the box. It relabels the stored rows to the new name, reloads the list
// keeping the current row, and stores the new save file through followSaveFile.
void MainWindow::onSaveFileEdited()
{
    if (!m_started || m_relabelBlocked)
        return;
    if (const Result<void> relabelled = m_engine.productList().relabel(saveFile()); !relabelled)
        m_prompter.error(relabelled.error());
    reloadProductList(m_listView->currentId());
    if (!m_engine.followSaveFile(saveFile()))
        m_prompter.error(Messages::settingsSaveFailed());
}

void MainWindow::onKeywordEdited()
{
    if (m_started)
        reloadProductList(m_listView->currentId());
}

void MainWindow::onSinglePageToggled(bool on)
{
    // Turning the option on needs confirmation. A refusal unchecks the box under a signal blocker,
    // so this slot does not run again, and false is stored.
    if (on && !m_prompter.okCancel(u"仅下载一页的所有产品，如果需要全店(全部)下载请别选择该功能！确定选择吗？"_s)) {
        const QSignalBlocker blocker(m_singlePageCheckBox);
        m_singlePageCheckBox->setChecked(false);
        on = false;
    }
    m_engine.settings().update([on](SettingsValues &values) { values.beforeInfo.downLoadMode = on; });
    if (!m_engine.settings().WriteSettings(SettingsGroup::BeforeInfo))
        m_prompter.error(Messages::settingsSaveFailed());
}

void MainWindow::onPageChanged(int index)
{
    // index is the page being opened. Options changed and left unsaved are either saved or
    // discarded as the user leaves for any other page.
    if (index == OptionsPageIndex || !m_optionsPage->isChanged())
        return;
    if (m_prompter.question(u"选项已经有更改，是否先保存再跳转？"_s))
        m_optionsPage->save();
    else
        m_optionsPage->clearChanged();
}

Result<void> MainWindow::writeSaveFileSection()
{
    // Stores only the folder, with a trailing slash: "C:/data/list.csv" gives "C:/data/", and a
    // bare "list.csv" gives "./".
    QString folder = QFileInfo(saveFile()).path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_engine.settings().update([&folder](SettingsValues &values) { values.saveFile.saveFilePath = folder; });
    return m_engine.settings().WriteSettings(SettingsGroup::SaveFile);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Set by closeNow and quitFromTray. A close arriving after either is accepted without any
    // prompt.
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_forcedStopDone) {
        // The run stopped for the close ends on its own; the window closes once it has (onStateChanged).
        if (m_control.isRunning()) {
            event->ignore();
            return;
        }
        m_host.drain();
        closeNow(event);
        return;
    }
    SettingsStore &settings = m_engine.settings();
    if (const Result<void> written = writeSaveFileSection(); !written)
        m_prompter.error(u"将“保存文件”路径写入配置文件失败，原因："_s + written.error());

    const bool tray = trayAvailable();
    // Without a tray a stored minimise would leave the close no way to end the program: the prompt comes instead.
    if (settings.values()->closeInfo.noticeAgain || (!tray && settings.values()->closeInfo.minWhenClose)) {
        const WindowPrompter::CloseChoice choice = m_prompter.closePrompt(tray);
        if (choice.accepted) {
            settings.update([&choice, tray](SettingsValues &values) {
                values.closeInfo.minWhenClose = choice.minimise && tray;
                values.closeInfo.noticeAgain = !choice.dontAskAgain;
            });
            static_cast<void>(settings.WriteSettings(SettingsGroup::CloseInfo));
        }
    }
    if (settings.values()->closeInfo.minWhenClose) {
        event->ignore();
        minimiseToTray();
        return;
    }
    if (m_control.isRunning()) {
        if (!m_prompter.question(
                u"程序正在下载，是否强制退出？\r\n\r\n选是：中止下载并退出！\r\n\r\n选否：不退出继续下载。"_s)) {
            event->ignore();
            return;
        }
        // The window stays open while the run stops. onStateChanged queues close() once the mode
        // reaches Idle, and that second close passes through the m_forcedStopDone branch.
        m_forcedStopDone = true;
        m_control.stop();
        event->ignore();
        return;
    }
    closeNow(event);
}

// Sets m_closing first, so any further close event is accepted at once. The list view is closed
// before the database.
void MainWindow::closeNow(QCloseEvent *event)
{
    m_closing = true;
    m_listView->closeView();
    // The program ends: nothing is left to do about a connection that does not close cleanly.
    static_cast<void>(m_engine.data().CloseDatabase());
    if (m_trayIcon)
        m_trayIcon->hide();
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Without a tray the minimised window stays on the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible() && trayAvailable())
        QTimer::singleShot(0, this, &MainWindow::minimiseToTray);
}

void MainWindow::minimiseToTray()
{
    // Without a tray the window is only minimised, so it stays reachable from the task bar.
    if (!trayAvailable()) {
        showMinimized();
        return;
    }
    if (!m_trayIcon)
        buildTray();
    m_trayIcon->show();
    // A ten-second balloon tells the user where the window went before it is hidden.
    m_trayIcon->showMessage(u"提示！已经最小化到这里。"_s,
                            Messages::windowTitle() + u" - 若山货源采集器，一键采集阿里巴巴货源到淘宝助理"_s,
                            QSystemTrayIcon::Information, 10000);
    hide();
}

void MainWindow::restoreFromTray()
{
    // showNormal undoes both the hide and any minimised state; raise and activateWindow bring the
    // window to the front.
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::quitFromTray()
{
    // Set before quitting so that a close event arriving during the quit skips the prompts.
    m_closing = true;
    QApplication::quit();
}

} // namespace rs
