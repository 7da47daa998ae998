// A mapping made and moved on the command line: `mapping pair`, then a product run converts with it; `mapping
// export` and `mapping import` carry it to a database whose rows were downloaded in another order. The real program
// against the local site, checked through the save file's Taobao columns and the pair tables.

#include "featurerun.h"

#include "foundation/database/database.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Exit statuses that run() compares with: 0 when a command completes, 2 when `mapping pair` or
// `mapping import` refuses its input, as every refusal case below expects.
constexpr int ExitCompleted = 0;
constexpr int ExitRefused = 2;

// The product page of an Alibaba 连衣裙 (100101): 品牌 若山, 颜色 红色, 货号 A-1.
const QString Dress = u"mapped"_s;

// Each test first downloads category trees and attributes through the real commands, then pairs,
// exports or imports, and checks the result through pairs() and the save file.
class MappingFile : public FeatureRunTest
{
protected:
    void SetUp() override
    {
        FeatureRunTest::SetUp();
        // The launcher list puts `env` and RUOSHAN_MEMBER_PASSWORD before the program, to go with
        // the member login id set in the settings below.
        m_launcher = {u"env"_s, u"RUOSHAN_MEMBER_PASSWORD=pw"_s};
    }

    QMap<QString, QString> defaultSettings() const override
    {
        QMap<QString, QString> keys = FeatureRunTest::defaultSettings();
        // QMap::insert replaces any key the base settings already hold, so these values win over
        // FeatureRunTest's.
        keys.insert(u"UPDATEINFO/Isproperty"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s);
        keys.insert(u"CATUPDATEALI/MemberLoginId"_s, u"member"_s);
        keys.insert(u"SITES/AliSigninUrl"_s, u"http://login.1688.com/member/signin.htm"_s);
        return keys;
    }

    // Checks use EXPECT rather than ASSERT, so a wrong status is recorded but the result is still
    // returned for the caller's own checks; the status defaults to ExitCompleted.
    CommandResult run(const QStringList &arguments, int status = ExitCompleted)
    {
        const CommandResult result = runProgram(arguments);
        EXPECT_TRUE(result.finished) << result.dump().toStdString();
        EXPECT_EQ(result.exitCode, status) << arguments.join(u' ').toStdString() << "\n" << result.dump().toStdString();
        return result;
    }

    // Downloads both trees and the attributes of the given categories, in that order.
    void download(const QStringList &trees, const QList<QStringList> &attributes)
    {
        // Trees come before attributes, and the order of both sets the row IDs the database gives
        // out, which the export test varies on purpose.
        for (const QString &site : trees)
            run({u"categories"_s, site});
        for (const QStringList &category : attributes)
            run(QStringList{u"attributes"_s} + category);
    }

    // The pairs by the sites' ids, one line per value pair (or attribute pair without values), sorted.
    QStringList pairs() const
    {
        // Each category pair gives one line per value pair, e.g. "100101>162104 1>20000 11>201".
        // The LEFT JOINs keep pairs without attributes or values, with "-" in their place. Lines
        // use the sites' ids, never row IDs, so two databases filled in different orders compare
        // equal.
        Database db;
        EXPECT_TRUE(db.open(databasePath()).ok());
        Statement rows =
            db.prepare(u"SELECT ac.cID || '>' || tc.cID || ' ' || ifnull(ap.pID || '>' || tp.pID, '-') || ' ' || "
                       u"ifnull(av.vID || '>' || tv.vID, '-') "
                       u"FROM AliTbCat c JOIN AliCat ac ON ac.ID = c.acID JOIN TbCat tc ON tc.ID = c.tcID "
                       u"LEFT JOIN AliTbPro p ON p.atcID = c.ID LEFT JOIN AliPro ap ON ap.ID = p.apID "
                       u"LEFT JOIN TbPro tp ON tp.ID = p.tpID LEFT JOIN AliTbVal v ON v.atpID = p.ID "
                       u"LEFT JOIN AliVal av ON av.ID = v.avID LEFT JOIN TbVal tv ON tv.ID = v.tvID"_s);
        QStringList lines;
        while (rows.next())
            lines.append(rows.text(0));
        // Checked after the loop, so a failed step shows up as an error rather than as a shorter
        // list.
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        // Each sale alias becomes "sCat/sCatID/sName/sNameID/aName/n", where n is 1 if its atcID
        // names an existing category pair and 0 otherwise.
        Statement aliases =
            db.prepare(u"SELECT sCat || '/' || sCatID || '/' || sName || '/' || sNameID || '/' || "
                       u"aName || '/' || (SELECT count(*) FROM AliTbCat WHERE ID = atcID) FROM SaleAli"_s);
        while (aliases.next())
            lines.append(aliases.text(0));
        // Category lines and alias lines are sorted together, so the order in which rows were
        // stored does not matter.
        lines.sort();
        return lines;
    }

    // ASSERT inside a helper returns from the helper only; the failed statement is printed with
    // its error.
    void exec(const QString &sql)
    {
        Database db;
        ASSERT_TRUE(db.open(databasePath()).ok());
        const Result<void> done = db.exec(sql);
        ASSERT_TRUE(done.ok()) << done.error().toStdString() << " / " << sql.toStdString();
    }

    // Lists the dress and runs the products into a new save file; the rows of that file.
    SaveRows convert()
    {
        // The old save file is removed so the rows read back come from this run alone; the dress
        // is the only product, hence one row.
        QFile::remove(saveFile());
        runPages({Dress});
        SaveRows rows = readSaveRows(saveFile());
        EXPECT_TRUE(rows.ok()) << rows.error.toStdString();
        EXPECT_EQ(rows.rows.size(), 1);
        return rows;
    }

    // Drops DB.MDB: the folder starts again without catalogues or pairs.
    void dropDatabase()
    {
        // SQLite's -wal and -shm files are removed with the database, so nothing of the old data
        // can be carried into the new one.
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(databasePath() + suffix);
        ASSERT_FALSE(QFile::exists(databasePath()));
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // An unreadable file gives empty bytes, which the content checks then fail on.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A short write fails here instead of leaving a file that is only partly damaged.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    TempDir m_files; // exported files, outside the data folder
};

const QStringList Trees = {u"ali"_s, u"tb"_s};
// The dress's category on each side; pairing matches attributes only among downloaded ones, so
// both sides are needed.
const QList<QStringList> DressAttributes = {{u"ali"_s, u"100101"_s}, {u"tb"_s, u"162104"_s}};

TEST_F(MappingFile, PairedCategoriesFillTheTaobaoColumnsOfAProductRun)
{
    download(Trees, DressAttributes);
    const CommandResult paired = run({u"mapping"_s, u"pair"_s, u"100101"_s, u"162104"_s});
    // Pairing also matches attributes and values by name: two attribute pairs, two value pairs.
    EXPECT_TRUE(
        paired.hasLine(u"已保存类目对应：阿里巴巴 服装>>女装>>连衣裙(100101) → 淘宝 女装/女士精品>>连衣裙(162104)，"
                       u"自动对应属性 2 个，属性值 2 个"_s))
        << paired.dump().toStdString();
    // 品牌 and 货号 pair by name, 若山 and 别家 with their Taobao values; 颜色 has no Taobao attribute (颜色分类 is
    // a sale attribute and is not stored).
    EXPECT_EQ(pairs(), (QStringList{u"100101>162104 1>20000 11>201"_s, u"100101>162104 1>20000 12>202"_s,
                                    u"100101>162104 3>40 -"_s}));

    const SaveRows rows = convert();
    const QMap<QString, QString> row = rows.row(productLink(Dress));
    EXPECT_EQ(row.value(u"宝贝类目"_s).toStdString(), "162104");
    // Only brand gives a value: 货号 is paired but has no value pair, and 颜色 has no pair at all.
    EXPECT_EQ(row.value(u"宝贝属性"_s).toStdString(), quoted(u"20000:201;"_s).toStdString());
}

TEST_F(MappingFile, PairRefusesWhatTheWindowCouldNotSave)
{
    download(Trees, {});
    // An existing pair 100102>1623, so the last two cases meet the duplicate rule and the
    // one-tb-per-ali rule.
    run({u"mapping"_s, u"pair"_s, u"100102"_s, u"1623"_s});
    struct Case
    {
        QString ali;
        QString tb;
        QString error;
    };
    const Case cases[] = {
        {u"999"_s, u"162104"_s, u"阿里巴巴类目 999 不存在，请先下载阿里巴巴类目"_s},
        {u"1001"_s, u"162104"_s, u"阿里巴巴类目 1001（服装>>女装）不是最底层的类目"_s},
        {u"100101"_s, u"999"_s, u"淘宝类目 999 不存在，请先下载淘宝类目"_s},
        {u"100101"_s, u"500081"_s, u"淘宝类目 500081（数码>>手机）不是最底层的类目"_s},
        {u"100102"_s, u"1623"_s, u"类目对应关系已经存在：阿里巴巴类目 100102 对应淘宝类目 1623"_s},
        {u"100102"_s, u"162104"_s,
         u"阿里巴巴类目 100102 已经对应淘宝类目 1623，一个阿里巴巴类目只能对应一个淘宝类目"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.ali + u' ' + c.tb).toStdString());
        const CommandResult refused = run({u"mapping"_s, u"pair"_s, c.ali, c.tb}, ExitRefused);
        EXPECT_TRUE(refused.err.contains(u"添加类目对应关系失败: "_s + c.error)) << refused.dump().toStdString();
    }
    // Every refusal wrote nothing: only the pair made first is left.
    EXPECT_EQ(pairs(), QStringList{u"100102>1623 - -"_s});
}

TEST_F(MappingFile, ExportedMappingImportedElsewhereGivesTheSameRows)
{
    download(Trees, DressAttributes);
    run({u"mapping"_s, u"pair"_s, u"100101"_s, u"162104"_s});
    // A pair made by hand: 颜色 to 风格 and 红色 to 甜美, and a sale alias.
    exec(u"INSERT INTO AliTbPro (apID, tpID, atcID) SELECT a.ID, t.ID, c.ID FROM AliTbCat c, AliPro a, TbPro t "
         u"WHERE a.pID = 2 AND t.pID = 50"_s);
    exec(u"INSERT INTO AliTbVal (avID, tvID, atpID) SELECT a.ID, t.ID, p.ID FROM AliVal a, TbVal t, AliTbPro p, "
         u"AliPro ap WHERE a.vID = 21 AND t.vID = 501 AND ap.ID = p.apID AND ap.pID = 2"_s);
    // The alias holds a real tab, which the export has to escape as `\t`.
    exec(u"INSERT INTO SaleAli (sCat, sCatID, sName, sNameID, aName, atcID) SELECT '颜色', 1627207, '红色', 28326, "
         u"'酒红\t色', ID FROM AliTbCat"_s);
    // Taken before export, to compare with the database the import builds.
    const QStringList mapping = pairs();
    const SaveRows first = convert();
    EXPECT_EQ(first.row(productLink(Dress)).value(u"宝贝属性"_s).toStdString(),
              quoted(u"20000:201;50:501;"_s).toStdString());

    const QString file = m_files.filePath(u"mapping.txt"_s);
    const CommandResult exported = run({u"mapping"_s, u"export"_s, file});
    EXPECT_TRUE(
        exported.hasLine(u"已导出 类目对应 1 个，属性对应 3 个，属性值对应 3 个，销售属性别名 1 个到 "_s + file))
        << exported.dump().toStdString();
    const QByteArray text = readFile(file);
    EXPECT_TRUE(text.startsWith("ruoshan-mapping\t1\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\ncategory\t100101\t服装>>女装>>连衣裙\t162104\t女装/女士精品>>连衣裙\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nalias\t颜色\t1627207\t红色\t28326\t酒红\\t色\n")) << text.toStdString();

    // Another database: the trees and attributes come in another order, with other categories' attributes first,
    // so that no row ID is what it was.
    dropDatabase();
    // Trees and attributes in reverse order, other categories first, so every row ID differs and
    // the import has to resolve each record by site id.
    download({u"tb"_s, u"ali"_s},
             {{u"tb"_s, u"1623"_s}, {u"ali"_s, u"100102"_s}, {u"tb"_s, u"162104"_s}, {u"ali"_s, u"100101"_s}});
    const CommandResult imported = run({u"mapping"_s, u"import"_s, file});
    EXPECT_TRUE(imported.hasLine(u"已导入 类目对应 1 个，属性对应 3 个，属性值对应 3 个，销售属性别名 1 个"_s))
        << imported.dump().toStdString();
    EXPECT_EQ(pairs(), mapping);
    const SaveRows second = convert();
    // Same pairs give the same save file, byte for byte in every column.
    EXPECT_EQ(second.rows, first.rows);

    // Exported again, the file is the same; imported again, nothing changes.
    const QString again = m_files.filePath(u"again.txt"_s);
    // Export and import are both repeatable: the same file comes out again, and a second import
    // adds no duplicates.
    run({u"mapping"_s, u"export"_s, again});
    EXPECT_EQ(readFile(again), text);
    run({u"mapping"_s, u"import"_s, file});
    EXPECT_EQ(pairs(), mapping);
}

TEST_F(MappingFile, DamagedFileChangesNothing)
{
    download(Trees, DressAttributes);
    run({u"mapping"_s, u"pair"_s, u"100101"_s, u"162104"_s});
    const QString good = m_files.filePath(u"good.txt"_s);
    run({u"mapping"_s, u"export"_s, good});
    const QByteArray text = readFile(good);
    // The end line counts 1 category, 2 attribute, 2 value and 0 alias records.
    ASSERT_TRUE(text.endsWith("end\t1\t2\t2\t0\n")) << text.toStdString();
    // Another mapping in the database, which a replacing import would remove.
    run({u"mapping"_s, u"pair"_s, u"100102"_s, u"1623"_s});
    const QStringList before = pairs();

    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    QByteArray noEnd = text;
    // Drops the end line; it is all ASCII, so the byte count equals its length.
    noEnd.chop(int(qstrlen("end\t1\t2\t2\t0\n")));
    QByteArray badId = text;
    // Letter O in place of zero, so the id is not a number.
    badId.replace("\t20000\t", "\t2OOOO\t");
    const Case cases[] = {
        {"cut before its end", noEnd, u"文件不完整：没有结束行"_s},
        {"a record lost", QByteArray(text).replace("value\t12\t别家\t202\t别家\n", ""),
         u"记录数与结束行不符（类目 1/1，属性 2/2，属性值 1/2，别名 0/0）"_s},
        {"an id that is no number", badId, u"第 4 个字段“2OOOO”不是编码"_s},
        {"an unknown record", QByteArray(text).replace("attribute\t3\t", "attr\t3\t"), u"不认识的记录“attr”"_s},
        {"a bad escape", QByteArray(text).replace("\t若山\t", "\t若\\x山\t"), u"反斜杠后只能是"_s},
        {"a missing field", QByteArray(text).replace("\t女装/女士精品>>连衣裙\n", "\n"),
         u"“category”记录应有 5 个字段，实有 4 个"_s},
        {"not UTF-8", QByteArray(text).replace("若山", "\xC8\xF4\xC9\xBD"), u"文件不是 UTF-8 文本"_s},
        {"a later version", QByteArray(text).replace("ruoshan-mapping\t1\n", "ruoshan-mapping\t2\n"),
         u"文件版本 2 不受支持，本程序读取版本 1"_s},
        {"another file", "宝贝名称\t宝贝类目\n", u"文件不是若山类目属性对应文件"_s},
        {"empty", QByteArray(), u"文件是空的"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_files.filePath(u"damaged.txt"_s);
        writeFile(path, c.bytes);
        // With --replace, any partial import would remove the 100102 pair; pairs() staying equal
        // to before shows each damaged file changes nothing.
        const CommandResult refused = run({u"mapping"_s, u"import"_s, path, u"--replace"_s}, ExitRefused);
        EXPECT_TRUE(refused.err.contains(u"文件已损坏，没有导入任何对应关系: "_s)) << refused.dump().toStdString();
        EXPECT_TRUE(refused.err.contains(c.error)) << refused.dump().toStdString();
        EXPECT_EQ(pairs(), before);
    }

    // The file itself replaces everything.
    run({u"mapping"_s, u"import"_s, good, u"--replace"_s});
    EXPECT_EQ(pairs(), (QStringList{u"100101>162104 1>20000 11>201"_s, u"100101>162104 1>20000 12>202"_s,
                                    u"100101>162104 3>40 -"_s}));
}

TEST_F(MappingFile, ImportReportsWhatItCannotResolveAndStoresTheRest)
{
    // Only the ali attributes of 100101; the tb attributes of 162104 are downloaded just before
    // the import.
    download(Trees, {{u"ali"_s, u"100101"_s}});
    const QString file = m_files.filePath(u"mapping.txt"_s);
    writeFile(file, "ruoshan-mapping\t1\n"
                    "# categories that are not there, attributes not downloaded, a value that is gone\n"
                    "category\t777\t没有\t162104\t连衣裙\n"
                    "attribute\t1\t品牌\t20000\t品牌\n"
                    "category\t100102\t半身裙\t1623\t半身裙\n"
                    "attribute\t1\t品牌\t20000\t品牌\n"
                    "value\t11\t若山\t201\t若山\n"
                    "category\t100101\t连衣裙\t162104\t连衣裙\n"
                    "alias\t颜色\t1627207\t红色\t28326\t酒红\n"
                    "end\t3\t2\t1\t1\n");
    run({u"attributes"_s, u"tb"_s, u"162104"_s});
    const CommandResult imported = run({u"mapping"_s, u"import"_s, file});
    EXPECT_EQ(imported.linesWith(u"未能对应："_s),
              (QStringList{
                  u"未能对应：第 3 行 类目对应 阿里巴巴 777(没有) → 淘宝 162104(连衣裙)：阿里巴巴类目 777 不存在，"
                  u"请先运行 ruoshan categories ali（其下 1 个属性对应、0 个属性值对应、0 个销售属性别名没有导入）"_s,
                  u"未能对应：第 6 行 属性对应 阿里巴巴 1(品牌) → 淘宝 20000(品牌)：阿里巴巴类目 100102 没有属性 1，"
                  u"请先运行 ruoshan attributes ali 100102（其下 1 个属性值对应没有导入）"_s}))
        << imported.dump().toStdString();
    // Two categories are stored, 100102 and 100101, and the alias, which follows 100101, is stored
    // under it; the two skipped records are counted.
    EXPECT_TRUE(
        imported.hasLine(u"已导入 类目对应 2 个，属性对应 0 个，属性值对应 0 个，销售属性别名 1 个，2 项未能对应"_s))
        << imported.dump().toStdString();
    EXPECT_EQ(pairs(),
              (QStringList{u"100101>162104 - -"_s, u"100102>1623 - -"_s, u"颜色/1627207/红色/28326/酒红/1"_s}));
}

} // namespace
} // namespace rs::test
