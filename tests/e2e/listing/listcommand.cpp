#include "listcommand.h"

#include "foundation/database/database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

std::unique_ptr<LocalSite> g_site;

class SiteEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { g_site = std::make_unique<LocalSite>(); }
    void TearDown() override { g_site.reset(); }
};

[[maybe_unused]] ::testing::Environment *const g_environment = ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

// Generous: a run of these tests takes a second or two; the limit only keeps a hung program from hanging the test.
constexpr int RunLimitMs = 90000;

} // namespace

LocalSite &site()
{
    return *g_site;
}

QStringList CommandResult::failedPages() const
{
    QStringList pages;
    const qsizetype at = out.indexOf(u"读取失败的页面地址："_s);
    if (at < 0)
        return pages;
    for (qsizetype i = at + 1; i < out.size() && !out.at(i).isEmpty(); ++i)
        pages.append(out.at(i));
    return pages;
}

QSet<int> CommandResult::pageWorkers() const
{
    static const QRegularExpression line(u" : 线程 (\\d+) (正在|重新)读取产品列表的第 "_s);
    QSet<int> workers;
    for (const QString &text : out) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            workers.insert(match.captured(1).toInt());
    }
    return workers;
}

void ListCommandTest::SetUp()
{
    ASSERT_TRUE(g_site && g_site->isRunning());
    g_site->reset();
    // The site keeps its latency across a reset.
    g_site->setLatency(0);
    m_settings = {
        {u"ProxyOption/UseProxy"_s, u"2"_s},
        {u"ProxyOption/PServer"_s, g_site->proxyHost()},
        {u"ProxyOption/PPort"_s, QString::number(g_site->proxyPort())},
        {u"UPDATEINFO/ListError"_s, u"5"_s},
        {u"UPDATEINFO/DBListThreadNum"_s, u"5"_s},
        {u"UPDATEINFO/StartPage"_s, u"1"_s},
        {u"UPDATEINFO/EndPage"_s, u"100000"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s},
        {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
    };
    writeSettings();
}

void ListCommandTest::writeSettings(const QMap<QString, QString> &keys)
{
    for (auto it = keys.begin(); it != keys.end(); ++it)
        m_settings.insert(it.key(), it.value());
    QMap<QString, QStringList> sections;
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        const QStringList parts = it.key().split(u'/');
        sections[parts.at(0)].append(parts.at(1) + u'=' + it.value());
    }
    QString text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        text += u'[' + it.key() + u"]\r\n"_s + it.value().join(u"\r\n"_s) + u"\r\n"_s;
    ASSERT_TRUE(QDir().mkpath(m_data.filePath(u"settings"_s)));
    QFile file(m_data.filePath(u"settings/settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
}

CommandResult ListCommandTest::runList(const QString &address, const QStringList &extra,
                                       const std::function<void(const QString &, QProcess &)> &onLine)
{
    CommandResult result;
    QDir().mkpath(m_data.filePath(u"out"_s));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.remove(u"RUOSHAN_HOME"_s);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_data.path());
    process.start(QStringLiteral(RUOSHAN_BINARY),
                  QStringList{u"--data-dir"_s, m_data.path(), u"list"_s, address, u"--save"_s, saveFile()} + extra);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start the program: " << process.errorString().toStdString();
        return result;
    }
    QByteArray pending;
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
    const QDeadlineTimer deadline(RunLimitMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForReadyRead(200);
        takeLines();
    }
    if (process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "the program did not end in time";
        process.kill();
        process.waitForFinished(10000);
        return result;
    }
    takeLines();
    if (!pending.isEmpty())
        result.out.append(QString::fromUtf8(pending));
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

QList<ListRow> ListCommandTest::rows() const
{
    QList<ListRow> list;
    Database db;
    if (const DbResult opened = db.open(databasePath()); !opened) {
        ADD_FAILURE() << "cannot open the database: " << opened.error.toStdString();
        return list;
    }
    Statement statement = db.prepare(u"SELECT ID, 宝贝名称, 宝贝链接, FileName, IsDL FROM baby ORDER BY ID"_s);
    while (statement.next())
        list.append(
            {statement.integer(0), statement.text(1), statement.text(2), statement.text(3), statement.integer(4)});
    EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
    return list;
}

QStringList ListCommandTest::links() const
{
    QStringList list;
    for (const ListRow &row : rows())
        list.append(row.link);
    return list;
}

QString offerLink(int page, int index)
{
    return u"http://detail.1688.com/offer/%1.html"_s.arg(7000000 + page * 1000 + index);
}

QString offerTitle(const QString &shop, int page, int index)
{
    return u"%1 第%2页 产品%3"_s.arg(shop).arg(page).arg(index);
}

QString pageAddress(const QString &shop, int page)
{
    return u"http://%1.1688.com/athena/offerlist/%1-sale-%2.html"_s.arg(shop).arg(page);
}

} // namespace rs::test
