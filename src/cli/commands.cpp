/*
 * Dispatches a headless command by its first argument. `list` and `products` each parse their own
 * options, start the engine, adopt rows left by an earlier run, and then drive a RunControl from a
 * local event loop. The loop quits only on the run's end signal. An interrupt asks the run to
 * stop, so the command still waits for that end before reporting. Exit statuses separate refused
 * input, broken storage and interrupted runs.
 */
#include "cli/commands.h"

#include "cli/accountcommand.h"
#include "cli/consolehost.h"
#include "cli/historycommand.h"
#include "cli/interruptwatch.h"
#include "cli/mappingcommand.h"
#include "listing/productstore.h"
#include "shell/engine.h"
#include "shell/messages.h"
#include "shell/runcontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// A non-empty `error` means parsing stopped there and the other fields may be partial.
struct ListArguments
{
    QString address;
    QString keyword;
    QString saveFile;
    bool onlyNew = false;
    bool progressLine = true;
    QString error;
};

// Argument 0 is the command name and is skipped. Options may come before or after the address:
// `list URL --only-new` and `list --only-new URL` both give address URL with onlyNew true. A
// second positional argument is an error.
ListArguments parseListArguments(const QStringList &arguments)
{
    ListArguments parsed;
    bool haveAddress = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--keyword"_s || argument == u"--save"_s) {
            if (i + 1 >= arguments.size()) {
                parsed.error = argument + u" 缺少参数"_s;
                return parsed;
            }
            (argument == u"--keyword"_s ? parsed.keyword : parsed.saveFile) = arguments.at(++i);
        } else if (argument == u"--only-new"_s) {
            parsed.onlyNew = true;
        } else if (argument == u"--no-progress"_s) {
            parsed.progressLine = false;
        } else if (!haveAddress) {
            parsed.address = argument;
            haveAddress = true;
        } else {
            parsed.error = u"多余的参数："_s + argument;
            return parsed;
        }
    }
    if (!haveAddress)
        parsed.error = u"缺少要下载的阿里巴巴地址"_s;
    return parsed;
}

// Starts the engine and keeps the rows left by an earlier run, pending and labelled with the save file (the
// requested one, else the proposed one). ExitCompleted, or the status to end with.
int startEngine(Engine &engine, ConsoleHost &console, const QString &requestedSaveFile, QString &saveFile)
{
    if (const EngineStartup startup = engine.start(); !startup.ok()) {
        console.error(startup.message);
        return startupFailureStatus(startup);
    }
    // A relative --save is resolved against the current folder, so the leftover rows are labelled
    // with an absolute path.
    saveFile =
        requestedSaveFile.isEmpty() ? engine.defaultSaveFile() : QDir::current().absoluteFilePath(requestedSaveFile);
    // Leftovers are adopted before any run starts, so a refused start still leaves them labelled.
    if (const Result<void> adopted = engine.adoptLeftovers(saveFile); !adopted) {
        console.error(adopted.error());
        return ExitBroken;
    }
    return ExitCompleted;
}

int runList(const QStringList &arguments, const QString &dataDir)
{
    ConsoleHost console;
    const ListArguments parsed = parseListArguments(arguments);
    if (!parsed.error.isEmpty()) {
        console.error(parsed.error + u"\n"_s + usageText());
        return ExitRefused;
    }

    Engine engine(dataDir, makeDesktopSecretStore());
    QString saveFile;
    if (const int status = startEngine(engine, console, parsed.saveFile, saveFile); status != ExitCompleted)
        return status;

    if (parsed.progressLine)
        console.enableProgressLine();
    RunControl control(engine, console, console);
    InterruptWatch interrupts;
    bool interrupted = false;
    bool badAddress = false;
    QEventLoop loop;
    QObject::connect(&control, &RunControl::listRunEnded, &loop, &QEventLoop::quit);
    // Only records the flag. The loop still ends on listRunEnded, and the flag later turns the
    // exit status into refused.
    QObject::connect(&control, &RunControl::badAddressStopped, &loop, [&] { badAddress = true; });
    // Stopping the control rather than quitting the loop lets the run wind down. The loop still
    // waits for listRunEnded before the total is counted.
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [&] {
        interrupted = true;
        control.stop();
    });

    switch (control.startListRun(parsed.address, saveFile, parsed.onlyNew)) {
    case RunControl::ListStart::Refused:
        return ExitRefused;
    case RunControl::ListStart::SingleProductStored:
        // A single product page is stored during the start itself, so there is no loop to run; the
        // total is still reported.
        break;
    case RunControl::ListStart::Started:
        loop.exec();
        break;
    }

    // Counts the save file's products, filtered by the keyword. A failed count prints 0.
    const qint64 total = ProductStore(engine.data().db()).CountProducts(saveFile, parsed.keyword).valueOr(0);
    console.information(u"产品总数："_s + QString::number(total));
    // A bad address takes precedence over an interrupt.
    if (badAddress)
        return ExitRefused;
    return interrupted ? ExitInterrupted : ExitCompleted;
}

// The product run's messages come before its start: notes on the save file's name and the reasons a start is
// refused. All of them go to standard error, with the questions.
class ProductStartMessages final : public Prompter
{
public:
    explicit ProductStartMessages(ConsoleHost &console) : m_console(console) {}

    // The caption is dropped; the text alone goes to standard error.
    void information(const QString &text, const QString &) override { m_console.error(text); }
    void error(const QString &text) override { m_console.error(text); }
    bool question(const QString &text, const QString &caption) override { return m_console.question(text, caption); }
    Answer questionWithCancel(const QString &text, const QString &caption) override
    {
        return m_console.questionWithCancel(text, caption);
    }
    // A console has no help to open, so the request is ignored.
    void openHelp(const QString &) override {}

private:
    ConsoleHost &m_console;
};

struct ProductsArguments
{
    QString saveFile;
    QString keyword;
    RunControl::ExistingSaveFile existing = RunControl::ExistingSaveFile::Ask;
    bool progressLine = true;
    QString error;
};

// There is no positional argument here: anything other than the listed options is an error. The
// missing-save-file error is set only when no earlier error was found, so the first problem is the
// one shown.
ProductsArguments parseProductsArguments(const QStringList &arguments)
{
    ProductsArguments parsed;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--save"_s || argument == u"--keyword"_s) {
            if (i + 1 >= arguments.size()) {
                parsed.error = argument + u" 缺少参数"_s;
                return parsed;
            }
            (argument == u"--save"_s ? parsed.saveFile : parsed.keyword) = arguments.at(++i);
        } else if (argument == u"--replace"_s) {
            // When --replace and --append are both given, the last one wins; without either, an
            // existing save file is asked about.
            parsed.existing = RunControl::ExistingSaveFile::Replace;
        } else if (argument == u"--append"_s) {
            parsed.existing = RunControl::ExistingSaveFile::Append;
        } else if (argument == u"--no-progress"_s) {
            parsed.progressLine = false;
        } else {
            parsed.error = u"多余的参数："_s + argument;
            return parsed;
        }
    }
    if (parsed.saveFile.isEmpty() && parsed.error.isEmpty())
        parsed.error = u"请输入保存文件！"_s;
    return parsed;
}

int runProducts(const QStringList &arguments, const QString &dataDir)
{
    ConsoleHost console;
    const ProductsArguments parsed = parseProductsArguments(arguments);
    if (!parsed.error.isEmpty()) {
        console.error(parsed.error + u"\n"_s + usageText());
        return ExitRefused;
    }

    Engine engine(dataDir, makeDesktopSecretStore());
    QString saveFile;
    if (const int status = startEngine(engine, console, parsed.saveFile, saveFile); status != ExitCompleted)
        return status;
    // As in the window's save-file box: the description pictures go beside the save file.
    if (!engine.followSaveFile(saveFile))
        console.error(Messages::settingsSaveFailed());

    if (parsed.progressLine)
        console.enableProgressLine();
    ProductStartMessages messages(console);
    // The start messages and questions go through ProductStartMessages, so they land on standard
    // error like the list run's.
    RunControl control(engine, console, messages);
    InterruptWatch interrupts;
    bool interrupted = false;
    QEventLoop loop;
    QObject::connect(&control, &RunControl::productRunEnded, &loop, &QEventLoop::quit);
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [&] {
        interrupted = true;
        control.stop();
    });
    // Only a refused start returns at once; any other start waits for productRunEnded.
    if (control.startProductRun(saveFile, parsed.keyword, parsed.existing) == RunControl::ProductStart::Refused)
        return ExitRefused;
    loop.exec();
    return interrupted ? ExitInterrupted : ExitCompleted;
}

} // namespace

int startupFailureStatus(const EngineStartup &startup)
{
    return startup.failure == EngineStartup::Failure::InUse ? ExitRefused : ExitBroken;
}

QString usageText()
{
    return u"用法: ruoshan [--data-dir 目录]\n"
           u"      ruoshan [--data-dir 目录] list 地址 [--keyword 关键字] [--save 文件] [--only-new] [--no-progress]\n"
           u"      ruoshan [--data-dir 目录] products --save 文件.csv [--keyword 关键字] [--replace|--append]\n"
           u"                                                    [--no-progress]\n"
           u"      ruoshan [--data-dir 目录] categories ali|tb [--resume|--restart]\n"
           u"      ruoshan [--data-dir 目录] attributes ali|tb 类目ID\n"
           u"      ruoshan [--data-dir 目录] mapping pair 阿里类目ID 淘宝类目ID\n"
           u"      ruoshan [--data-dir 目录] mapping export 文件\n"
           u"      ruoshan [--data-dir 目录] mapping import 文件 [--replace]\n"
           u"      ruoshan [--data-dir 目录] account set 会员名      (密码从标准输入读入)\n"
           u"      ruoshan [--data-dir 目录] history clear [--before 年-月-日]\n"
           u"      ruoshan [--data-dir 目录] history export 文件.csv"_s;
}

// value(0) gives an empty string for an empty list, which falls through to the unknown-command
// message.
int runCommand(const QStringList &arguments, const QString &dataDir)
{
    const QString command = arguments.value(0);
    if (command == u"list"_s)
        return runList(arguments, dataDir);
    if (command == u"products"_s)
        return runProducts(arguments, dataDir);
    // Both catalog commands share one handler, which reads the command name from the arguments
    // again.
    if (command == u"categories"_s || command == u"attributes"_s)
        return runCatalogCommand(arguments, dataDir);
    if (command == u"mapping"_s)
        return runMappingCommand(arguments, dataDir);
    if (command == u"account"_s)
        return runAccountCommand(arguments, dataDir);
    if (command == u"history"_s)
        return runHistoryCommand(arguments, dataDir);
    ConsoleHost console;
    console.error(u"未知的命令："_s + command + u"\n"_s + usageText());
    return ExitRefused;
}

} // namespace rs
