// Attribute conversion in a product run end to end: the real program with Isproperty on, a category mapping stored
// in DB.MDB before the run; checked through the Taobao columns of the save file and the run's main log.

#include "featurerun.h"

#include "foundation/database/database.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

const QString TbCategory = u"50000671"_s;

// The catalogue rows and pairs the tests store. Alibaba category 7001 is paired with Taobao category 50000671;
// 7998 has a row but no pair; 7999 is not stored at all.
class Mapping
{
public:
    explicit Mapping(Database &db) : m_db(db) {}

    qint64 insert(const QString &sql, std::initializer_list<QVariant> values)
    {
        const Result<void> done = m_db.exec(sql, values);
        EXPECT_TRUE(done.ok()) << done.error().toStdString() << " / " << sql.toStdString();
        return m_db.lastInsertId();
    }
    qint64 category(const QString &table, qint64 cid, const QString &name)
    {
        return insert(u"INSERT INTO %1 (cID, cName, pID, isLower, cLevel) VALUES (?, ?, 0, -1, 1)"_s.arg(table),
                      {cid, name});
    }
    qint64 attribute(const QString &table, qint64 categoryRow, qint64 pid, const QString &name, int inputType,
                     bool key = false, qint64 parentRow = 0, qint64 parentValueRow = 0)
    {
        return insert(
            u"INSERT INTO %1 (pID, pName, cID, isKey, InputType, fID, vID) VALUES (?, ?, ?, ?, ?, ?, ?)"_s.arg(table),
            {pid, name, categoryRow, key ? -1 : 0, inputType, parentRow, parentValueRow});
    }
    qint64 value(const QString &table, qint64 attributeRow, qint64 vid, const QString &name)
    {
        return insert(u"INSERT INTO %1 (vID, vName, pID) VALUES (?, ?, ?)"_s.arg(table), {vid, name, attributeRow});
    }
    void store()
    {
        // A Taobao category before the paired one, so that row IDs and site ids differ.
        category(u"TbCat"_s, 50000000, u"其他类"_s);
        const qint64 aliCat = category(u"AliCat"_s, 7001, u"女式T恤"_s);
        const qint64 tbCat = category(u"TbCat"_s, 50000671, u"T恤"_s);
        category(u"AliCat"_s, 7998, u"没有对应的类目"_s);
        const qint64 catPair = insert(u"INSERT INTO AliTbCat (acID, tcID) VALUES (?, ?)"_s, {aliCat, tbCat});

        // Taobao attributes: material (a key one), colour, brand, size, an article number typed in by the user (key)
        // and the season (key) with a sub-season under its only value.
        const qint64 tbMaterial = attribute(u"TbPro"_s, tbCat, 20021, u"材质"_s, 1, true);
        const qint64 tbCotton = value(u"TbVal"_s, tbMaterial, 105255, u"纯棉"_s);
        const qint64 tbMaterialOther = value(u"TbVal"_s, tbMaterial, 3267, u"其他"_s);
        const qint64 tbColour = attribute(u"TbPro"_s, tbCat, 1627207, u"颜色"_s, 1);
        const qint64 tbRed = value(u"TbVal"_s, tbColour, 28326, u"红色"_s);
        const qint64 tbBlue = value(u"TbVal"_s, tbColour, 28338, u"蓝色"_s);
        const qint64 tbWhite = value(u"TbVal"_s, tbColour, 28320, u"白色"_s);
        const qint64 tbCream = value(u"TbVal"_s, tbColour, 28321, u"乳白色"_s);
        const qint64 tbBrand = attribute(u"TbPro"_s, tbCat, 20000, u"品牌"_s, 1);
        value(u"TbVal"_s, tbBrand, 29534, u"无名"_s);
        const qint64 tbSize = attribute(u"TbPro"_s, tbCat, 20509, u"尺码"_s, 1);
        const qint64 tbS = value(u"TbVal"_s, tbSize, 28314, u"S"_s);
        const qint64 tbArticle = attribute(u"TbPro"_s, tbCat, 13021751, u"货号"_s, 0, true);
        const qint64 tbSeason = attribute(u"TbPro"_s, tbCat, 122216347, u"适用季节"_s, 1, true);
        const qint64 tbSummer = value(u"TbVal"_s, tbSeason, 29458, u"夏季"_s);
        const qint64 tbSubSeason = attribute(u"TbPro"_s, tbCat, 122216348, u"季节细分"_s, 1, false, tbSeason, tbSummer);
        value(u"TbVal"_s, tbSubSeason, 3267001, u"盛夏"_s);

        // Alibaba attributes of 7001: brand is typed in by the seller, origin has no Taobao pair.
        const qint64 aliMaterial = attribute(u"AliPro"_s, aliCat, 1, u"材质"_s, 1);
        const qint64 aliCotton = value(u"AliVal"_s, aliMaterial, 11, u"棉"_s);
        const qint64 aliMaterialOther = value(u"AliVal"_s, aliMaterial, 12, u"其他"_s);
        const qint64 aliColour = attribute(u"AliPro"_s, aliCat, 2, u"颜色"_s, 1);
        const qint64 aliRed = value(u"AliVal"_s, aliColour, 21, u"红色"_s);
        const qint64 aliBlue = value(u"AliVal"_s, aliColour, 22, u"蓝色"_s);
        const qint64 aliWhite = value(u"AliVal"_s, aliColour, 23, u"白色"_s);
        const qint64 aliBrand = attribute(u"AliPro"_s, aliCat, 3, u"品牌"_s, 0);
        attribute(u"AliPro"_s, aliCat, 4, u"产地"_s, 1);
        const qint64 aliSize = attribute(u"AliPro"_s, aliCat, 5, u"尺码"_s, 1);
        const qint64 aliS = value(u"AliVal"_s, aliSize, 51, u"S"_s);
        const qint64 aliArticle = attribute(u"AliPro"_s, aliCat, 6, u"货号"_s, 0);

        const auto pair = [&](qint64 ali, qint64 tb) {
            return insert(u"INSERT INTO AliTbPro (apID, tpID, atcID) VALUES (?, ?, ?)"_s, {ali, tb, catPair});
        };
        const auto pairValue = [&](qint64 attributePair, qint64 ali, qint64 tb) {
            insert(u"INSERT INTO AliTbVal (avID, tvID, atpID) VALUES (?, ?, ?)"_s, {ali, tb, attributePair});
        };
        const qint64 materialPair = pair(aliMaterial, tbMaterial);
        pairValue(materialPair, aliCotton, tbCotton);
        pairValue(materialPair, aliMaterialOther, tbMaterialOther);
        const qint64 colourPair = pair(aliColour, tbColour);
        pairValue(colourPair, aliRed, tbRed);
        pairValue(colourPair, aliBlue, tbBlue);
        // White has two Taobao values.
        pairValue(colourPair, aliWhite, tbWhite);
        pairValue(colourPair, aliWhite, tbCream);
        pair(aliBrand, tbBrand);
        pairValue(pair(aliSize, tbSize), aliS, tbS);
        pair(aliArticle, tbArticle);
    }

private:
    Database &m_db;
};

// The Taobao columns of a row.
struct Taobao
{
    QString category;
    QString properties;
    QString inputIds;
    QString inputPairs; // a regular expression of the field
};

class ConversionRun : public FeatureRunTest
{
protected:
    QMap<QString, QString> defaultSettings() const override
    {
        QMap<QString, QString> keys = FeatureRunTest::defaultSettings();
        keys.insert(u"UPDATEINFO/Isproperty"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s);
        return keys;
    }

    // Lists the pages (which makes DB.MDB) and stores the mapping.
    void prepare(const QStringList &names)
    {
        listPages(names);
        Database db;
        const Result<void> opened = db.open(databasePath());
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        Mapping(db).store();
    }

    static void expectColumns(const SaveRows &file, const QString &name, const Taobao &expected)
    {
        SCOPED_TRACE(name.toStdString());
        const QMap<QString, QString> row = file.row(productLink(name));
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.value(u"宝贝类目"_s).toStdString(), expected.category.toStdString());
        EXPECT_EQ(row.value(u"宝贝属性"_s).toStdString(), quoted(expected.properties).toStdString());
        EXPECT_EQ(row.value(u"用户输入ID串"_s).toStdString(), quoted(expected.inputIds).toStdString());
        const QString pairs = row.value(u"用户输入名-值对"_s);
        EXPECT_TRUE(QRegularExpression(u"^\"%1\"$"_s.arg(expected.inputPairs)).match(pairs).hasMatch())
            << pairs.toStdString();
    }
};

// --- A mapped category ------------------------------------------------------------------------------------------

struct MappedCase
{
    const char *name;
    bool autoKeyPro;
    Taobao a; // conva: 棉, 红色、蓝色, 无名, 产地 广州, 尺码 XXXL
    Taobao b; // convb: 麻, 白色、, 货号 B-22
};

void PrintTo(const MappedCase &c, std::ostream *os)
{
    *os << c.name;
}

class MappedCategory : public ConversionRun, public ::testing::WithParamInterface<MappedCase>
{
};

TEST_P(MappedCategory, FillsTheTaobaoColumnsFromTheStoredMapping)
{
    const MappedCase &c = GetParam();
    writeSettings({{u"UPDATEINFO/AutoKeyPro"_s, c.autoKeyPro ? u"1"_s : u"0"_s}});
    prepare({u"conva"_s, u"convb"_s});
    const CommandResult run = products();
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"没有对应的淘宝类目"_s)) << run.dump().toStdString();

    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 2) << run.dump().toStdString();
    expectColumns(file, u"conva"_s, c.a);
    expectColumns(file, u"convb"_s, c.b);
}

// Material 棉 pairs with 纯棉; 麻 has no Alibaba value and takes 其他. Colours keep the page's order; 白色 pairs with
// two Taobao values and the list's trailing mark names nothing. The brand, typed in on the Alibaba side, is found by
// its name among the Taobao values. Origin has no pair, size XXXL no value, the article number no value of that
// name. With AutoKeyPro the key attributes still missing follow in row order: the article number as a typed-in
// value, the season with its only value and the sub-season under it; material is present already.
const QString KeyTail = u"13021751:2147483647;122216347:29458;122216348:3267001;"_s;

INSTANTIATE_TEST_SUITE_P(
    Mappings, MappedCategory,
    ::testing::Values(MappedCase{"WithoutKeyAttributes",
                                 false,
                                 {TbCategory, u"20021:105255;1627207:28326;1627207:28338;20000:29534;"_s, {}, {}},
                                 {TbCategory, u"20021:3267;1627207:28320;1627207:28321;"_s, {}, {}}},
                      MappedCase{"WithKeyAttributes",
                                 true,
                                 {TbCategory, u"20021:105255;1627207:28326;1627207:28338;20000:29534;"_s + KeyTail,
                                  u"13021751,"_s, u"\\d{10},"_s},
                                 {TbCategory, u"20021:3267;1627207:28320;1627207:28321;"_s + KeyTail, u"13021751,"_s,
                                  u"\\d{10},"_s}}),
    [](const ::testing::TestParamInfo<MappedCase> &info_) { return std::string(info_.param.name); });

// --- Unmapped categories ----------------------------------------------------------------------------------------

TEST_F(ConversionRun, UnmappedCategoryIsReportedOncePerRunAndLeavesTheTaobaoColumnsEmpty)
{
    writeSettings({{u"UPDATEINFO/AutoKeyPro"_s, u"1"_s}});
    // convc and convd: category 7999, not stored; conve and convf: 7998, stored without a pair; conva: mapped.
    const QStringList unmapped = {u"convc"_s, u"convd"_s, u"conve"_s, u"convf"_s};
    prepare(unmapped + QStringList{u"conva"_s});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 2)
            listPages(unmapped + QStringList{u"conva"_s});
        const CommandResult run = products(round == 1 ? QStringList{} : QStringList{u"--replace"_s});
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.dump().toStdString();
        for (const QString &category : {u"7999"_s, u"7998"_s}) {
            EXPECT_EQ(run.linesWith(u" : 阿里巴巴类目("_s + category +
                                    u")没有对应的淘宝类目，本次下载中该类目的商品将缺少淘宝类目！"_s)
                          .size(),
                      1)
                << run.dump().toStdString();
        }
        EXPECT_EQ(run.linesWith(u"没有对应的淘宝类目"_s).size(), 2) << run.dump().toStdString();

        const SaveRows file = readSaveRows(saveFile());
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        ASSERT_EQ(file.rows.size(), 5) << run.dump().toStdString();
        for (const QString &name : unmapped)
            expectColumns(file, name, {});
        expectColumns(file, u"conva"_s,
                      {TbCategory, u"20021:105255;1627207:28326;1627207:28338;20000:29534;"_s + KeyTail, u"13021751,"_s,
                       u"\\d{10},"_s});
    }
}

} // namespace
} // namespace rs::test
