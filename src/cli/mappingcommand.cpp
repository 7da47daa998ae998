/*
 * Holds the command-line entry points for catalogue downloads and for category mappings.
 * runCatalogCommand checks the site and options and hands the download to runCategoriesCommand or
 * runAttributesCommand, with waitInterruptibly as the way to wait. runMappingCommand checks pair,
 * export or import and runs it against the engine's database. Both check arguments before starting
 * the engine: bad input prints the usage text and gives ExitRefused, and a failed startup gives
 * the status chosen for it.
 */
#include "cli/mappingcommand.h"

#include "cli/commands.h"
#include "cli/consolehost.h"
#include "cli/interruptwatch.h"
#include "mapping/categorypair.h"
#include "mapping/mappingcommands.h"
#include "mapping/mappingtransfer.h"
#include "shell/engine.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Only "ali" and "tb" are known. Anything else, including an empty argument, gives nullopt, which
// the callers treat as invalid.
std::optional<Site> parseSite(const QString &text)
{
    if (text == u"ali"_s)
        return Site::Alibaba;
    if (text == u"tb"_s)
        return Site::Taobao;
    return std::nullopt;
}

// Starts the engine: ExitCompleted, or the status to end with.
int startEngine(Engine &engine, ConsoleHost &console)
{
    if (const EngineStartup startup = engine.start(); !startup.ok()) {
        console.error(startup.message);
        return startupFailureStatus(startup);
    }
    return ExitCompleted;
}

// Puts the four counts of a mapping into one message fragment, used by both export and import.
QString counted(const MappingCounts &counts)
{
    return u"类目对应 %1 个，属性对应 %2 个，属性值对应 %3 个，销售属性别名 %4 个"_s.arg(counts.categories)
        .arg(counts.attributes)
        .arg(counts.values)
        .arg(counts.aliases);
}

int pairCategories(Engine &engine, ConsoleHost &console, qint64 aliCid, qint64 tbCid)
{
    Database &db = engine.data().db();
    bool refused = false;
    // refused tells a refusal (ExitRefused) apart from a failure of the database (ExitBroken).
    const Result<qint64> pair = PairLeafCategories(db, aliCid, tbCid, &refused);
    if (!pair.ok()) {
        console.error(pair.error());
        // A pair that was stored before the attribute matching failed is kept; the refusals store nothing.
        return refused ? ExitRefused : ExitBroken;
    }
    // A category that cannot be found gives a default-constructed value, so the message is still
    // printed.
    const CatalogCategory ali = FindCatalogCategory(db, Site::Alibaba, aliCid).valueOr({});
    const CatalogCategory tb = FindCatalogCategory(db, Site::Taobao, tbCid).valueOr({});
    const PairDetails details = CountPairDetails(db, pair.value());
    // Multi-argument arg(): a "%1" in a category name is not taken for a place-holder.
    console.information(u"已保存类目对应：阿里巴巴 %1(%2) → 淘宝 %3(%4)，自动对应属性 %5 个，属性值 %6 个"_s.arg(
        ali.path, QString::number(aliCid), tb.path, QString::number(tbCid), QString::number(details.attributePairs),
        QString::number(details.valuePairs)));
    // The matching pairs only attributes that were downloaded before.
    if (ali.attributeCount == 0)
        console.information(
            u"阿里巴巴类目 %1 还没有下载属性（ruoshan attributes ali %1），没有自动对应的属性"_s.arg(aliCid));
    if (tb.attributeCount == 0)
        console.information(u"淘宝类目 %1 还没有下载属性（ruoshan attributes tb %1），没有自动对应的属性"_s.arg(tbCid));
    return ExitCompleted;
}

int exportMapping(Engine &engine, ConsoleHost &console, const QString &path)
{
    const MappingExport exported = ExportMapping(engine.data().db());
    if (!exported.ok()) {
        console.error(exported.error);
        return ExitBroken;
    }
    QSaveFile file(QDir::current().absoluteFilePath(path));
    const QByteArray bytes = WriteMappingFile(exported.categories);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        console.error(u"写入文件失败: "_s + path + u": "_s + file.errorString());
        return ExitRefused;
    }
    console.information(u"已导出 "_s + counted(exported.counts) + u"到 "_s + path);
    // Skipped mappings are only reported, not counted as a failure.
    if (exported.skipped > 0)
        console.information(u"%1 个对应关系指向已经不存在的类目、属性或属性值，没有导出"_s.arg(exported.skipped));
    return ExitCompleted;
}

int importMapping(Engine &engine, ConsoleHost &console, const QString &path, bool replace)
{
    QFile file(QDir::current().absoluteFilePath(path));
    // A file that cannot be opened, and one that does not parse, give ExitRefused; a failure while
    // storing gives ExitBroken.
    if (!file.open(QIODevice::ReadOnly)) {
        console.error(u"读取文件失败: "_s + path + u": "_s + file.errorString());
        return ExitRefused;
    }
    const MappingFileRead read = ReadMappingFile(file.readAll());
    if (!read.ok()) {
        console.error(u"文件已损坏，没有导入任何对应关系: "_s + path + u": "_s + read.error);
        return ExitRefused;
    }
    const MappingImport imported = ImportMapping(engine.data().db(), read.categories, replace);
    if (!imported.ok()) {
        console.error(imported.error);
        return ExitBroken;
    }
    // Each unresolved entry is listed before the summary. The summary adds their number only when
    // there are some.
    for (const QString &line : imported.unresolved)
        console.information(u"未能对应："_s + line);
    console.information(
        u"已导入 "_s + counted(imported.stored) +
        (imported.unresolved.isEmpty() ? QString() : u"，%1 项未能对应"_s.arg(imported.unresolved.size())));
    return ExitCompleted;
}

} // namespace

int runCatalogCommand(const QStringList &arguments, const QString &dataDir)
{
    ConsoleHost console;
    // Any command name other than "categories" is handled as attributes.
    const bool categories = arguments.value(0) == u"categories"_s;
    const std::optional<Site> site = parseSite(arguments.value(1));
    ResumeChoice resume = ResumeChoice::Ask;
    qint64 cid = 0;
    bool valid = site.has_value();
    if (categories) {
        // Each further argument must be --resume or --restart, and the last one wins: "categories
        // tb --resume --restart" restarts. Any other argument makes the command invalid.
        for (qsizetype i = 2; i < arguments.size() && valid; ++i) {
            if (arguments.at(i) == u"--resume"_s)
                resume = ResumeChoice::Resume;
            else if (arguments.at(i) == u"--restart"_s)
                resume = ResumeChoice::Restart;
            else
                valid = false;
        }
    } else {
        // The category id is arguments[2], and exactly three arguments are allowed. A missing or
        // non-numeric id makes toLongLong clear valid.
        cid = arguments.value(2).toLongLong(&valid);
        valid = valid && site.has_value() && arguments.size() == 3;
    }
    if (!valid) {
        console.error(usageText());
        return ExitRefused;
    }

    Engine engine(dataDir, makeDesktopSecretStore());
    if (const int status = startEngine(engine, console); status != ExitCompleted)
        return status;
    // waitInterruptibly is passed as the wait function, so Ctrl-C stops the download as the Stop
    // button does.
    return categories
               ? runCategoriesCommand(engine.settings(), engine.databasePath(), *site, resume, console,
                                      waitInterruptibly)
               : runAttributesCommand(engine.settings(), engine.databasePath(), *site, cid, console, waitInterruptibly);
}

int runMappingCommand(const QStringList &arguments, const QString &dataDir)
{
    ConsoleHost console;
    const QString action = arguments.value(1);
    bool valid = false;
    qint64 aliCid = 0;
    qint64 tbCid = 0;
    bool replace = false;
    // pair needs exactly four arguments, and both ids must be numbers.
    if (action == u"pair"_s && arguments.size() == 4) {
        bool aliOk = false;
        bool tbOk = false;
        aliCid = arguments.at(2).toLongLong(&aliOk);
        tbCid = arguments.at(3).toLongLong(&tbOk);
        valid = aliOk && tbOk;
    } else if (action == u"export"_s) {
        valid = arguments.size() == 3;
    } else if (action == u"import"_s) {
        // import takes either just the file, or the file followed by --replace as the fourth
        // argument.
        replace = arguments.size() == 4 && arguments.at(3) == u"--replace"_s;
        valid = arguments.size() == 3 || replace;
    }
    if (!valid) {
        console.error(usageText());
        return ExitRefused;
    }

    Engine engine(dataDir, makeDesktopSecretStore());
    if (const int status = startEngine(engine, console); status != ExitCompleted)
        return status;
    if (action == u"pair"_s)
        return pairCategories(engine, console, aliCid, tbCid);
    if (action == u"export"_s)
        return exportMapping(engine, console, arguments.at(2));
    // Only import is left here, since valid is set only for the three known actions.
    return importMapping(engine, console, arguments.at(2), replace);
}

} // namespace rs
