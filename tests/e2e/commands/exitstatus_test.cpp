// Every headless command keeps the one exit-status contract: 0 the run completed (failures listed in its summary),
// 1 the database or the settings could not be opened, 2 the run was not started (the reason on standard error), 130
// stopped with Ctrl-C. The real program against the local site, a fresh data folder per case.

#include "support/programrun.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <list>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Every case expects one of these four. For ExitBroken and ExitRefused the test looks for the
// reason on standard error; for the other two it looks in the output.
constexpr int ExitCompleted = 0;
constexpr int ExitBroken = 1;
constexpr int ExitRefused = 2;
constexpr int ExitInterrupted = 130;

// UnreadableSettings, BrokenDatabase and FolderInUse are built for every command by statusCases();
// the other situations are listed case by case.
enum class Situation {
    UsageError,
    UnreadableSettings,
    BrokenDatabase,
    FolderInUse,
    RefusedStart,
    CompletedWithFailures,
    Interrupted,
};

// What the data folder holds before the command runs.
enum class Holds {
    Nothing,
    TaobaoCategories, // the Taobao category tree, downloaded
    ListedProducts,   // products 1001 and 1002 (a page without an offer id) listed for out/goods.csv
    SaveFile,         // the same, with out/goods.csv written already
};

// One parameter of the suite. name must stay valid as long as the suite, because both PrintTo and
// the test-name generator read it.
struct StatusCase
{
    const char *name;
    Situation situation;
    QStringList arguments;
    int status;
    QString said; // on standard error for 1 and 2, on standard output for 0 and 130
    Holds holds = Holds::Nothing;
    QString fault = {};   // a request the site fails (completed with failures) or holds until the stop
    QString waitFor = {}; // interrupted: the log line after which Ctrl-C comes
    QString typed = {};   // one line on standard input
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString Usage = u"用法: ruoshan [--data-dir 目录]"_s;
const QString SettingsUnreadable = u"初始化参数失败"_s;
const QString InUse = u"正由另一个程序使用"_s;
const QString Stopping = u"  正在终止程序..."_s;
const QString Save = u"out/goods.csv"_s;
const QString MappingFile = u"pairs.txt"_s;

// A product page address for an offer id, as the list runs in prepare() save it.
QString product(const QString &name)
{
    return u"http://detail.1688.com/offer/"_s + name + u".html"_s;
}

// The commands as they run when nothing stands in their way.
struct Command
{
    const char *name;
    QStringList arguments;
    QString typed = {};
};

// Each command once, with arguments it accepts. statusCases() crosses this list with the three
// common situations, so a command added here is checked against all three.
const QList<Command> &everyCommand()
{
    // AccountSet carries its password as a typed line, which the launcher in prepare() feeds on
    // standard input.
    static const QList<Command> commands = {
        {"List", {u"list"_s, u"http://main2x3.1688.com/"_s}},
        {"Products", {u"products"_s, u"--save"_s, Save}},
        {"Categories", {u"categories"_s, u"tb"_s}},
        {"Attributes", {u"attributes"_s, u"tb"_s, u"162104"_s}},
        {"MappingPair", {u"mapping"_s, u"pair"_s, u"100101"_s, u"162104"_s}},
        {"MappingExport", {u"mapping"_s, u"export"_s, MappingFile}},
        {"MappingImport", {u"mapping"_s, u"import"_s, MappingFile}},
        {"AccountSet", {u"account"_s, u"set"_s, u"会员"_s}, u"secret"_s},
    };
    return commands;
}

std::vector<StatusCase> statusCases()
{
    // Each field is taken by position after status: said, holds, fault, waitFor, typed. In
    // InterruptedList, the request for page 3 is held, and Ctrl-C comes on the first line holding
    // "第 3/4 页". FailuresOfProducts and FailuresOfMappingImport set no fault. Their failures come
    // from the data the case holds: product 1002's page without an offer id, and a pair of
    // categories not downloaded.
    std::vector<StatusCase> cases = {
        {"UsageList", Situation::UsageError, {u"list"_s}, ExitRefused, Usage},
        {"UsageProducts", Situation::UsageError, {u"products"_s, u"--append"_s}, ExitRefused, Usage},
        {"UsageCategories", Situation::UsageError, {u"categories"_s, u"1688"_s}, ExitRefused, Usage},
        {"UsageAttributes", Situation::UsageError, {u"attributes"_s, u"tb"_s}, ExitRefused, Usage},
        {"UsageMapping", Situation::UsageError, {u"mapping"_s, u"pair"_s, u"100101"_s}, ExitRefused, Usage},
        {"UsageAccount", Situation::UsageError, {u"account"_s, u"set"_s}, ExitRefused, Usage},
        {"UsageUnknownCommand", Situation::UsageError, {u"fetch"_s}, ExitRefused, Usage},

        {"RefusedListWithoutAnAddress",
         Situation::RefusedStart,
         {u"list"_s, u" "_s},
         ExitRefused,
         u"请输入正确的阿里巴巴地址"_s},
        {"RefusedProductsWithNothingListed",
         Situation::RefusedStart,
         {u"products"_s, u"--save"_s, Save},
         ExitRefused,
         u"请先下载(或添加)产品列表再执行下载！"_s},
        {"RefusedProductsOnAnExistingFileWithoutAChoice",
         Situation::RefusedStart,
         {u"products"_s, u"--save"_s, Save},
         ExitRefused,
         u"当前保存文件已经存在"_s,
         Holds::SaveFile},
        {"RefusedAlibabaCategoriesWithoutAnAccount",
         Situation::RefusedStart,
         {u"categories"_s, u"ali"_s},
         ExitRefused,
         u"ruoshan account set 会员名"_s},
        {"RefusedAttributesOfACategoryNotDownloaded",
         Situation::RefusedStart,
         {u"attributes"_s, u"tb"_s, u"162104"_s},
         ExitRefused,
         u"类目(162104)不存在，请先更新类目！"_s},
        {"RefusedPairOfCategoriesNotDownloaded",
         Situation::RefusedStart,
         {u"mapping"_s, u"pair"_s, u"100101"_s, u"162104"_s},
         ExitRefused,
         u"类目 100101 不存在"_s},
        {"RefusedExportIntoAMissingFolder",
         Situation::RefusedStart,
         {u"mapping"_s, u"export"_s, u"no/such/folder/pairs.txt"_s},
         ExitRefused,
         u"写入文件失败"_s},
        {"RefusedImportOfAMissingFile",
         Situation::RefusedStart,
         {u"mapping"_s, u"import"_s, u"none.txt"_s},
         ExitRefused,
         u"读取文件失败"_s},
        {"RefusedAccountWithoutAPassword",
         Situation::RefusedStart,
         {u"account"_s, u"set"_s, u"会员"_s},
         ExitRefused,
         u"没有读到密码"_s},

        {"FailuresOfList",
         Situation::CompletedWithFailures,
         {u"list"_s, u"http://main4x3.1688.com/athena/offerlist/main4x3-sale-1.html"_s},
         ExitCompleted,
         u"读取失败的页面地址："_s,
         Holds::Nothing,
         u"main4x3-sale-4\\.html"_s},
        {"FailuresOfProducts",
         Situation::CompletedWithFailures,
         {u"products"_s, u"--save"_s, Save},
         ExitCompleted,
         u"读取失败的产品页面地址："_s,
         Holds::ListedProducts},
        {"FailuresOfCategories",
         Situation::CompletedWithFailures,
         {u"categories"_s, u"tb"_s},
         ExitCompleted,
         u"读取失败的类目页面地址："_s,
         Holds::Nothing,
         u"cid=50008&"_s},
        {"FailuresOfAttributes",
         Situation::CompletedWithFailures,
         {u"attributes"_s, u"tb"_s, u"162104"_s},
         ExitCompleted,
         u"读取失败的属性页面地址："_s,
         Holds::TaobaoCategories,
         u"action=props"_s},
        {"FailuresOfMappingImport",
         Situation::CompletedWithFailures,
         {u"mapping"_s, u"import"_s, MappingFile},
         ExitCompleted,
         u"未能对应："_s},

        {"InterruptedList",
         Situation::Interrupted,
         {u"list"_s, u"http://main4x3.1688.com/athena/offerlist/main4x3-sale-1.html"_s},
         ExitInterrupted,
         Stopping,
         Holds::Nothing,
         u"main4x3-sale-3\\.html"_s,
         u"第 3/4 页"_s},
        {"InterruptedProducts",
         Situation::Interrupted,
         {u"products"_s, u"--save"_s, Save},
         ExitInterrupted,
         Stopping,
         Holds::ListedProducts,
         u"offer/100[12]\\.html"_s,
         u"正在"_s},
        {"InterruptedCategories",
         Situation::Interrupted,
         {u"categories"_s, u"tb"_s},
         ExitInterrupted,
         Stopping,
         Holds::Nothing,
         u"cid=50008&"_s,
         u"个：数码(50008)..."_s},
        {"InterruptedAttributes",
         Situation::Interrupted,
         {u"attributes"_s, u"tb"_s, u"162104"_s},
         ExitInterrupted,
         Stopping,
         Holds::TaobaoCategories,
         u"action=props"_s,
         u" 开始读取属性页面..."_s},
    };
    // Whatever the command: the settings, the database and the data folder come first.
    const std::pair<Situation, std::pair<int, QString>> common[] = {
        {Situation::UnreadableSettings, {ExitBroken, SettingsUnreadable}},
        {Situation::BrokenDatabase, {ExitBroken, QString()}},
        {Situation::FolderInUse, {ExitRefused, InUse}},
    };
    // Three situations times the eight commands add 24 cases.
    for (const auto &[situation, expected] : common) {
        for (const Command &command : everyCommand()) {
            // A std::list, so a push_back never moves the strings whose c_str() earlier cases keep
            // as their name.
            static std::list<std::string> names; // the case names live as long as the cases
            const char *prefix = situation == Situation::UnreadableSettings ? "UnreadableSettings"
                                 : situation == Situation::BrokenDatabase   ? "BrokenDatabase"
                                                                            : "FolderInUse";
            names.push_back(std::string(prefix) + command.name);
            // BrokenDatabase expects an empty said text, which any standard error contains. The
            // check that standard error is not empty still requires a reason to be given.
            StatusCase c{names.back().c_str(), situation, command.arguments, expected.first, expected.second};
            // The typed password is kept, so the case differs from the command's normal run only
            // by its situation.
            c.typed = command.typed;
            cases.push_back(c);
        }
    }
    return cases;
}

// Each case runs the real program in a fresh data folder. The lock descriptor is the one piece of
// extra state a case may hold.
class ExitStatus : public ProgramTest, public ::testing::WithParamInterface<StatusCase>
{
protected:
    void TearDown() override
    {
        // Closing the descriptor releases the flock taken for FolderInUse.
        if (m_lockFd >= 0)
            ::close(m_lockFd);
        ProgramTest::TearDown();
    }

    QMap<QString, QString> defaultSettings() const override
    {
        return {
            {u"UPDATEINFO/ListError"_s, u"0"_s},        {u"UPDATEINFO/BabyError"_s, u"0"_s},
            {u"UPDATEINFO/DBThreadNum"_s, u"1"_s},      {u"UPDATEINFO/PageTimeout"_s, u"20"_s},
            {u"CATUPDATETB/CatErrorCountTb"_s, u"0"_s}, {u"CATUPDATETB/CatThreadNumTb"_s, u"1"_s},
            {u"PROUPDATETB/ProErrorCountTb"_s, u"0"_s}, {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
        };
    }

    // Builds the starting state in order: earlier runs of the program, then the mapping file, then
    // the situation's damage, then the launcher. The earlier runs must come before the damage,
    // because they need readable settings, a working database and a free folder.
    void prepare(const StatusCase &c)
    {
        switch (c.holds) {
        case Holds::Nothing:
            break;
        case Holds::TaobaoCategories:
            expectCompleted({u"categories"_s, u"tb"_s});
            break;
        case Holds::ListedProducts:
        case Holds::SaveFile:
            // Each product is listed by its own list run into out/goods.csv, so the later products
            // run finds two listed products.
            for (const QString &name : {u"1001"_s, u"1002"_s})
                expectCompleted({u"list"_s, product(name), u"--save"_s, Save});
            // This products run writes out/goods.csv, so the case's own run meets an existing file
            // with no choice given.
            if (c.holds == Holds::SaveFile)
                expectCompleted({u"products"_s, u"--save"_s, Save});
            break;
        }
        // Only mapping import gets a file ready; export is left to create its file itself.
        if (c.arguments.contains(MappingFile) && c.arguments.value(1) == u"import"_s) {
            // A pair of categories this data folder has not downloaded.
            QFile file(m_data.filePath(MappingFile));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // A header, one pair of categories 100101 and 162104, and an end line. Neither
            // category is downloaded in this folder, so the import completes and reports the pair
            // as not matched.
            file.write("ruoshan-mapping\t1\ncategory\t100101\tA>>B\t162104\tC>>D\nend\t1\t0\t0\t0\n");
        }
        switch (c.situation) {
        case Situation::UnreadableSettings: {
            // A folder where the settings file should be: it exists and cannot be read.
            const QString ini = m_data.filePath(u"settings/settings.ini"_s);
            // The settings file is removed first; mkpath then makes settings.ini a folder, with x
            // inside it.
            ASSERT_TRUE(QFile::remove(ini));
            ASSERT_TRUE(QDir().mkpath(ini + u"/x"_s));
            break;
        }
        case Situation::BrokenDatabase: {
            QFile file(databasePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QByteArray garbage;
            // 8192 bytes of a fixed pattern, the same on every run, are written over the database
            // file.
            for (int i = 0; i < 8192; ++i)
                garbage.append(static_cast<char>((i * 7919 + 13) % 251));
            file.write(garbage);
            break;
        }
        case Situation::FolderInUse:
            // The lock file is held the way a running instance would hold it: an exclusive
            // non-blocking flock, with this process's id and the program's name written as the
            // holder.
            m_lockFd = ::open(QFile::encodeName(m_data.filePath(u"ruoshan.lock"_s)).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(m_lockFd, 0);
            ASSERT_EQ(::flock(m_lockFd, LOCK_EX | LOCK_NB), 0);
            {
                const QByteArray holder = QByteArray::number(::getpid()) + "\nruoshan\n";
                ASSERT_EQ(::write(m_lockFd, holder.constData(), size_t(holder.size())), holder.size());
            }
            break;
        case Situation::CompletedWithFailures:
            // Without a fault, the failure must come from the data the case holds.
            if (!c.fault.isEmpty())
                site().addFault({.match = c.fault, .status = 500});
            break;
        case Situation::Interrupted:
            // The matched request is held for 60 seconds, so the command is still running, with a
            // request in flight, when Ctrl-C comes.
            site().addFault({.match = c.fault, .kind = u"delay"_s, .delayMs = 60000});
            break;
        case Situation::UsageError:
        case Situation::RefusedStart:
            break;
        }
        // Refused starts and account commands run behind a shell that unsets
        // RUOSHAN_MEMBER_PASSWORD and pipes the typed line, or nothing, into standard input. With
        // nothing typed, the program meets end of input at once instead of waiting on a terminal.
        if (c.situation == Situation::RefusedStart || !c.typed.isEmpty() || c.arguments.value(0) == u"account"_s) {
            // The launcher types the line (or nothing) into the program's standard input.
            m_launcher = {u"env"_s,
                          u"-u"_s,
                          u"RUOSHAN_MEMBER_PASSWORD"_s,
                          u"RS_TYPED="_s + c.typed,
                          u"sh"_s,
                          u"-c"_s,
                          u"if [ -n \"$RS_TYPED\" ]; then printf '%s\\n' \"$RS_TYPED\"; fi | \"$0\" \"$@\""_s};
        }
    }

    void expectCompleted(const QStringList &arguments)
    {
        // A preparing run must complete; otherwise the case would test a state it never reached.
        const CommandResult run = runProgram(arguments);
        ASSERT_TRUE(run.finished && run.exitCode == ExitCompleted) << run.dump().toStdString();
    }

    int m_lockFd = -1;
};

TEST_P(ExitStatus, FollowsTheOneContract)
{
    const StatusCase &c = GetParam();
    prepare(c);
    // An ASSERT in prepare() returns only from prepare(), so a failed one is caught here, before
    // the command runs.
    if (HasFatalFailure())
        return;
    bool sent = false;
    // The callback sees each output line. SIGINT is sent once, on the first line holding waitFor,
    // as Ctrl-C would send it.
    const CommandResult run = runProgram(c.arguments, [&](const QString &line, QProcess &process) {
        if (c.situation == Situation::Interrupted && !sent && line.contains(c.waitFor)) {
            sent = true;
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        }
    });
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, c.status) << run.dump().toStdString();
    if (c.status == ExitBroken || c.status == ExitRefused) {
        // The reason is on standard error.
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.dump().toStdString();
        // The reason must not appear on standard output as well; with an empty said, this check
        // always passes.
        EXPECT_FALSE(run.out.join(u'\n').contains(c.said) && !c.said.isEmpty()) << run.dump().toStdString();
    } else {
        // For statuses 0 and 130, mentions() looks for the text in the run's output.
        EXPECT_TRUE(run.mentions(c.said)) << run.dump().toStdString();
    }
    if (c.situation == Situation::Interrupted) {
        // Requires the signal to have been sent, so that status 130 cannot come from some other
        // cause.
        EXPECT_TRUE(sent) << run.dump().toStdString();
    }
}

// Test names come from each case's name, so every name must be unique and stay alive for the whole
// suite.
INSTANTIATE_TEST_SUITE_P(Commands, ExitStatus, ::testing::ValuesIn(statusCases()),
                         [](const ::testing::TestParamInfo<StatusCase> &info_) {
                             return std::string(info_.param.name);
                         });

} // namespace
} // namespace rs::test
