// The categories and attributes commands run end to end: the real program, its own proxy option pointing at the
// local site, a fresh data folder per test; checked through its output, its exit status and the rows it leaves in
// DB.MDB.

#include "support/programrun.h"

#include "foundation/database/database.h"
#include "foundation/text/gbk.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <csignal>
#include <tuple>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Statuses the program ends with, compared against run.exitCode. ExitInterrupted follows the shell
// convention of 128 plus the signal number, and SIGINT is 2.
constexpr int ExitCompleted = 0;
constexpr int ExitBroken = 1;
constexpr int ExitRefused = 2;
constexpr int ExitInterrupted = 130;

// Written into settings.ini by defaultSettings and expected back, GBK-encoded, in the sign-in
// form. So it checks that the login id survives the GBK round trip.
const QString Member = u"若山会员"_s;   // a GBK value in settings.ini
// The &, + and % would split or corrupt a form field if sent raw. The sign-in checks compare the
// body with the percent-encoded GBK bytes.
const QString Password = u"p&w+d%若"_s; // characters that must reach the form as typed
const QString SigninPath = u"login.1688.com/member/signin.htm"_s;

// A category row: parent cID, level, leaf flag, name.
using Category = std::tuple<qint64, qint64, bool, QString>;

// Every test gets a fresh data folder from ProgramTest. The class adds a launcher and database
// readers, so tests check the rows a run leaves as well as its output. Tests that need another
// launcher overwrite m_launcher before calling runProgram.
class MappingCommand : public ProgramTest
{
protected:
    // The base setup runs first. Then every launch goes through env, so the password variable is
    // in the program's environment and never on its command line.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // No secret service runs here: the password comes from the environment for each run.
        m_launcher = {u"env"_s, u"RUOSHAN_MEMBER_PASSWORD="_s + Password};
    }

    // The settings every test starts from. Tests change single keys with writeSettings.
    // MemberLoginId is the value whose GBK form later appears in the sign-in body.
    QMap<QString, QString> defaultSettings() const override
    {
        return {
            {u"CATUPDATEALI/MemberLoginId"_s, Member},
            {u"CATUPDATEALI/CatErrorCountAli"_s, u"1"_s},
            {u"CATUPDATETB/CatErrorCountTb"_s, u"1"_s},
            {u"PROUPDATEALI/ProErrorCountAli"_s, u"1"_s},
            {u"PROUPDATETB/ProErrorCountTb"_s, u"1"_s},
            // The default address is https; the site answers plain http through the proxy.
            {u"SITES/AliSigninUrl"_s, u"http://"_s + SigninPath},
        };
    }

    // cID -> the category row, of AliCat or TbCat.
    QMap<qint64, Category> categories(const QString &table) const
    {
        // Keyed by cID, so two rows with the same cID would collapse into one, since QMap::insert
        // keeps the last.
        QMap<qint64, Category> rows;
        Database db;
        if (const Result<void> opened = db.open(databasePath()); !opened) {
            // ADD_FAILURE fails the test even when the caller expects an empty map, so a database
            // that cannot be opened never passes an isEmpty check.
            ADD_FAILURE() << "cannot open the database: " << opened.error().toStdString();
            return rows;
        }
        // The table name is formatted straight into the SQL, so only the fixed names AliCat and
        // TbCat are passed. The column order matches the Category tuple, which lets whole maps be
        // compared with EXPECT_EQ.
        Statement statement = db.prepare(u"SELECT cID, pID, cLevel, isLower, cName FROM %1"_s.arg(table));
        while (statement.next())
            rows.insert(statement.integer(0),
                        {statement.integer(1), statement.integer(2), statement.yes(3), statement.text(4)});
        // After next() returns false, ok() tells the end of the rows apart from a failed step.
        EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
        return rows;
    }

    // The text of the first column of every row of the query, joined with ",".
    QString column(const QString &sql) const
    {
        // Returns an empty string both when no row matches and when the database cannot open.
        // Callers use isEmpty() to stop before building queries on a missing ID.
        Database db;
        if (const Result<void> opened = db.open(databasePath()); !opened) {
            ADD_FAILURE() << "cannot open the database: " << opened.error().toStdString();
            return {};
        }
        QStringList values;
        Statement statement = db.prepare(sql);
        while (statement.next())
            values.append(statement.text(0));
        EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
        // For example, pIDs 1, 2, 3, 5 and 7 become "1,2,3,5,7". A count(*) query yields a single
        // value such as "5".
        return values.join(u',');
    }

    // Runs a download that has to end well.
    CommandResult download(const QStringList &arguments)
    {
        // EXPECT rather than ASSERT, so the test goes on and its later checks still report what
        // went wrong.
        const CommandResult run = runProgram(arguments);
        EXPECT_TRUE(run.finished) << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
        return run;
    }
};

// The expected AliCat rows after a full Alibaba download. There are three top-level rows with
// parent 0 and level 0, and 12 rows in all. These are the "3" and "12" of the summary line.
const QMap<qint64, Category> AlibabaTree = {
    {10, {0, 0, false, u"服装"_s}},         {20, {0, 0, false, u"数码"_s}},
    {30, {0, 0, false, u"家居"_s}},         {1001, {10, 1, false, u"女装"_s}},
    {1002, {10, 1, false, u"男装"_s}},      {1003, {10, 1, true, u"童装"_s}},
    {100101, {1001, 2, true, u"连衣裙"_s}}, {100102, {1001, 2, true, u"半身裙"_s}},
    {100201, {1002, 2, true, u"衬衫"_s}},   {2001, {20, 1, true, u"手机"_s}},
    {2002, {20, 1, false, u"配件"_s}}, // "maybe" is no boolean text: a parent
    {3001, {30, 1, true, u"厨具"_s}},
};

// The expected TbCat rows: three top-level categories and 9 rows in all, matching the Taobao
// summary line.
const QMap<qint64, Category> TaobaoTree = {
    {16, {0, 0, false, u"女装/女士精品"_s}}, {50008, {0, 0, false, u"数码"_s}},
    {30, {0, 0, false, u"家居"_s}},          {162104, {16, 1, true, u"连衣裙"_s}},
    {1623, {16, 1, true, u"半身裙"_s}},      {500081, {50008, 1, false, u"手机"_s}},
    {500082, {50008, 1, true, u"相机"_s}},   {5000811, {500081, 2, true, u"智能手机"_s}},
    {3001, {30, 1, false, u"厨具"_s}}, // "yes" is no boolean text: a parent
};

TEST_F(MappingCommand, AlibabaCategoriesAreStoredWithLevelsAndLeafFlagsAfterSigningIn)
{
    // --restart makes the run start over instead of resuming saved progress.
    const CommandResult run = download({u"categories"_s, u"ali"_s, u"--restart"_s});
    EXPECT_TRUE(
        run.mentions(u" : 程序执行完毕，全部【一级】类目数量是 3 个，共下载 3 个【一级】类目，成功 3 个，失败 0 个，"
                     u"已经下载了 12 个类目(包含所有子类目)！"_s))
        << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"读取失败的类目页面地址："_s));
    EXPECT_EQ(categories(u"AliCat"_s), AlibabaTree);

    // The member account of settings.ini signed in: the form page, then the form sent with the GBK login id.
    EXPECT_EQ(site().count(SigninPath), 2);
    const SiteRequest signin = site().lastRequest(SigninPath);
    EXPECT_EQ(signin.method, u"POST"_s);
    // The body must end with the login and password fields in that order. Each value is GBK bytes
    // percent-encoded, so the & inside the password cannot start a new field.
    EXPECT_TRUE(signin.body.endsWith("&LoginId="_ba + toGbk(Member).toPercentEncoding() + "&Password="_ba +
                                     toGbk(Password).toPercentEncoding()))
        << signin.body.toStdString();
}

TEST_F(MappingCommand, TaobaoCategoriesAreStoredWithoutSigningIn)
{
    const CommandResult run = download({u"categories"_s, u"tb"_s});
    EXPECT_TRUE(
        run.mentions(u" : 程序执行完毕，全部【一级】类目(包含所有子类目)数量是 3 个，共下载 3 个【一级】类目，成功 3 "
                     u"个，失败 0 个，已经下载了 9 个类目！"_s))
        << run.dump().toStdString();
    EXPECT_EQ(categories(u"TbCat"_s), TaobaoTree);
    // A Taobao download writes only TbCat.
    EXPECT_TRUE(categories(u"AliCat"_s).isEmpty());
    // No request to the sign-in page: Taobao categories need no account.
    EXPECT_EQ(site().count(SigninPath), 0);
}

TEST_F(MappingCommand, AlibabaAttributesOfADownloadedCategory)
{
    // Before any category download, the attributes command is refused with status 2 and told to
    // update categories first.
    const CommandResult before = runProgram({u"attributes"_s, u"ali"_s, u"100101"_s});
    // ASSERT, because the exit code means nothing when the process did not finish.
    ASSERT_TRUE(before.finished) << before.dump().toStdString();
    EXPECT_EQ(before.exitCode, ExitRefused) << before.dump().toStdString();
    EXPECT_TRUE(before.err.contains(u"类目(100101)不存在，请先更新类目！"_s)) << before.dump().toStdString();

    download({u"categories"_s, u"ali"_s});
    // row is the ID column of AliCat, not the cID. The AliPro queries below filter on that ID.
    const QString row = column(u"SELECT ID FROM AliCat WHERE cID = 100101"_s);
    ASSERT_FALSE(row.isEmpty());
    const CommandResult run = download({u"attributes"_s, u"ali"_s, u"100101"_s});
    EXPECT_TRUE(run.mentions(u" : 程序执行完毕！"_s)) << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"读取失败的属性页面地址："_s));
    // 品牌, 颜色, 货号 and, below the brand's values, 型号 and 系列; the item without an fid is left out.
    EXPECT_EQ(column(u"SELECT pID FROM AliPro WHERE cID = %1 ORDER BY pID"_s.arg(row)), u"1,2,3,5,7"_s);
    EXPECT_EQ(column(u"SELECT pName FROM AliPro WHERE isKey <> 0"_s), u"品牌"_s);
    // Counting the whole tables shows that nothing outside the expected five attributes and seven
    // values was stored.
    EXPECT_EQ(column(u"SELECT count(*) FROM AliPro"_s), u"5"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM AliVal"_s), u"7"_s);
}

TEST_F(MappingCommand, TaobaoAttributesOfADownloadedCategory)
{
    download({u"categories"_s, u"tb"_s});
    const QString row = column(u"SELECT ID FROM TbCat WHERE cID = 162104"_s);
    ASSERT_FALSE(row.isEmpty());
    const CommandResult run = download({u"attributes"_s, u"tb"_s, u"162104"_s});
    EXPECT_TRUE(run.mentions(u" : 程序执行完毕！"_s)) << run.dump().toStdString();
    // The sale attribute and the one whose parent never comes are not stored.
    EXPECT_EQ(column(u"SELECT pID FROM TbPro WHERE cID = %1 ORDER BY pID"_s.arg(row)), u"30,40,50,20000"_s);
    // Same order as the pIDs above: 30 is 型号, 40 is 货号, 50 is 风格 and 20000 is 品牌.
    EXPECT_EQ(column(u"SELECT pName FROM TbPro ORDER BY pID"_s), u"型号,货号,风格,品牌"_s);
    EXPECT_EQ(column(u"SELECT vName FROM TbVal WHERE vID = 201"_s), u"若山"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM TbPro"_s), u"4"_s);
}

TEST_F(MappingCommand, BadArgumentsAreRefusedWithTheUsage)
{
    // A missing argument, an unknown site or flag, a non-numeric or extra category ID, incomplete
    // mapping commands, and a password given as an argument: each must be refused before any work.
    const QList<QStringList> cases = {
        {u"categories"_s},
        {u"categories"_s, u"1688"_s},
        {u"categories"_s, u"tb"_s, u"--again"_s},
        {u"attributes"_s, u"taobao"_s, u"162104"_s},
        {u"attributes"_s, u"ali"_s},
        {u"attributes"_s, u"tb"_s, u"cid"_s},
        {u"attributes"_s, u"tb"_s, u"162104"_s, u"1623"_s},
        {u"mapping"_s},
        {u"mapping"_s, u"pair"_s, u"100101"_s},
        {u"mapping"_s, u"pair"_s, u"100101"_s, u"连衣裙"_s},
        {u"mapping"_s, u"export"_s},
        {u"mapping"_s, u"import"_s, u"a.txt"_s, u"--append"_s},
        {u"account"_s, u"set"_s},
        // The password never comes from an argument.
        {u"account"_s, u"set"_s, Member, Password},
    };
    for (const QStringList &arguments : cases) {
        // SCOPED_TRACE labels any failure inside this iteration with the arguments that caused it.
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandResult run = runProgram(arguments);
        // ASSERT inside the loop ends the whole test at the first run that did not finish.
        ASSERT_TRUE(run.finished) << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
        // The usage text opens with its first line. The contains checks below pick out three of
        // the later lines.
        EXPECT_TRUE(run.err.startsWith(u"用法: ruoshan [--data-dir 目录]\n"_s)) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(u"      ruoshan [--data-dir 目录] categories ali|tb [--resume|--restart]\n"_s));
        EXPECT_TRUE(run.err.contains(u"      ruoshan [--data-dir 目录] attributes ali|tb 类目ID\n"_s));
        EXPECT_TRUE(run.err.contains(u"      ruoshan [--data-dir 目录] mapping import 文件 [--replace]\n"_s));
    }
    // Across all the cases, no request reached the site and no database file was created, so
    // refusal comes before network and storage.
    EXPECT_TRUE(site().counts().isEmpty());
    EXPECT_FALSE(QFile::exists(databasePath()));
}

TEST_F(MappingCommand, BrokenDatabaseEndsWithStatusOne)
{
    // A deterministic 8192-byte pattern is written over the database path, so every run meets the
    // same unreadable file.
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray garbage;
    for (int i = 0; i < 8192; ++i)
        garbage.append(static_cast<char>((i * 7919 + 13) % 251));
    file.write(garbage);
    file.close();

    // Both a categories and an attributes command must report the broken database.
    for (const QStringList &arguments :
         {QStringList{u"categories"_s, u"tb"_s}, QStringList{u"attributes"_s, u"ali"_s, u"100101"_s}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CommandResult run = runProgram(arguments);
        ASSERT_TRUE(run.finished) << run.dump().toStdString();
        // Status 1, not the refusal status 2, and some error text on standard error.
        EXPECT_EQ(run.exitCode, ExitBroken) << run.dump().toStdString();
        EXPECT_FALSE(run.err.trimmed().isEmpty());
    }
    // No request at all: the database failure is found before anything is downloaded.
    EXPECT_TRUE(site().counts().isEmpty());
}

// --- Stop with Ctrl-C ----------------------------------------------------------------------------------------------

// Requests of the Alibaba category service for the children of one category.
int aliListRequests(qint64 cid)
{
    // countMatching takes a pattern, so the dots and ? are escaped. The trailing & keeps
    // categoryId=10 from also counting categoryId=1001.
    return site().countMatching(u"offer\\.1688\\.com/offer/post/json/categoryList\\.htm\\?categoryId=%1&"_s.arg(cid));
}

QString settingsText(const QString &path)
{
    QFile file(path);
    // Reads settings.ini as GBK text. It returns an empty string if the file cannot be opened, so
    // the contains checks then fail.
    return file.open(QIODevice::ReadOnly) ? fromGbk(file.readAll()) : QString();
}

TEST_F(MappingCommand, InterruptedAlibabaDownloadResumesWithWhatWasLeft)
{
    // One second-phase worker takes the top-level categories in order; the list of 数码 hangs until the stop.
    writeSettings({{u"CATUPDATEALI/CatThreadNumAli"_s, u"1"_s}});
    // Only the first request for the children of 20 is delayed by 60 s. This holds the run in 数码
    // until the signal arrives.
    site().addFault({.match = u"categoryId=20&"_s, .kind = u"delay"_s, .times = 1, .delayMs = 60000});
    bool sent = false;
    const CommandResult stopped =
        runProgram({u"categories"_s, u"ali"_s, u"--restart"_s}, [&sent](const QString &line, QProcess &p) {
            // sent makes sure SIGINT goes out only once, even if the line repeats.
            if (!sent && line.contains(u"个：数码(20)..."_s)) {
                sent = true;
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
            }
        });
    // If sent is false, the run ended without reaching 数码, and nothing below would test an
    // interrupt.
    ASSERT_TRUE(sent) << stopped.dump().toStdString();
    ASSERT_TRUE(stopped.finished) << stopped.dump().toStdString();
    EXPECT_EQ(stopped.exitCode, ExitInterrupted) << stopped.dump().toStdString();
    EXPECT_TRUE(stopped.mentions(u"  正在终止程序..."_s));
    // Two top-level categories were started, with 服装 done and 数码 still running. The total that
    // follows is left open.
    EXPECT_TRUE(
        stopped.mentions(u" : 程序执行完毕，全部【一级】类目数量是 3 个，共下载 2 个【一级】类目，成功 1 个，失败 0 "
                         u"个，正在下载 1 个，已经下载了 "_s))
        << stopped.dump().toStdString();
    EXPECT_TRUE(stopped.mentions(u"程序结束于 "_s));
    const QString progress = settingsText(m_data.filePath(u"settings/settings.ini"_s));
    // The saved progress lists only the finished top-level cID 10 between bars: one of three done.
    // The file uses CRLF line endings.
    EXPECT_TRUE(progress.contains(u"LastCatID_Ali=|10|\r\n"_s)) << progress.toStdString();
    EXPECT_TRUE(progress.contains(u"LastCatCurr_Ali=1\r\n"_s)) << progress.toStdString();
    EXPECT_TRUE(progress.contains(u"LastCatTotle_Ali=3\r\n"_s)) << progress.toStdString();

    // Reset before the second run, so the request counts checked below come from the resumed run
    // only.
    site().reset();
    const CommandResult resumed = download({u"categories"_s, u"ali"_s, u"--resume"_s});
    EXPECT_TRUE(resumed.mentions(u"【一级】类目：服装(10) 上次已经成功下载，自动跳过..."_s))
        << resumed.dump().toStdString();
    // The finished subtree of 服装 is not read again; the rest is read once.
    EXPECT_EQ(aliListRequests(10), 0);
    EXPECT_EQ(aliListRequests(1001), 0);
    EXPECT_EQ(aliListRequests(1002), 0);
    // aliListRequests(0) is the top-level list, read again once on resume.
    EXPECT_EQ(aliListRequests(0), 1);
    EXPECT_EQ(aliListRequests(20), 1);
    EXPECT_EQ(aliListRequests(2002), 1);
    EXPECT_EQ(aliListRequests(30), 1);
    EXPECT_EQ(categories(u"AliCat"_s), AlibabaTree);
    const QString done = settingsText(m_data.filePath(u"settings/settings.ini"_s));
    // After a complete run, the list of finished top-level categories is cleared to a single bar.
    EXPECT_TRUE(done.contains(u"LastCatID_Ali=|\r\n"_s)) << done.toStdString();
}

// One interrupt scenario: the request to hold back, the log line that triggers Ctrl-C, and the
// summary text the stopped run must still print.
struct InterruptCase
{
    const char *name;
    QStringList arguments;
    QString hangs;   // the request that waits until the stop
    QString waitFor; // the log line after which Ctrl-C comes
    QString summary;
};

TEST_F(MappingCommand, InterruptStopsTheOtherDownloadsWithTheirSummary)
{
    const InterruptCase cases[] = {
        {"taobao categories",
         {u"categories"_s, u"tb"_s},
         u"cid=50008&"_s,
         u"个：数码(50008)..."_s,
         u" : 程序执行完毕，全部【一级】类目(包含所有子类目)数量是 3 个"_s},
        {"alibaba attributes",
         {u"attributes"_s, u"ali"_s, u"100101"_s},
         u"featureParameters"_s,
         u" 开始读取属性页面..."_s,
         u" : 程序执行完毕！"_s},
        {"taobao attributes",
         {u"attributes"_s, u"tb"_s, u"162104"_s},
         u"action=props"_s,
         u" 开始读取属性页面..."_s,
         u" : 程序执行完毕！"_s},
    };
    // Both trees are downloaded first, so the attributes commands find their categories.
    download({u"categories"_s, u"ali"_s});
    download({u"categories"_s, u"tb"_s});
    for (const InterruptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh request counts before its own fault is added.
        site().reset();
        writeSettings({{u"CATUPDATETB/CatThreadNumTb"_s, u"1"_s}});
        site().addFault({.match = c.hangs, .kind = u"delay"_s, .times = 1, .delayMs = 60000});
        bool sent = false;
        // The same single-shot SIGINT as above, sent once c.waitFor is seen while the request
        // matching c.hangs is held.
        const CommandResult run = runProgram(c.arguments, [&](const QString &line, QProcess &p) {
            if (!sent && line.contains(c.waitFor)) {
                sent = true;
                ::kill(static_cast<pid_t>(p.processId()), SIGINT);
            }
        });
        ASSERT_TRUE(sent) << run.dump().toStdString();
        ASSERT_TRUE(run.finished) << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, ExitInterrupted) << run.dump().toStdString();
        EXPECT_TRUE(run.mentions(u"  正在终止程序..."_s)) << run.dump().toStdString();
        EXPECT_TRUE(run.mentions(c.summary)) << run.dump().toStdString();
    }
}

// --- The member account -----------------------------------------------------------------------------------------

TEST_F(MappingCommand, AlibabaCategoriesWithoutAnAccountAreRefusedBeforeAnyRequest)
{
    struct Case
    {
        const char *name;
        QString login;
        QString hint;
    };
    // Without a login the hint is the account set command. With a login but no password variable,
    // the hint names that variable.
    const Case cases[] = {
        {"no login", QString(), u"ruoshan account set 会员名"_s},
        {"no password", Member, u"RUOSHAN_MEMBER_PASSWORD"_s},
    };
    // env -u removes the password variable for these runs.
    m_launcher = {u"env"_s, u"-u"_s, u"RUOSHAN_MEMBER_PASSWORD"_s};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings({{u"CATUPDATEALI/MemberLoginId"_s, c.login}});
        const CommandResult run = runProgram({u"categories"_s, u"ali"_s});
        ASSERT_TRUE(run.finished) << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(c.hint)) << run.dump().toStdString();
        // Checked per case: each refusal comes before sign-in or any other request.
        EXPECT_TRUE(site().counts().isEmpty());
    }
    // Neither refused run left a category row.
    EXPECT_TRUE(categories(u"AliCat"_s).isEmpty());
}

// Every file below the folder that holds the bytes.
QStringList filesHolding(const QString &folder, const QByteArray &bytes)
{
    // Walks every file, hidden ones included, in all subfolders. Files that cannot be opened are
    // skipped rather than reported.
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            holding.append(file.fileName());
    }
    return holding;
}

TEST_F(MappingCommand, AccountSetTakesThePasswordFromStandardInputOnly)
{
    // A new login, different from Member, so the settings and sign-in checks can only pass if
    // account set stored it.
    const QString login = u"新会员"_s;
    // The launcher types the text into the program's standard input.
    const auto typed = [this](const QString &text) {
        // sh -c passes the words after its script as $0 and $@, so the program and its arguments
        // are run with the piped line as standard input. The text travels in RS_TYPED to avoid
        // shell quoting, and the password variable is removed.
        m_launcher = {u"env"_s,
                      u"-u"_s,
                      u"RUOSHAN_MEMBER_PASSWORD"_s,
                      u"RS_TYPED="_s + text,
                      u"sh"_s,
                      u"-c"_s,
                      u"printf '%s\\n' \"$RS_TYPED\" | \"$0\" \"$@\""_s};
    };

    // An empty line typed must be refused with 没有读到密码, and the login must not be saved.
    typed(QString());
    const CommandResult empty = runProgram({u"account"_s, u"set"_s, login});
    ASSERT_TRUE(empty.finished) << empty.dump().toStdString();
    EXPECT_EQ(empty.exitCode, ExitRefused) << empty.dump().toStdString();
    EXPECT_TRUE(empty.err.contains(u"没有读到密码"_s)) << empty.dump().toStdString();
    EXPECT_FALSE(settingsText(m_data.filePath(u"settings/settings.ini"_s)).contains(login));

    typed(Password);
    const CommandResult set = runProgram({u"account"_s, u"set"_s, login});
    ASSERT_TRUE(set.finished) << set.dump().toStdString();
    // Where a secret service runs it keeps the password; here there is usually none, and the login is kept alone.
    if (set.exitCode == ExitCompleted) {
        EXPECT_TRUE(set.mentions(u"密码保存在系统密码库中"_s)) << set.dump().toStdString();
    } else {
        EXPECT_EQ(set.exitCode, ExitRefused) << set.dump().toStdString();
        EXPECT_TRUE(set.err.contains(u"RUOSHAN_MEMBER_PASSWORD"_s)) << set.dump().toStdString();
    }
    EXPECT_TRUE(
        settingsText(m_data.filePath(u"settings/settings.ini"_s)).contains(u"MemberLoginId="_s + login + u"\r\n"_s));
    // The password appears neither in the output nor, in UTF-8 or GBK bytes, in any file under the
    // data folder.
    EXPECT_FALSE(set.dump().contains(Password));
    for (const QByteArray &form : {Password.toUtf8(), toGbk(Password)})
        EXPECT_TRUE(filesHolding(m_data.path(), form).isEmpty())
            << filesHolding(m_data.path(), form).join(u' ').toStdString();

    // The next run signs in with that login and the password of the environment.
    m_launcher = {u"env"_s, u"RUOSHAN_MEMBER_PASSWORD="_s + Password};
    download({u"categories"_s, u"ali"_s});
    // The sign-in now sends the login stored by account set, not Member from the default settings.
    EXPECT_TRUE(site()
                    .lastRequest(SigninPath)
                    .body.endsWith("&LoginId="_ba + toGbk(login).toPercentEncoding() + "&Password="_ba +
                                   toGbk(Password).toPercentEncoding()));
}

} // namespace
} // namespace rs::test
