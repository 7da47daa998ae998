#include "productcommand.h"

#include "foundation/database/database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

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

// Generous: a run takes seconds; the limit only keeps a hung program from hanging the test.
constexpr int RunLimitMs = 120000;

} // namespace

LocalSite &site()
{
    return *g_site;
}

QStringList headerNames(Layout layout)
{
    QStringList names = {u"宝贝名称"_s, u"宝贝类目"_s, u"店铺类目"_s, u"新旧程度"_s, u"省"_s, u"城市"_s,
                         u"出售方式"_s, u"宝贝价格"_s, u"加价幅度"_s, u"宝贝数量"_s, u"有效期"_s, u"运费承担"_s,
                         u"平邮"_s, u"EMS"_s, u"快递"_s, u"付款方式"_s, u"支付宝"_s, u"发票"_s, u"保修"_s,
                         u"自动重发"_s, u"放入仓库"_s, u"橱窗推荐"_s,
                         layout == Layout::V5 ? u"开始时间"_s : u"发布时间"_s,
                         u"心情故事"_s, u"宝贝描述"_s, u"宝贝图片"_s, u"宝贝属性"_s, u"团购价"_s,
                         u"最小团购件数"_s, u"邮费模版ID"_s, u"会员打折"_s, u"修改时间"_s, u"上传状态"_s,
                         u"图片状态"_s, u"返点比例"_s, u"新图片"_s, u"视频"_s, u"销售属性组合"_s,
                         u"用户输入ID串"_s, u"用户输入名-值对"_s, u"商家编码"_s, u"销售属性别名"_s,
                         u"代充类型"_s, u"宝贝编号"_s};
    if (layout == Layout::V5)
        names.append(u"数字ID"_s);
    names.append(u"宝贝链接"_s);
    return names;
}

QStringList SaveFileContent::links(Layout layout) const
{
    const qsizetype column = headerNames(layout).size() - 1;
    QStringList list;
    for (const QStringList &row : rows) {
        QString value = row.at(column);
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        list.append(value);
    }
    return list;
}

SaveFileContent readSaveFile(const QString &path, Layout layout)
{
    SaveFileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = u"cannot open "_s + path;
        return content;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xFE")) {
        content.error = u"no UTF-16LE byte-order mark"_s;
        return content;
    }
    if (bytes.size() % 2 != 0) {
        content.error = u"odd number of bytes: a torn character"_s;
        return content;
    }
    QString text(static_cast<qsizetype>((bytes.size() - 2) / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes.at(2 + 2 * i));
        const auto high = static_cast<unsigned char>(bytes.at(3 + 2 * i));
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    const QString header = headerNames(layout).join(u'\t') + u"\r\n"_s;
    if (!text.startsWith(header)) {
        content.error = u"header line is not the one of the layout: "_s + text.left(header.size());
        return content;
    }
    const qsizetype fields = headerNames(layout).size() + 1;
    qsizetype at = header.size();
    while (at < text.size()) {
        const qsizetype end = text.indexOf(u"\r\n"_s, at);
        if (end < 0) {
            content.error = u"row without CR LF at the end of the file: "_s + text.mid(at, 200);
            return content;
        }
        const QString line = text.mid(at, end - at);
        if (!line.endsWith(u'\t')) {
            content.error = u"row does not end with tab CR LF: "_s + line.left(200);
            return content;
        }
        if (line.contains(u'\r') || line.contains(u'\n')) {
            content.error = u"line break inside a row: "_s + line.left(200);
            return content;
        }
        QStringList row = line.split(u'\t');
        if (row.size() != fields) {
            content.error = u"row with %1 fields instead of %2: "_s.arg(row.size()).arg(fields) + line.left(200);
            return content;
        }
        row.removeLast();
        content.rows.append(row);
        content.rawRows.append(line.chopped(1));
        at = end + 2;
    }
    return content;
}

QStringList CommandResult::failedProducts() const
{
    QStringList links;
    const qsizetype at = out.indexOf(u"读取失败的产品页面地址："_s);
    if (at < 0)
        return links;
    for (qsizetype i = at + 1; i < out.size() && out.at(i).startsWith(u"http"_s); ++i)
        links.append(out.at(i));
    return links;
}

void ProductCommandTest::SetUp()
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
        {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s},
        {u"UPDATEINFO/DBThreadNum"_s, u"4"_s},
        {u"UPDATEINFO/BabyError"_s, u"2"_s},
        // No pictures: the picture steps are not what these tests look at.
        {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
        {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
    };
    writeSettings();
}

void ProductCommandTest::writeSettings(const QMap<QString, QString> &keys)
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
    file.write(text.toUtf8());
}

CommandResult ProductCommandTest::run(const QStringList &arguments,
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
    process.start(QStringLiteral(RUOSHAN_BINARY), QStringList{u"--data-dir"_s, m_data.path()} + arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start the program: " << process.errorString().toStdString();
        return result;
    }
    QByteArray pending;
    const auto takeLines = [&] {
        pending += process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            while (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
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

CommandResult ProductCommandTest::list(const QString &address)
{
    return run({u"list"_s, address, u"--save"_s, saveFile()});
}

CommandResult ProductCommandTest::products(const QStringList &extra,
                                           const std::function<void(const QString &, QProcess &)> &onLine)
{
    return run(QStringList{u"products"_s, u"--save"_s, saveFile()} + extra, onLine);
}

void ProductCommandTest::listProducts(const QStringList &links)
{
    for (const QString &link : links) {
        const CommandResult listed = list(link);
        ASSERT_TRUE(listed.finished && listed.exitCode == 0) << listed.dump().toStdString();
    }
}

QList<BabyRow> ProductCommandTest::baby() const
{
    QList<BabyRow> rows;
    Database db;
    if (const DbResult opened = db.open(databasePath()); !opened) {
        ADD_FAILURE() << "cannot open the database: " << opened.error.toStdString();
        return rows;
    }
    Statement statement = db.prepare(u"SELECT ID, 宝贝链接, FileName, IsDL FROM baby ORDER BY ID"_s);
    while (statement.next())
        rows.append({statement.integer(0), statement.text(1), statement.text(2), statement.integer(3)});
    EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
    return rows;
}

QStringList ProductCommandTest::babyLinks() const
{
    QStringList links;
    for (const BabyRow &row : baby())
        links.append(row.link);
    return links;
}

QString productLink(const QString &name)
{
    return u"http://detail.1688.com/offer/%1.html"_s.arg(name);
}

} // namespace rs::test
