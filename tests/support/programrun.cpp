/*
 * Runs the program as a child process for ProgramTest. SetUp resets the site and writes settings
 * that point the program's proxy at it. startProgram launches the binary with --data-dir, directly
 * or behind m_launcher, and finishProgram collects standard output line by line until the program
 * exits or the time limit passes; runProgram chains the two. CommandResult's helpers scan the
 * collected lines for summary headings and worker lines, and babyRows reads the program's database
 * after a run.
 */
#include "support/programrun.h"

#include "support/settingsini.h"

#include "foundation/database/database.h"
#include "foundation/text/gbk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Generous: a run takes seconds; the limit only keeps a hung program from hanging the test. Long runs
// (scripts/soak) raise it through RUOSHAN_RUN_LIMIT_MS.
int runLimitMs()
{
    // RUOSHAN_RUN_LIMIT_MS=600000 gives ten minutes; an unset, non-numeric, zero or negative value
    // falls back to 120000.
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("RUOSHAN_RUN_LIMIT_MS", &ok);
    return ok && limit > 0 ? limit : 120000;
}

} // namespace

QStringList CommandResult::failedPages() const
{
    QStringList pages;
    // indexOf needs a line exactly equal to the heading. The list runs from the next line to the
    // first empty line or the end of output.
    const qsizetype at = out.indexOf(u"读取失败的页面地址："_s);
    if (at < 0)
        return pages;
    for (qsizetype i = at + 1; i < out.size() && !out.at(i).isEmpty(); ++i)
        pages.append(out.at(i));
    return pages;
}

QStringList CommandResult::failedProducts() const
{
    QStringList links;
    const qsizetype at = out.indexOf(u"读取失败的产品页面地址："_s);
    if (at < 0)
        return links;
    // Stops at the first line that does not start with "http", or at the end of output.
    for (qsizetype i = at + 1; i < out.size() && out.at(i).startsWith(u"http"_s); ++i)
        links.append(out.at(i));
    return links;
}

QSet<int> CommandResult::pageWorkers() const
{
    // Matches anywhere in a line; a line containing " : 线程 3 正在读取产品列表的第 " adds worker 3.
    // Duplicates collapse in the set.
    static const QRegularExpression line(u" : 线程 (\\d+) (正在|重新)读取产品列表的第 "_s);
    QSet<int> workers;
    for (const QString &text : out) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            workers.insert(match.captured(1).toInt());
    }
    return workers;
}

void ProgramTest::SetUp()
{
    // When the reset fails fatally, the data folder and settings are left unwritten.
    resetSite();
    if (HasFatalFailure())
        return;
    // A folder for the save files of the tests.
    ASSERT_TRUE(QDir().mkpath(m_data.filePath(u"out"_s)));
    // Replaces rather than merges, so each test starts from only the proxy keys plus
    // defaultSettings().
    m_settings = {
        {u"ProxyOption/UseProxy"_s, u"2"_s},
        {u"ProxyOption/PServer"_s, site().proxyHost()},
        {u"ProxyOption/PPort"_s, QString::number(site().proxyPort())},
    };
    writeSettings(defaultSettings());
}

void ProgramTest::writeSettings(const QMap<QString, QString> &keys)
{
    // Given keys override current ones of the same name, and the whole accumulated map is
    // rewritten each time.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        m_settings.insert(it.key(), it.value());
    writeSettingsIni(m_data.path(), m_settings);
}

CommandResult ProgramTest::runProgram(const QStringList &arguments, const LineCallback &onLine)
{
    const std::unique_ptr<QProcess> process = startProgram(arguments);
    return process ? finishProgram(*process, onLine) : CommandResult{};
}

std::unique_ptr<QProcess> ProgramTest::startProgram(const QStringList &arguments)
{
    auto started = std::make_unique<QProcess>();
    QProcess &process = *started;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen needs no display; RUOSHAN_HOME is removed so the run does not inherit it from the
    // test's environment.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.remove(u"RUOSHAN_HOME"_s);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_data.path());
    const QStringList programArguments = QStringList{u"--data-dir"_s, m_data.path()} + arguments;
    // With m_launcher {"a", "b"} the command is "a" with arguments "b", the binary, "--data-dir",
    // the folder, and then the given arguments.
    if (m_launcher.isEmpty())
        process.start(QStringLiteral(RUOSHAN_BINARY), programArguments);
    else
        process.start(m_launcher.first(),
                      m_launcher.mid(1) + QStringList{QStringLiteral(RUOSHAN_BINARY)} + programArguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start the program: " << process.errorString().toStdString();
        return nullptr;
    }
    return started;
}

CommandResult ProgramTest::finishProgram(QProcess &process, const LineCallback &onLine)
{
    CommandResult result;
    QByteArray pending;
    // Keeps an unfinished last line in pending until its newline arrives, so result.out and onLine
    // only ever see whole lines. The callback runs during the wait and may act on the running
    // process.
    const auto takeLines = [&] {
        pending += process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            result.out.append(line);
            if (onLine)
                onLine(line, process);
        }
    };
    const QDeadlineTimer deadline(runLimitMs());
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // The 200 ms polling also notices the exit soon after it happens.
        process.waitForReadyRead(200);
        takeLines();
    }
    // On a timeout, finished stays false and exitCode stays -1, with the output read so far.
    if (process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "the program did not end in time";
        process.kill();
        process.waitForFinished(10000);
        return result;
    }
    // Drains output that arrived between the last poll and the exit; a final piece without a
    // newline still becomes the last line.
    takeLines();
    if (!pending.isEmpty())
        result.out.append(QString::fromUtf8(pending));
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A crash gives finished false even though an exit code is read.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

QList<BabyRow> ProgramTest::babyRows() const
{
    QList<BabyRow> rows;
    Database db;
    if (const Result<void> opened = db.open(databasePath()); !opened) {
        ADD_FAILURE() << "cannot open the database: " << opened.error().toStdString();
        return rows;
    }
    // ORDER BY ID keeps the rows in the order the helper's header promises.
    Statement statement = db.prepare(u"SELECT ID, 宝贝名称, 宝贝链接, FileName, IsDL FROM baby ORDER BY ID"_s);
    while (statement.next())
        rows.append(
            {statement.integer(0), statement.text(1), statement.text(2), statement.text(3), statement.integer(4)});
    // Checked after the loop, so an error that ended the loop early is reported with what was read
    // so far.
    EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
    return rows;
}

} // namespace rs::test
