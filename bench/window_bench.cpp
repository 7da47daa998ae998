// Measurements of the desktop window, driven in process (offscreen, or on the display of DISPLAY):
//
//   bench_window fill     --data-dir DIR --rows N
//       writes N pending product rows into DIR/DB.MDB (run this first, in its own process, for `listview`)
//   bench_window listview --data-dir DIR
//       opens the window over those rows: start-up time, time to open the list view, its first paint, select all,
//       and the peak resident memory of the process
//   bench_window screens  --data-dir DIR [--out FOLDER]
//       pictures of the window's pages and of every dialog (at 1280x800 for the window), and the controls whose
//       text does not fit
//   bench_window exports  [--out FOLDER]
//       a product list with awkward texts in every export format, to be read by other programs
//   bench_window events   --data-dir DIR [--shop mainPAGESxPER] [--list-only]
//       a list run and then a product run in the window against the local site that the settings of DIR reach,
//       with the options found there; a 10 ms timer on the GUI thread records the gaps between its ticks
//   bench_window hang     --data-dir DIR [--shop mainPAGESxPER]
//       a list run, then Stop during a product run whose page requests hang, then closing the window during
//       another: the same timer's gaps from the click until the run has ended (the site must hold back the
//       product pages)
//
// scripts/bench-window prepares the data folders, starts the site and runs listview, events and hang.

#include "listing/productstore.h"
#include "mapping/catalogstore.h"
#include "shell/engine.h"
#include "ui/finish/countdowndialog.h"
#include "ui/finish/poweractions.h"
#include "ui/help/helpviewer.h"
#include "ui/listing/addresscombobox.h"
#include "ui/listing/addressmanagerdialog.h"
#include "ui/listing/listexport.h"
#include "ui/listing/manualentrydialog.h"
#include "ui/listing/productlistmodel.h"
#include "ui/listing/productlistview.h"
#include "ui/locale/qttranslations.h"
#include "ui/main/closepromptdialog.h"
#include "ui/main/logtabs.h"
#include "ui/main/mainwindow.h"
#include "ui/main/messageboxprompter.h"
#include "ui/main/welcomedialog.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/attributewindow.h"
#include "ui/mapping/categorypairaddwindow.h"
#include "ui/mapping/categorypairchangewindow.h"
#include "ui/mapping/categorytreeview.h"
#include "ui/mapping/categoryupdatewindow.h"
#include "ui/mapping/conversionwindow.h"
#include "ui/mapping/downloadwindows.h"
#include "ui/mapping/mappingeditors.h"
#include "ui/mapping/pairpicker.h"
#include "ui/options/optiondialog.h"
#include "ui/options/optiondialogs.h"
#include "ui/options/otheroptionsdialog.h"
#include "ui/options/proxydialog.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace rs;

// Says yes to every question and writes every box to standard error.
class YesPrompter final : public WindowPrompter
{
public:
    void information(const QString &text, const QString &) override { note(u"information"_s, text); }
    void error(const QString &text) override { note(u"error"_s, text); }
    bool question(const QString &text, const QString &) override
    {
        note(u"question"_s, text);
        return true;
    }
    Answer questionWithCancel(const QString &text, const QString &) override
    {
        note(u"question"_s, text);
        return Answer::Yes;
    }
    void openHelp(const QString &) override {}
    void systemError(const QString &text, const QString &) override { note(u"error"_s, text); }
    bool okCancel(const QString &text) override
    {
        note(u"okCancel"_s, text);
        return true;
    }
    QString openFileName(const QString &, const QString &) override { return {}; }
    SaveChoice saveFileName(const QString &, const QStringList &) override { return {}; }
    CloseChoice closePrompt(bool) override { return {}; }
    WelcomeChoice welcomeNotice() override { return {}; }
    bool countdown(const QString &, int) override { return false; }

private:
    static void note(const QString &kind, const QString &text)
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(kind), qPrintable(text.left(200)));
    }
};

class NoPower final : public PowerActions
{
public:
    bool powerOff() override { return false; }
    bool reboot() override { return false; }
    bool logOff() override { return false; }
    bool lockScreen() override { return false; }
    bool suspend() override { return false; }
    bool hibernate() override { return false; }
};

// The main window as the program shows it (1280 x 800) over an engine in `dataDir`, every question answered Yes.
struct BenchWindow
{
    explicit BenchWindow(const QString &dataDir) : engine(dataDir, std::make_shared<SessionSecretStore>()) {}

    // Starts the engine and the window, which keeps the leftover rows (answered yes) and opens the view; null when
    // either fails.
    MainWindow *start()
    {
        if (!engine.start().ok())
            return nullptr;
        window.emplace(engine, prompter, power);
        window->resize(1280, 800);
        return window->start() ? &*window : nullptr;
    }

    YesPrompter prompter;
    NoPower power;
    Engine engine;
    std::optional<MainWindow> window;
};

// Peak and current resident memory of this process in MB (VmHWM, VmRSS).
std::pair<double, double> residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    double peak = 0;
    double now = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const double kb = line.mid(6).trimmed().split(' ').value(0).toDouble();
            if (line.startsWith("VmHWM:"))
                peak = kb / 1024;
            else if (line.startsWith("VmRSS:"))
                now = kb / 1024;
        }
    }
    return {peak, now};
}

// The calling thread's time on a CPU and its time spent runnable but waiting for one, in ms.
std::pair<double, double> threadSchedMs()
{
    QFile file(u"/proc/thread-self/schedstat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The gaps between the ticks of a 10 ms timer on the GUI thread. For each long gap: the GUI thread's own CPU time
// (the window's work), its time runnable without a free core (the machine's load), and the rest (asleep: idle, or
// blocked on a lock or the disk).
class TickGaps final : public QObject
{
public:
    TickGaps()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double gap = double(now - m_last) / 1e6;
            const auto [cpu, queued] = threadSchedMs();
            m_gaps.push_back(gap);
            if (gap > 50)
                m_late.push_back({double(m_last) / 1e6, gap, cpu - m_lastCpu, queued - m_lastQueued});
            m_last = now;
            m_lastCpu = cpu;
            m_lastQueued = queued;
        });
    }
    void start()
    {
        m_startCpu = threadSchedMs().first;
        m_startProcessCpu = processCpuMs();
        m_gaps.clear();
        m_late.clear();
        m_clock.start();
        m_last = 0;
        std::tie(m_lastCpu, m_lastQueued) = threadSchedMs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    void print(const char *phase, double seconds) const
    {
        std::vector<double> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&sorted](double share) {
            return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
        };
        const auto over = [&sorted](double ms) {
            return long(std::count_if(sorted.begin(), sorted.end(), [ms](double gap) { return gap > ms; }));
        };
        std::printf("%-9s wall %7.2f s  ticks %6zu  gap median %5.1f ms  p99 %6.1f ms  max %6.1f ms  "
                    "gaps >50 ms: %ld  >100 ms: %ld\n",
                    phase, seconds, sorted.size(), at(0.5), at(0.99), sorted.empty() ? 0.0 : sorted.back(), over(50),
                    over(100));
        std::printf("          CPU: GUI thread %.0f ms, whole process %.0f ms\n", threadSchedMs().first - m_startCpu,
                    processCpuMs() - m_startProcessCpu);
        for (const Late &late : m_late)
            std::printf("          a gap of %6.1f ms after %6.3f s: GUI thread on a CPU %6.1f ms, waiting for one "
                        "%6.1f ms\n",
                        late.length, late.start / 1000, late.cpu, late.queued);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
    double m_lastCpu = 0;
    double m_lastQueued = 0;
    double m_startCpu = 0;
    double m_startProcessCpu = 0;
    struct Late
    {
        double start; // ms into the phase
        double length;
        double cpu;
        double queued;
    };
    std::vector<Late> m_late; // the gaps above 50 ms
};

void waitUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(100);
    loop.exec();
}

void waitUntilIdle(MainWindow &window)
{
    waitUntil([&window] { return !window.runControl().isRunning(); });
}

// Saves a picture of the widget as it is on screen and names the controls whose text does not fit: a label, button
// or box narrower (or lower) than it asks to be.
void picture(QWidget *widget, const QString &folder, const QString &name)
{
    widget->show();
    widget->raise();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    widget->grab().save(QDir(folder).filePath(name + u".png"_s));
    QStringList clipped;
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(widget) || !(qobject_cast<QAbstractButton *>(child) || qobject_cast<QLabel *>(child) ||
                                             qobject_cast<QComboBox *>(child)))
            continue;
        if (auto *label = qobject_cast<QLabel *>(child); label && (label->wordWrap() || label->text().isEmpty()))
            continue;
        const QSize wanted = child->sizeHint();
        if (child->width() < wanted.width() || child->height() < wanted.height() - 2) {
            QString text;
            if (auto *button = qobject_cast<QAbstractButton *>(child))
                text = button->text();
            else if (auto *label = qobject_cast<QLabel *>(child))
                text = label->text();
            else
                text = static_cast<QComboBox *>(child)->currentText();
            clipped.append(u"%1 \"%2\" %3x%4 < %5x%6"_s.arg(child->objectName(), text.left(30))
                               .arg(child->width())
                               .arg(child->height())
                               .arg(wanted.width())
                               .arg(wanted.height()));
        }
    }
    std::printf("%-28s %4dx%-4d %s\n", qPrintable(name), widget->width(), widget->height(),
                clipped.isEmpty() ? "nothing clipped" : "CLIPPED:");
    for (const QString &line : clipped)
        std::printf("      %s\n", qPrintable(line));
}

// Pictures the dialog that `open` shows modally (a file dialog or a message box as the program shows them), then
// closes it.
void modalPicture(const QString &folder, const QString &name, const std::function<void()> &open)
{
    QTimer::singleShot(0, [folder, name] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        picture(dialog, folder, name);
        dialog->done(0);
    });
    open();
}

int screens(const QString &dataDir, const QString &folder)
{
    QDir().mkpath(folder);
    installQtChineseTranslations(*qApp);
    BenchWindow bench(dataDir);
    MainWindow *started = bench.start();
    if (!started)
        return 1;
    MainWindow &window = *started;
    Engine &engine = bench.engine;
    YesPrompter &prompter = bench.prompter;
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(u"pageTabWidget"_s);
    const QStringList pages{u"main-download"_s, u"main-options"_s, u"main-category-mapping"_s,
                            u"main-attribute-mapping"_s, u"main-sale-alias"_s};
    for (int i = 0; i < tabs->count() && i < pages.size(); ++i) {
        tabs->setTabVisible(i, true);
        tabs->setCurrentIndex(i);
        picture(&window, folder, pages.at(i));
        if (i > 1)
            tabs->setTabVisible(i, false);
    }
    tabs->setCurrentIndex(0);

    const auto dialog = [&folder](QWidget *widget, const QString &name) {
        picture(widget, folder, name);
        widget->hide();
    };
    ProxyDialog proxy(engine.settings(), prompter, &window);
    proxy.load();
    dialog(&proxy, u"proxy"_s);
    OtherOptionsDialog other(engine.settings(), prompter, &window);
    other.load();
    dialog(&other, u"other-options"_s);
    ManualEntryDialog manual(engine, prompter, window.saveFile(), &window);
    dialog(&manual, u"manual-entry"_s);
    AddressManagerDialog addresses(engine.settings(), prompter, &window);
    addresses.load();
    dialog(&addresses, u"address-manager"_s);
    WelcomeDialog welcome(prompter, &window);
    dialog(&welcome, u"welcome"_s);
    ClosePromptDialog closePrompt(true, &window);
    dialog(&closePrompt, u"close-prompt"_s);
    ClosePromptDialog closePromptNoTray(false, &window);
    dialog(&closePromptNoTray, u"close-prompt-no-tray"_s);
    CountdownDialog countdown(u"关闭计算机"_s, 10, &window);
    dialog(&countdown, u"countdown"_s);

    // The standard dialogs, in Qt's own Chinese.
    MessageBoxPrompter boxes(&window);
    modalPicture(folder, u"file-save"_s, [&] {
        boxes.saveFileName(window.saveFile(), {u"逗号分隔符文件 (*.csv)"_s, u"All Files (*.*)"_s});
    });
    modalPicture(folder, u"file-open"_s, [&] { boxes.openFileName(dataDir, u"文本文档(*.txt);;所有文件 (*.*)"_s); });
    modalPicture(folder, u"file-export"_s, [&] { boxes.exportFileName(exportFilters()); });
    modalPicture(folder, u"message-information"_s, [&] { boxes.information(u"导出成功！"_s); });
    modalPicture(folder, u"message-question"_s,
                 [&] { boxes.question(u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s); });
    modalPicture(folder, u"message-question-cancel"_s, [&] {
        boxes.questionWithCancel(u"保存文件已存在，是否追加到该文件？\r\n\r\n选是：追加\r\n选否：覆盖"_s);
    });
    modalPicture(folder, u"message-ok-cancel"_s, [&] { boxes.okCancel(u"确定要执行该操作吗？"_s); });
    modalPicture(folder, u"message-error"_s, [&] { boxes.error(u"导出失败！原因：权限不够"_s); });
    // The help window of a desktop that cannot open the help pages.
    HelpViewer help(&window);
    help.setAttribute(Qt::WA_DeleteOnClose, false);
    help.showPage(QUrl(helpPageUrl(u"help/Help.asp#AgentDownload"_s)));
    dialog(&help, u"help"_s);

    OptionDialogs options(engine.settings(), prompter, &window);
    const struct
    {
        OptionDialogKind kind;
        const char *name;
    } kinds[] = {
        {OptionDialogKind::PriceRule, "option-price"},
        {OptionDialogKind::QuantityRule, "option-quantity"},
        {OptionDialogKind::SalePriceRule, "option-sale-price"},
        {OptionDialogKind::SaleQuantityRule, "option-sale-quantity"},
        {OptionDialogKind::CustomFields, "option-custom-fields"},
        {OptionDialogKind::SaleOptions, "option-sale-options"},
        {OptionDialogKind::MainPictureDownload, "option-main-download"},
        {OptionDialogKind::MainPictureNaming, "option-main-naming"},
        {OptionDialogKind::DescPictureRange, "option-desc-range"},
        {OptionDialogKind::DescPictureSavePath, "option-desc-save-path"},
        {OptionDialogKind::DescPictureNaming, "option-desc-naming"},
        {OptionDialogKind::DescPictureOther, "option-desc-other"},
        {OptionDialogKind::DescPictureFail, "option-desc-fail"},
        {OptionDialogKind::DescPictureReplace, "option-desc-replace"},
        {OptionDialogKind::DescBatchEdit, "option-desc-batch-edit"},
        {OptionDialogKind::DescDeletePictures, "option-desc-delete-pictures"},
        {OptionDialogKind::DescOther, "option-desc-other-options"},
    };
    for (const auto &kind : kinds) {
        OptionDialog *shown = options.show(kind.kind);
        dialog(shown, QString::fromLatin1(kind.name));
    }

    auto *mapping = window.findChild<MappingEditors *>();
    mapping->openTree(Site::Alibaba, PickMode::Browse);
    dialog(mapping->treeWindow(Site::Alibaba), u"mapping-ali-tree"_s);
    mapping->openAdd();
    mapping->treeWindow(Site::Taobao)->open(PickMode::ForAdd, mapping->addWindow());
    dialog(mapping->treeWindow(Site::Taobao), u"mapping-tb-tree-pick"_s);
    dialog(mapping->addWindow(), u"mapping-add-pair"_s);
    mapping->changeWindow()->open();
    dialog(mapping->changeWindow(), u"mapping-change-pair"_s);
    ConversionWindow *conversion = mapping->conversionWindow();
    // Pages two and three need a leaf chosen on page one.
    conversion->treeView()->fill();
    for (QTreeWidgetItemIterator it(conversion->treeView()->tree(), QTreeWidgetItemIterator::NoChildren); *it;) {
        conversion->treeView()->tree()->setCurrentItem(*it);
        break;
    }
    for (int page = 0; page < conversion->pages()->count(); ++page) {
        conversion->pages()->setCurrentIndex(page);
        picture(conversion, folder, u"conversion-page-%1"_s.arg(page + 1));
    }
    conversion->hide();
    for (const auto &[kind, view, name] :
         {std::tuple{PairPicker::Kind::Attribute, ViewName::AdqAliPro, u"picker-attribute"_s},
          std::tuple{PairPicker::Kind::Value, ViewName::AdqTbVal, u"picker-value"_s}}) {
        PairPicker picker(kind, engine.data().view(view), &window);
        dialog(&picker, name);
    }

    // The download windows; the attribute windows show a category with a dependent attribute and its values.
    Database &db = engine.data().db();
    DownloadWindows &downloads = window.downloadWindows();
    for (const Site site : {Site::Alibaba, Site::Taobao}) {
        const QString prefix = site == Site::Alibaba ? u"ali"_s : u"tb"_s;
        // A screen over rows that were not stored would show nothing: the set-up must hold.
        const auto stored = [](Result<qint64> result) {
            if (!result)
                qFatal("%s", qPrintable(result.error()));
            return result.value();
        };
        stored(StoreCategory(db, site, 16, 0, 0, false, u"女装/女士精品"_s));
        const qint64 shirt = stored(StoreCategory(db, site, 162104, 16, 1, true, u"衬衫"_s));
        const qint64 brand = stored(StoreAttribute(db, site, shirt, 20000, u"品牌"_s, true, 1, 0, 0));
        const qint64 ours = stored(StoreAttributeValue(db, site, brand, 201, u"若山"_s));
        stored(StoreAttributeValue(db, site, brand, 202, u"别家"_s));
        stored(StoreAttribute(db, site, shirt, 30, u"型号"_s, false, 1, brand, ours));
        stored(StoreAttribute(db, site, shirt, 50, u"风格"_s, false, 2, 0, 0));

        downloads.openCategoryUpdate(site);
        CategoryUpdateWindow *categories = downloads.categoryUpdateWindow(site);
        categories->resize(1280, 800);
        dialog(categories, prefix + u"-category-update"_s);
        downloads.openAttributes(site, 162104, false);
        AttributeWindow *attributes = downloads.attributeWindow(site);
        attributes->resize(1280, 800);
        dialog(attributes, prefix + u"-attributes"_s);
    }
    return 0;
}

// The product list in every export format, with the texts that are hard for a reader: Chinese, separators, quotes,
// line breaks, markup characters and a leading zero.
int exports(const QString &folder)
{
    QDir().mkpath(folder);
    const QStringList header{u"产品名称"_s, u"产品链接"_s};
    const QList<QStringList> rows{
        {u"纯棉连衣裙 夏季新款"_s, u"http://detail.1688.com/offer/1000001.html"_s},
        {u"逗号,分隔\"引号\"产品"_s, u"http://detail.1688.com/offer/1000002.html?a=1&b=2"_s},
        {u"两行\r\n标题\t制表"_s, u"http://detail.1688.com/offer/1000003.html"_s},
        {u"<b>标记</b> & 符号 {大括号} \\反斜杠"_s, u"http://detail.1688.com/offer/1000004.html"_s},
        {u"007"_s, u"=1+1"_s},
        {u"😀 表情与繁體字"_s, u"http://detail.1688.com/offer/1000005.html"_s},
    };
    for (const ExportFormat format : {ExportFormat::Xls, ExportFormat::Rtf, ExportFormat::Htm, ExportFormat::Csv,
                                      ExportFormat::Txt, ExportFormat::Xlsx}) {
        const QString fileName = QDir(folder).filePath(u"list."_s + exportExtension(format));
        if (const Result<void> written = writeTable(fileName, format, header, rows, FormulaCells::Guarded); !written) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(fileName), qPrintable(written.error()));
            return 1;
        }
        std::printf("%s\n", qPrintable(fileName));
    }
    return 0;
}

// The run's summary lines from the main log.
void printLastSummary(MainWindow &window)
{
    const QStringList lines = window.findChild<LogTabs *>()->mainLog()->toPlainText().split(u'\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(u"程序执行完毕"_s)) {
            std::printf("          %s\n", qPrintable(lines.at(i).trimmed()));
            return;
        }
    }
    std::printf("          no summary\n");
}

void printSummary(MainWindow &window)
{
    const QStringList lines = window.findChild<LogTabs *>()->mainLog()->toPlainText().split(u'\n');
    for (const QString &line : lines) {
        if (line.contains(u"程序执行完毕"_s))
            std::printf("          %s\n", qPrintable(line.trimmed()));
    }
}

int fill(const QString &dataDir, int rows)
{
    Engine engine(dataDir, std::make_shared<SessionSecretStore>());
    if (!engine.start().ok()) {
        std::fprintf(stderr, "the data folder %s could not be opened\n", qPrintable(dataDir));
        return 1;
    }
    ProductStore store(engine.data().db());
    constexpr int Batch = 5000;
    for (int first = 0; first < rows; first += Batch) {
        QList<StoredProduct> products;
        for (int i = first; i < std::min(rows, first + Batch); ++i)
            products.append({u"测试产品 %1 纯棉连衣裙 夏季新款"_s.arg(i + 1),
                             u"http://detail.1688.com/offer/%1.html"_s.arg(10000000 + i)});
        if (const Result<qint64> stored = store.insertPage(products, u"bench.csv"_s); !stored) {
            std::fprintf(stderr, "%s\n", qPrintable(stored.error()));
            return 1;
        }
    }
    std::printf("filled %d rows\n", rows);
    return 0;
}

int listView(const QString &dataDir)
{
    const auto [basePeak, baseNow] = residentMegabytes();
    Q_UNUSED(basePeak);
    BenchWindow bench(dataDir);
    QElapsedTimer clock;
    clock.start();
    MainWindow *shown = bench.start();
    if (!shown)
        return 1;
    MainWindow &window = *shown;
    const double startMs = double(clock.nsecsElapsed()) / 1e6;
    window.show();
    QApplication::processEvents();
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;

    auto *view = window.findChild<ProductListView *>();
    clock.restart();
    view->refresh();
    const double reopenMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    view->tableView()->scrollToBottom();
    QApplication::processEvents();
    const double bottomMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    view->model()->fetchAll();
    QApplication::processEvents();
    const double fetchMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    view->selectAllAction()->trigger();
    QApplication::processEvents();
    const double selectMs = double(clock.nsecsElapsed()) / 1e6;
    const auto [peak, now] = residentMegabytes();
    std::printf("list view: %lld rows in the footer\n", view->footerCount());
    std::printf("  window start-up (rows kept, view opened)  %8.1f ms\n", startMs);
    std::printf("  shown and first paint                     %8.1f ms (since start)\n", shownMs);
    std::printf("  reopen of the view                        %8.1f ms\n", reopenMs);
    std::printf("  scroll to the last row and paint          %8.1f ms\n", bottomMs);
    std::printf("  read every row                            %8.1f ms\n", fetchMs);
    std::printf("  select all rows (read already)            %8.1f ms\n", selectMs);
    std::printf("  resident memory: before the engine %.1f MB, now %.1f MB, peak %.1f MB\n", baseNow, now, peak);
    return 0;
}

int events(const QString &dataDir, const QString &shop, bool quick)
{
    BenchWindow bench(dataDir);
    MainWindow *shown = bench.start();
    if (!shown)
        return 1;
    MainWindow &window = *shown;
    window.show();
    QApplication::processEvents();
    window.setSaveFile(QDir(dataDir).filePath(u"out/bench.csv"_s));

    TickGaps gaps;
    QElapsedTimer clock;
    window.findChild<AddressComboBox *>()->setEditText(u"http://%1.1688.com/"_s.arg(shop));
    gaps.start();
    clock.start();
    window.downloadList();
    waitUntilIdle(window);
    gaps.stop();
    gaps.print("list run", double(clock.elapsed()) / 1000);
    printSummary(window);
    std::printf("          %lld products listed\n", window.findChild<ProductListView *>()->footerCount());
    if (quick)
        return 0;

    gaps.start();
    clock.restart();
    window.downloadProducts();
    waitUntilIdle(window);
    gaps.stop();
    gaps.print("products", double(clock.elapsed()) / 1000);
    printSummary(window);
    std::printf("          peak resident memory %.1f MB\n", residentMegabytes().first);
    return 0;
}

// Stop, and closing the window, during product runs whose page requests hang (the site that the settings reach
// holds back the product pages; scripts/bench-window sets that up): the gaps of the timer from the click until the
// run has ended (and the window is closed).
int hang(const QString &dataDir, const QString &shop)
{
    BenchWindow bench(dataDir);
    MainWindow *shown = bench.start();
    if (!shown)
        return 1;
    MainWindow &window = *shown;
    window.show();
    QApplication::processEvents();
    window.setSaveFile(QDir(dataDir).filePath(u"out/hang.csv"_s));
    window.findChild<AddressComboBox *>()->setEditText(u"http://%1.1688.com/"_s.arg(shop));
    window.downloadList();
    waitUntilIdle(window);
    std::printf("          %lld products listed\n", window.findChild<ProductListView *>()->footerCount());

    // The workers are given time to send their requests, which then hang.
    const auto startHangingRun = [&window] {
        window.downloadProducts();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    TickGaps gaps;
    QElapsedTimer clock;
    startHangingRun();
    gaps.start();
    clock.start();
    window.stopRun();
    waitUntilIdle(window);
    gaps.stop();
    gaps.print("stop", double(clock.elapsed()) / 1000);
    printLastSummary(window);

    startHangingRun();
    gaps.start();
    clock.restart();
    window.close();
    waitUntil([&window] { return !window.isVisible() && !window.runControl().isRunning(); });
    gaps.stop();
    gaps.print("close", double(clock.elapsed()) / 1000);
    printLastSummary(window);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(u"mode"_s, u"fill, listview, events or hang"_s);
    parser.addOption({u"data-dir"_s, u"data folder"_s, u"dir"_s});
    parser.addOption({u"rows"_s, u"rows to fill"_s, u"n"_s, u"100000"_s});
    parser.addOption({u"shop"_s, u"shop host name"_s, u"name"_s, u"main20x20"_s});
    parser.addOption({u"list-only"_s, u"stop after the list run"_s});
    parser.addOption({u"out"_s, u"folder for the pictures"_s, u"dir"_s, u"screens"_s});
    parser.addHelpOption();
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0);
    const QString dataDir = parser.value(u"data-dir"_s);
    if (dataDir.isEmpty() && mode != u"exports") {
        std::fprintf(stderr, "--data-dir is required\n");
        return 2;
    }
    if (mode == u"fill")
        return fill(dataDir, parser.value(u"rows"_s).toInt());
    if (mode == u"listview")
        return listView(dataDir);
    if (mode == u"exports")
        return exports(parser.value(u"out"_s));
    if (mode == u"screens")
        return screens(dataDir, parser.value(u"out"_s));
    if (mode == u"hang")
        return hang(dataDir, parser.value(u"shop"_s));
    if (mode == u"events")
        return events(dataDir, parser.value(u"shop"_s), parser.isSet(u"list-only"_s));
    parser.showHelp(2);
}
