/*
 * Runs the history command: it parses the action from the arguments, starts the engine, and then
 * either forgets export records or writes them to a CSV file. Results and errors are reported
 * through a ConsoleHost. The return value is an exit status. Arguments are checked before the
 * engine starts, so bad input is refused without opening the data.
 */
#include "cli/historycommand.h"

#include "cli/commands.h"
#include "cli/consolehost.h"
#include "shell/engine.h"
#include "shell/productlist.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Result of parsing: a non-empty error means the arguments were refused. before is set only for
// clear with --before, and file only for export.
struct HistoryArguments
{
    enum class Action { Clear, Export };
    Action action = Action::Clear;
    std::optional<QDate> before;
    QString file;
    QString error;
};

// arguments[0] is the command name and arguments[1] is the action. Examples: ["history","clear"]
// clears everything; ["history","clear","--before","2024-06-01"] sets before;
// ["history","clear","--before"] reports the missing value; any other length reports the extra
// arguments from index 2 on.
HistoryArguments parseHistoryArguments(const QStringList &arguments)
{
    HistoryArguments parsed;
    const QString action = arguments.value(1);
    if (action == u"clear"_s) {
        parsed.action = HistoryArguments::Action::Clear;
        if (arguments.size() == 2)
            return parsed;
        if (arguments.size() != 4 || arguments.at(2) != u"--before"_s) {
            parsed.error = arguments.size() == 3 && arguments.at(2) == u"--before"_s
                               ? u"--before 缺少参数"_s
                               : u"多余的参数："_s + arguments.mid(2).join(u' ');
            return parsed;
        }
        // Qt::ISODate takes YYYY-MM-DD; a bad text or an impossible day gives an invalid date.
        const QDate day = QDate::fromString(arguments.at(3), Qt::ISODate);
        if (!day.isValid()) {
            parsed.error = u"日期格式不正确（应为 年-月-日，例如 2024-06-01）："_s + arguments.at(3);
            return parsed;
        }
        parsed.before = day;
        return parsed;
    }
    if (action == u"export"_s) {
        parsed.action = HistoryArguments::Action::Export;
        // Export needs exactly one non-empty file argument. With fewer arguments the missing file
        // is reported; with more, the arguments from index 3 on are listed.
        if (arguments.size() != 3 || arguments.at(2).isEmpty())
            parsed.error =
                arguments.size() < 3 ? u"缺少要写入的文件"_s : u"多余的参数："_s + arguments.mid(3).join(u' ');
        else
            parsed.file = arguments.at(2);
        return parsed;
    }
    // An empty action and an unknown action get different messages.
    parsed.error = action.isEmpty() ? u"缺少 history 的操作（clear 或 export）"_s : u"未知的操作："_s + action;
    return parsed;
}

int clearHistory(ProductList &list, ConsoleHost &console, const std::optional<QDate> &before)
{
    // The optional day is passed through as it is; on success the number of records forgotten
    // comes back and is reported.
    const Result<qint64> forgotten = list.forgetExports(before);
    if (!forgotten) {
        console.error(u"清除导出记录失败: "_s + forgotten.error());
        // A failure to change the stored records gives ExitBroken; a file that cannot be written
        // gives ExitRefused.
        return ExitBroken;
    }
    console.information(
        before ? u"已清除 %1 之前的导出记录 %2 条"_s.arg(before->toString(Qt::ISODate)).arg(forgotten.value())
               : u"已清除全部导出记录 %1 条"_s.arg(forgotten.value()));
    return ExitCompleted;
}

int exportHistory(ProductList &list, ConsoleHost &console, const QString &path)
{
    const Result<QList<ExportedProduct>> entries = list.exports();
    if (!entries) {
        console.error(u"读取导出记录失败: "_s + entries.error());
        return ExitBroken;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was. A relative path is resolved against the current
    // directory.
    QSaveFile file(QDir::current().absoluteFilePath(path));
    const QByteArray bytes = ExportRecordCsv(entries.value());
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        console.error(u"写入文件失败: "_s + path + u": "_s + file.errorString());
        return ExitRefused;
    }
    console.information(u"已导出 %1 条导出记录到 "_s.arg(entries.value().size()) + path);
    return ExitCompleted;
}

} // namespace

int runHistoryCommand(const QStringList &arguments, const QString &dataDir)
{
    // Made before parsing so that argument errors are printed through it too, with the usage text
    // added.
    ConsoleHost console;
    const HistoryArguments parsed = parseHistoryArguments(arguments);
    if (!parsed.error.isEmpty()) {
        console.error(parsed.error + u"\n"_s + usageText());
        return ExitRefused;
    }
    Engine engine(dataDir, makeDesktopSecretStore());
    if (const EngineStartup startup = engine.start(); !startup.ok()) {
        console.error(startup.message);
        // The failing startup chooses the exit status.
        return startupFailureStatus(startup);
    }
    ProductList &list = engine.productList();
    return parsed.action == HistoryArguments::Action::Clear ? clearHistory(list, console, parsed.before)
                                                            : exportHistory(list, console, parsed.file);
}

} // namespace rs
