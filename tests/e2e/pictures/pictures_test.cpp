// The picture steps of a product run end to end: the real program with pictures on, the local site's picture hosts
// behind its proxy option; checked through the save file, the picture folders, the site's request counts and the
// run's summary.

#include "featurerun.h"

#include "foundation/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

const QString TbPictures = u"img01.taobaocdn.com/pics/"_s;

QString tbPicture(const QString &name)
{
    return u"http://"_s + TbPictures + name;
}

int picturesAsked(const QString &name)
{
    return site().count(TbPictures + name);
}

// The names in a folder, sorted; empty when the folder does not exist.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole JPEG: its start and end markers.
bool wholeJpeg(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    return bytes.startsWith("\xFF\xD8\xFF") && bytes.endsWith("\xFF\xD9");
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class PictureRun : public FeatureRunTest
{
protected:
    QString absoluteData() const { return QDir(m_data.path()).absolutePath(); }
    // The run's main picture folder for ImageDirName 0 and 1.
    QString mainFolder(int dirName = 0) const
    {
        return m_data.filePath(dirName == 1 ? u"out/images"_s : u"out/goods"_s);
    }
    // The description pictures of the save file out/goods.csv: beside it, "<save file>_描述图片", a folder per
    // product titled after it.
    QString descFolder(const QString &title = {}) const
    {
        const QString base = absoluteData() + u"/out/goods_描述图片"_s;
        return title.isEmpty() ? base : base + u'/' + title;
    }
    // The lines of the run, without the line ends.
    static QStringList lines(const CommandResult &run)
    {
        QStringList list;
        for (const QString &line : run.out)
            list.append(line.trimmed());
        return list;
    }
};

// --- Main and sale pictures -------------------------------------------------------------------------------------

struct MainCase
{
    const char *name;
    int mode;            // DownLoadImageMode
    int dirName;         // ImageDirName
    bool namedByAddress; // TbiNominate 0 instead of the generated names of the defaults
};

void PrintTo(const MainCase &c, std::ostream *os)
{
    *os << c.name;
}

class MainPictures : public PictureRun, public ::testing::WithParamInterface<MainCase>
{
};

TEST_P(MainPictures, AreSavedAsTbiFilesNamedInTheNewPictureColumn)
{
    const MainCase &c = GetParam();
    QMap<QString, QString> keys = {{u"UPDATEINFO/DownLoadImageMode"_s, QString::number(c.mode)},
                                   {u"UPDATEINFO/ImageDirName"_s, QString::number(c.dirName)},
                                   {u"UPDATEINFO/IsSalePros"_s, u"1"_s}};
    if (c.namedByAddress) {
        keys.insert(u"RENAMETBI/TbiNominate1"_s, u"0"_s);
        keys.insert(u"RENAMETBI/TbiNominate2"_s, u"0"_s);
    }
    writeSettings(keys);
    const CommandResult run = runPages({u"pica"_s, u"picb"_s});

    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(sorted(file.links()), (QStringList{productLink(u"pica"_s), productLink(u"picb"_s)}))
        << run.dump().toStdString();

    const QString folder = mainFolder(c.dirName);
    EXPECT_FALSE(QFileInfo::exists(mainFolder(1 - c.dirName)));
    QStringList allFiles;
    for (const QString &key : {u"a"_s, u"b"_s}) {
        SCOPED_TRACE(key.toStdString());
        const QString p = u'p' + key;
        // The large picture and, in mode 0, the thumbnails after the first (the large one again).
        QStringList main = {p + u"-main"_s};
        if (c.mode == 0)
            main += {p + u"-side"_s, p + u"-back"_s};
        const QList<std::pair<QString, QString>> sale = {{p + u"-red"_s, u"1627207:28341"_s},
                                                         {p + u"-blue"_s, u"1627207:28338"_s}};
        const QString column = file.row(productLink(u"pic"_s + key)).value(u"新图片"_s);
        ASSERT_TRUE(column.startsWith(u'"') && column.endsWith(u'"')) << column.toStdString();
        const QStringList pieces = column.mid(1, column.size() - 2).split(u"|;"_s);
        ASSERT_EQ(pieces.size(), main.size() + sale.size() + 1) << column.toStdString();
        EXPECT_EQ(pieces.last(), QString()) << column.toStdString();
        for (qsizetype i = 0; i < main.size() + sale.size(); ++i) {
            const QString &piece = pieces.at(i);
            const bool isSale = i >= main.size();
            const QString tail = isSale ? u":1:0:"_s + sale.at(i - main.size()).second : u":0:%1:"_s.arg(i);
            ASSERT_TRUE(piece.endsWith(tail)) << piece.toStdString() << " / " << tail.toStdString();
            const QString name = piece.chopped(tail.size());
            const QString expectedName = isSale ? sale.at(i - main.size()).first : main.at(i);
            if (c.namedByAddress)
                EXPECT_EQ(name, expectedName);
            else
                EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(name).hasMatch()) << name.toStdString();
            EXPECT_TRUE(wholeJpeg(folder + u'/' + name + u".tbi"_s)) << name.toStdString();
            allFiles.append(name + u".tbi"_s);
            // The plain picture answered at once: neither a second try nor the 310x310 alternative.
            EXPECT_EQ(picturesAsked(expectedName + u".jpg"_s), 1) << expectedName.toStdString();
            EXPECT_EQ(picturesAsked(expectedName + u".310x310.jpg"_s), 0) << expectedName.toStdString();
        }
        if (c.mode == 1) {
            EXPECT_EQ(picturesAsked(p + u"-side.jpg"_s), 0);
            EXPECT_EQ(picturesAsked(p + u"-back.jpg"_s), 0);
        }
        EXPECT_EQ(picturesAsked(p + u"-main.summ.jpg"_s), 0);
    }
    EXPECT_EQ(entries(folder), sorted(allFiles));
}

INSTANTIATE_TEST_SUITE_P(Modes, MainPictures,
                         ::testing::Values(MainCase{"ThumbnailsBesideTheSaveFileNamedByAddress", 0, 0, true},
                                           MainCase{"LargeOnlyInImagesNamedByAddress", 1, 1, true},
                                           MainCase{"ThumbnailsGeneratedNames", 0, 0, false},
                                           MainCase{"LargeOnlyInImagesGeneratedNames", 1, 1, false}),
                         [](const ::testing::TestParamInfo<MainCase> &info_) { return std::string(info_.param.name); });

// --- Description pictures ---------------------------------------------------------------------------------------

// The description of pica or picb with its Taobao pictures at the saved files; the Alibaba picture stays.
QString rewrittenDescription(const QString &key, const QString &sharedFile, const QString &ownFolder)
{
    const QString p = u'p' + key;
    return quoted(u"<p>说明"_s + key + u"</p><a href=\"\"http://shop.example.com/\"\"><img src=\"\""_s + sharedFile +
                  u"\"\"/></a><img src=\"\""_s + ownFolder + u'/' + p +
                  u"-own.png\"\"/><table><tr><td background=\"\""_s + ownFolder + u'/' + p +
                  u"-bg.gif\"\"></td></tr></table><img src=\"\"http://cbu01.alicdn.com/pics/"_s + p +
                  u"-ali.jpg\"\"/>"_s);
}

TEST_F(PictureRun, DescriptionPicturesOfTheTaobaoHostAreSavedOncePerRunAndTheirAddressesRewritten)
{
    QString firstRoundFile;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const CommandResult run =
            runPages({u"pica"_s, u"picb"_s}, round == 1 ? QStringList{} : QStringList{u"--replace"_s});
        const SaveRows file = readSaveRows(saveFile());
        ASSERT_TRUE(file.ok()) << file.error.toStdString();
        ASSERT_EQ(file.rows.size(), 2) << run.dump().toStdString();

        // Both products show the shared picture; one of them saved it into its folder, the other found it in the
        // run's records. A new run saves it again.
        EXPECT_EQ(picturesAsked(u"shared.jpg"_s), round);
        static const QRegularExpression sharedSrc(u"shop\\.example\\.com/\"\"><img src=\"\"(.*?)\"\""_s);
        const QString sharedFile = sharedSrc.match(file.row(productLink(u"pica"_s)).value(u"宝贝描述"_s)).captured(1);
        EXPECT_TRUE(QFileInfo(sharedFile).path() == descFolder(u"pictures-a"_s) ||
                    QFileInfo(sharedFile).path() == descFolder(u"pictures-b"_s))
            << sharedFile.toStdString();
        if (round == 1)
            firstRoundFile = sharedFile;
        else
            EXPECT_NE(sharedFile, firstRoundFile);
        EXPECT_TRUE(wholeJpeg(sharedFile)) << sharedFile.toStdString();
        const QStringList holders = entries(descFolder(u"pictures-a"_s)).filter(u"shared"_s) +
                                    entries(descFolder(u"pictures-b"_s)).filter(u"shared"_s);
        EXPECT_EQ(holders.size(), round) << holders.join(u' ').toStdString();

        for (const QString &key : {u"a"_s, u"b"_s}) {
            SCOPED_TRACE(key.toStdString());
            const QString p = u'p' + key;
            const QString own = descFolder(u"pictures-"_s + key);
            const QString suffix = round == 1 ? QString() : u"_1"_s;
            EXPECT_EQ(file.row(productLink(u"pic"_s + key)).value(u"宝贝描述"_s),
                      rewrittenDescription(key, sharedFile, own)
                          .replace(p + u"-own.png"_s, p + u"-own"_s + suffix + u".png"_s)
                          .replace(p + u"-bg.gif"_s, p + u"-bg"_s + suffix + u".gif"_s));
            EXPECT_EQ(fileBytes(own + u'/' + p + u"-own"_s + suffix + u".png"_s).left(8),
                      QByteArray("\x89PNG\r\n\x1a\n"));
            EXPECT_TRUE(fileBytes(own + u'/' + p + u"-bg"_s + suffix + u".gif"_s).startsWith("GIF89a"));
            EXPECT_EQ(site().count(u"img02.taobaocdn.com/pics/"_s + p + u"-bg.gif"_s), round);
            EXPECT_EQ(picturesAsked(p + u"-own.png"_s), round);
            // Only pictures of the Taobao picture host are saved.
            EXPECT_EQ(site().count(u"cbu01.alicdn.com/pics/"_s + p + u"-ali.jpg"_s), 0);
        }
        EXPECT_TRUE(lines(run).indexOf(u"读取失败的产品描述图片地址："_s) < 0) << run.dump().toStdString();
    }
}

// --- A description picture that cannot be saved -------------------------------------------------------------------

struct DescFailCase
{
    const char *name;
    QMap<QString, QString> settings;
    int tries; // requests per failing picture
    bool kept; // its tag stays in the description
};

void PrintTo(const DescFailCase &c, std::ostream *os)
{
    *os << c.name;
}

class DescriptionPictureFailure : public PictureRun, public ::testing::WithParamInterface<DescFailCase>
{
};

TEST_P(DescriptionPictureFailure, FollowsTheFailureModeAndIsListedInTheSummary)
{
    const DescFailCase &c = GetParam();
    writeSettings(c.settings);
    const CommandResult run = runPages({u"picdfail"_s});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.links(), QStringList{productLink(u"picdfail"_s)}) << run.dump().toStdString();

    // A missing picture (404) and an HTML page served as a picture both count as failed.
    EXPECT_EQ(picturesAsked(u"missing-pd.jpg"_s), c.tries);
    EXPECT_EQ(picturesAsked(u"error-pd.jpg"_s), c.tries);
    EXPECT_EQ(picturesAsked(u"pd-ok.jpg"_s), 1);

    const QString folder = descFolder(u"pictures-dfail"_s);
    const auto tag = [&](const QString &name) {
        return c.kept ? u"<img src=\"\""_s + tbPicture(name) + u"\"\"/>"_s : QString();
    };
    EXPECT_EQ(file.rows.first().value(u"宝贝描述"_s),
              quoted(u"<p>一</p>"_s + tag(u"missing-pd.jpg"_s) + u"<p>二</p>"_s + tag(u"error-pd.jpg"_s) +
                     u"<p>三</p><img src=\"\""_s + folder + u"/pd-ok.jpg\"\"/>"_s));
    // The failed pictures leave no file.
    EXPECT_EQ(entries(folder), QStringList{u"pd-ok.jpg"_s});
    EXPECT_TRUE(wholeJpeg(folder + u"/pd-ok.jpg"_s));

    const QStringList out = lines(run);
    const qsizetype at = out.indexOf(u"读取失败的产品描述图片地址："_s);
    ASSERT_GE(at, 0) << run.dump().toStdString();
    EXPECT_EQ(out.mid(at + 1, 3), (QStringList{u"产品链接："_s + productLink(u"picdfail"_s),
                                               tbPicture(u"missing-pd.jpg"_s), tbPicture(u"error-pd.jpg"_s)}))
        << run.dump().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DescriptionPictureFailure,
    ::testing::Values(DescFailCase{"RetriedThenKept",
                                   {{u"DESCIMAGEFAIL/FailDownLoad"_s, u"0"_s},
                                    {u"DESCIMAGEFAIL/RepeatTimes"_s, u"2"_s}},
                                   3,
                                   true},
                      DescFailCase{"GivenUpAndKept", {{u"DESCIMAGEFAIL/FailDownLoad"_s, u"1"_s}}, 1, true},
                      DescFailCase{"CodeDeleted",
                                   {{u"DESCIMAGEFAIL/FailDownLoad"_s, u"2"_s}, {u"DESCIMAGEFAIL/DeleteHtml"_s, u"1"_s}},
                                   1,
                                   false},
                      DescFailCase{"RetriedThenDeleted",
                                   {{u"DESCIMAGEFAIL/FailDownLoad"_s, u"3"_s},
                                    {u"DESCIMAGEFAIL/TryRepeatTimes"_s, u"1"_s},
                                    {u"DESCIMAGEFAIL/TryDeleteHtml"_s, u"1"_s}},
                                   2,
                                   false}),
    [](const ::testing::TestParamInfo<DescFailCase> &info_) { return std::string(info_.param.name); });

// --- A main picture that cannot be saved ------------------------------------------------------------------------

// picfail: the large picture is missing in every size, the first thumbnail an HTML page served as a picture, then
// a big picture and a good one.
class MainPictureFailure : public PictureRun
{
protected:
    void SetUp() override
    {
        PictureRun::SetUp();
        writeSettings({{u"RENAMETBI/TbiNominate1"_s, u"0"_s}});
    }
};

TEST_F(MainPictureFailure, IsLeftOutOfTheProductWhenTheSettingsSaySo)
{
    writeSettings({{u"LOGOIMAGEFAI/LImageFailSel"_s, u"1"_s}});
    const CommandResult run = runPages({u"picfail"_s});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.links(), QStringList{productLink(u"picfail"_s)}) << run.dump().toStdString();
    EXPECT_EQ(file.rows.first().value(u"新图片"_s), quoted(u"big-pf-back:0:0:|;pf-ok:0:1:|;"_s));
    EXPECT_EQ(entries(mainFolder()), (QStringList{u"big-pf-back.tbi"_s, u"pf-ok.tbi"_s}));
    EXPECT_TRUE(wholeJpeg(mainFolder() + u"/big-pf-back.tbi"_s));
    EXPECT_GT(QFileInfo(mainFolder() + u"/big-pf-back.tbi"_s).size(), 60000);
    // Each size of the defaults is tried twice (one retry) before the picture is given up.
    for (const QString &name : {u"missing-pf-main"_s, u"error-pf-side"_s}) {
        EXPECT_EQ(picturesAsked(name + u".jpg"_s), 2) << name.toStdString();
        EXPECT_EQ(picturesAsked(name + u".310x310.jpg"_s), 2) << name.toStdString();
    }
    EXPECT_TRUE(run.failedProducts().isEmpty()) << run.dump().toStdString();
}

TEST_F(MainPictureFailure, FailsTheProductWhenTheSettingsSaySo)
{
    writeSettings({{u"LOGOIMAGEFAI/LImageFailSel"_s, u"0"_s}, {u"UPDATEINFO/BabyError"_s, u"1"_s}});
    const CommandResult run = runPages({u"picfail"_s});
    const QString reason = u"产品图片无法下载，失败链接："_s + tbPicture(u"missing-pf-main.310x310.jpg"_s);
    // Tried BabyError + 1 times, each ending at the first picture.
    EXPECT_EQ(run.linesWith(reason).size(), 2) << run.dump().toStdString();
    EXPECT_EQ(picturesAsked(u"missing-pf-main.jpg"_s), 4);
    EXPECT_EQ(picturesAsked(u"error-pf-side.jpg"_s), 0);
    EXPECT_EQ(run.failedProducts(), QStringList{productLink(u"picfail"_s)}) << run.dump().toStdString();
    EXPECT_EQ(babyLinks(), QStringList{productLink(u"picfail"_s)});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_TRUE(file.rows.isEmpty());
    // Nothing was saved: the run's picture folders are gone.
    EXPECT_FALSE(QFileInfo::exists(mainFolder()));
}

// A product that fails after its description step leaves no empty description-picture folder behind, so the run's
// folder holding it goes too.
TEST_F(MainPictureFailure, FailedProductLeavesNoDescriptionFolder)
{
    writeSettings({{u"LOGOIMAGEFAI/LImageFailSel"_s, u"0"_s}, {u"UPDATEINFO/BabyError"_s, u"0"_s}});
    const CommandResult run = runPages({u"picfail"_s});
    ASSERT_EQ(run.failedProducts(), QStringList{productLink(u"picfail"_s)}) << run.dump().toStdString();
    EXPECT_FALSE(QFileInfo::exists(descFolder())) << entries(descFolder()).join(u' ').toStdString();
}

// picsale3: a large picture and three colours, the third one missing in every size.
struct SkippedColourCase
{
    const char *name;
    int nominate; // TbiNominate1 and TbiNominate2
    bool charReplace;
    QStringList names; // the names of the main picture and of the three colours; empty: names of random digits
};

void PrintTo(const SkippedColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class SkippedColour : public MainPictureFailure, public ::testing::WithParamInterface<SkippedColourCase>
{
protected:
    void SetUp() override
    {
        MainPictureFailure::SetUp();
        const SkippedColourCase &c = GetParam();
        writeSettings({{u"UPDATEINFO/IsSalePros"_s, u"1"_s},
                       {u"RENAMETBI/TbiNominate1"_s, QString::number(c.nominate)},
                       {u"RENAMETBI/TbiNominate2"_s, QString::number(c.nominate)},
                       {u"RENAMETBI/TbiCharReplace1"_s, c.charReplace ? u"1"_s : u"0"_s},
                       {u"RENAMETBI/TbiCharReplace2"_s, c.charReplace ? u"1"_s : u"0"_s}});
        // The same lists for both kinds: "三色" becomes "tri", a space "-".
        for (const auto &[list, text] :
             {std::pair{u"TbiChar1List.txt"_s, u"三色\r\n \r\n"_s}, std::pair{u"TbiChar2List.txt"_s, u"tri\r\n-\r\n"_s},
              std::pair{u"TbiChar3List.txt"_s, u"三色\r\n \r\n"_s},
              std::pair{u"TbiChar4List.txt"_s, u"tri\r\n-\r\n"_s}}) {
            QFile file(m_data.filePath(u"settings/"_s + list));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(toGbk(text)), toGbk(text).size());
        }
    }
};

const QString ColourValues[] = {u"1627207:28341"_s, u"1627207:28338"_s, u"1627207:28320"_s};

TEST_P(SkippedColour, KeepsItsEntryNamingTheFileThatWasNotSavedWhenSkipped)
{
    const SkippedColourCase &c = GetParam();
    writeSettings({{u"SALEIMAGEFAI/SImageFailSel"_s, u"1"_s}});
    const CommandResult run = runPages({u"picsale3"_s});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.links(), QStringList{productLink(u"picsale3"_s)}) << run.dump().toStdString();
    EXPECT_TRUE(run.failedProducts().isEmpty()) << run.dump().toStdString();
    // Each size of the defaults was tried twice (one retry) before the colour was skipped.
    EXPECT_EQ(picturesAsked(u"missing-p3-white.jpg"_s), 2);
    EXPECT_EQ(picturesAsked(u"missing-p3-white.310x310.jpg"_s), 2);

    const QString column = file.rows.first().value(u"新图片"_s);
    ASSERT_TRUE(column.startsWith(u'"') && column.endsWith(u"|;\""_s)) << column.toStdString();
    const QStringList pieces = column.mid(1, column.size() - 4).split(u"|;"_s);
    ASSERT_EQ(pieces.size(), 4) << column.toStdString();
    QStringList names;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString tail = i == 0 ? u":0:0:"_s : u":1:0:"_s + ColourValues[i - 1];
        ASSERT_TRUE(pieces.at(i).endsWith(tail)) << column.toStdString();
        names.append(pieces.at(i).chopped(tail.size()));
    }
    if (c.names.isEmpty()) {
        static const QRegularExpression random(u"^[0-9a-f]{32}$"_s);
        for (const QString &name : std::as_const(names))
            EXPECT_TRUE(random.match(name).hasMatch()) << column.toStdString();
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 4) << column.toStdString();
    } else {
        EXPECT_EQ(names, c.names) << column.toStdString();
    }
    // The main picture and the first two colours are saved; the third colour's entry names a file that is not there.
    const QStringList saved = {names[0] + u".tbi"_s, names[1] + u".tbi"_s, names[2] + u".tbi"_s};
    EXPECT_EQ(entries(mainFolder()), sorted(saved));
    for (const QString &name : saved)
        EXPECT_TRUE(wholeJpeg(mainFolder() + u'/' + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mainFolder() + u'/' + names[3] + u".tbi"_s));
}

TEST_P(SkippedColour, FailsTheProductWhenTheSettingsSayGiveUp)
{
    writeSettings({{u"SALEIMAGEFAI/SImageFailSel"_s, u"0"_s}, {u"UPDATEINFO/BabyError"_s, u"0"_s}});
    const CommandResult run = runPages({u"picsale3"_s});
    EXPECT_TRUE(run.mentions(u"销售属性图片无法下载，失败链接："_s + tbPicture(u"missing-p3-white.310x310.jpg"_s)))
        << run.dump().toStdString();
    EXPECT_EQ(run.failedProducts(), QStringList{productLink(u"picsale3"_s)}) << run.dump().toStdString();
    EXPECT_EQ(babyLinks(), QStringList{productLink(u"picsale3"_s)});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_TRUE(file.rows.isEmpty()) << run.dump().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Naming, SkippedColour,
    ::testing::Values(
        SkippedColourCase{"KeptName", 0, false, {u"p3-main"_s, u"p3-red"_s, u"p3-blue"_s, u"missing-p3-white"_s}},
        // The title "三色 T恤/新款" without the "/" a file name cannot hold, through the lists; sale numbers from 10.
        SkippedColourCase{"TitleWithReplacement",
                          1,
                          true,
                          {u"tri-T恤新款_1"_s, u"tri-T恤新款_10"_s, u"tri-T恤新款_11"_s, u"tri-T恤新款_12"_s}},
        SkippedColourCase{"Random", 3, true, {}}),
    [](const ::testing::TestParamInfo<SkippedColourCase> &info_) { return std::string(info_.param.name); });

// A transfer cut short: every time (the picture is given up) or once (the retry brings the whole picture).
class CutPicture : public MainPictureFailure, public ::testing::WithParamInterface<int>
{
};

TEST_P(CutPicture, LeavesNoPartOfThePictureBehind)
{
    const int times = GetParam();
    writeSettings({{u"LOGOIMAGEFAI/LImageFailSel"_s, u"1"_s}});
    site().addFault({.match = u"/pics/big-pf-back"_s, .kind = u"cut"_s, .times = times});
    const CommandResult run = runPages({u"picfail"_s});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 1) << run.dump().toStdString();
    if (times < 0) {
        EXPECT_EQ(file.rows.first().value(u"新图片"_s), quoted(u"pf-ok:0:0:|;"_s));
        EXPECT_EQ(entries(mainFolder()), QStringList{u"pf-ok.tbi"_s});
        EXPECT_EQ(picturesAsked(u"big-pf-back.jpg"_s), 2);
        EXPECT_EQ(picturesAsked(u"big-pf-back.310x310.jpg"_s), 2);
    } else {
        EXPECT_EQ(file.rows.first().value(u"新图片"_s), quoted(u"big-pf-back:0:0:|;pf-ok:0:1:|;"_s));
        EXPECT_EQ(entries(mainFolder()), (QStringList{u"big-pf-back.tbi"_s, u"pf-ok.tbi"_s}));
        EXPECT_TRUE(wholeJpeg(mainFolder() + u"/big-pf-back.tbi"_s));
        EXPECT_GT(QFileInfo(mainFolder() + u"/big-pf-back.tbi"_s).size(), 60000);
        EXPECT_EQ(picturesAsked(u"big-pf-back.jpg"_s), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CutPicture, ::testing::Values(-1, 1), [](const ::testing::TestParamInfo<int> &info_) {
    return std::string(info_.param < 0 ? "EveryTime" : "Once");
});

// --- Folders ----------------------------------------------------------------------------------------------------

class EmptyFolders : public PictureRun, public ::testing::WithParamInterface<int>
{
};

TEST_P(EmptyFolders, AreRemovedAtTheEndOfTheRun)
{
    const int dirName = GetParam();
    writeSettings({{u"UPDATEINFO/ImageDirName"_s, QString::number(dirName)}});
    // A page without pictures whose description shows only an Alibaba picture.
    const CommandResult run = runPages({u"picnone"_s});
    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 1) << run.dump().toStdString();
    EXPECT_EQ(file.rows.first().value(u"新图片"_s), quoted({}));
    EXPECT_FALSE(QFileInfo::exists(mainFolder(dirName)));
    EXPECT_FALSE(QFileInfo::exists(descFolder()));
    EXPECT_EQ(entries(m_data.filePath(u"out"_s)), QStringList{u"goods.csv"_s});
}

INSTANTIATE_TEST_SUITE_P(Folders, EmptyFolders, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info_) {
                             return std::string(info_.param == 0 ? "BesideTheSaveFile" : "Images");
                         });

// --save names a file in another folder: with "随【CSV文件保存位置】的改变而改变" on, the description pictures go
// beside it and the path is saved as the window's save-file box saves it; off, they stay below DescImagePath (by
// default the data folder).
struct FollowCase
{
    const char *name;
    bool follow;
};

void PrintTo(const FollowCase &c, std::ostream *os)
{
    *os << c.name;
}

class DescriptionFolder : public PictureRun, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(DescriptionFolder, FollowsTheSaveFileToItsFolderWhileTheSettingSaysSo)
{
    const bool follow = GetParam().follow;
    writeSettings({{u"SAVEIMAGE/DescImagePathAsCSV"_s, follow ? u"1"_s : u"0"_s}});
    TempDir elsewhere;
    const QString otherFolder = QDir(elsewhere.path()).absolutePath();
    const QString save = otherFolder + u"/shop.csv"_s;
    listPages({u"pica"_s});
    const CommandResult run = runProgram({u"products"_s, u"--save"_s, save});
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.dump().toStdString();

    const QString beside = otherFolder + u"/shop_描述图片"_s;
    const QString inData = absoluteData() + u"/shop_描述图片"_s;
    const QString used = follow ? beside : inData;
    EXPECT_FALSE(QFileInfo::exists(follow ? inData : beside));
    const QString picture = used + u"/pictures-a/pa-own.png"_s;
    EXPECT_EQ(fileBytes(picture).left(8), QByteArray("\x89PNG\r\n\x1a\n")) << run.dump().toStdString();
    const SaveRows file = readSaveRows(save);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 1) << run.dump().toStdString();
    const QString description = file.rows.first().value(u"宝贝描述"_s);
    EXPECT_TRUE(description.contains(picture)) << description.toStdString();

    QSettings ini(m_data.filePath(u"settings/settings.ini"_s), QSettings::IniFormat);
    EXPECT_EQ(ini.value(u"SAVEIMAGE/DescImagePath"_s).toString(), follow ? otherFolder + u'/' : QString());
}

INSTANTIATE_TEST_SUITE_P(Choices, DescriptionFolder,
                         ::testing::Values(FollowCase{"Following", true}, FollowCase{"Fixed", false}),
                         [](const ::testing::TestParamInfo<FollowCase> &info_) {
                             return std::string(info_.param.name);
                         });

// --- What a killed run left -------------------------------------------------------------------------------------

// A run killed while it saved pictures leaves the empty files that reserved their names and the temporary files
// their bytes went to. The next run start removes those, in its picture folders only, and nothing else: also a
// start that finds nothing left to download, because the kill came after the last row.
struct KilledRunCase
{
    const char *name;
    bool productLeft;
};

void PrintTo(const KilledRunCase &c, std::ostream *os)
{
    *os << c.name;
}

class KilledPictureRun : public PictureRun, public ::testing::WithParamInterface<KilledRunCase>
{
};

TEST_P(KilledPictureRun, TheNextStartRemovesWhatItLeftOfItsPicturesAndNothingElse)
{
    struct Planted
    {
        QString path;
        QByteArray bytes;
        bool removed;
    };
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 not much of a picture \xFF\xD9");
    const QList<Planted> planted = {
        {u"out/goods/0123abcd.tbi"_s, {}, true},
        {u"out/goods/4567cdef.tbi.Xy12Z9"_s, jpeg.left(6), true},
        {u"out/goods_描述图片/pictures-a/pa-old.png"_s, {}, true},
        {u"out/goods_描述图片/pictures-a/pa-old.jpg.a1B2c3"_s, jpeg.left(6), true},
        {u"out/goods_描述图片/pictures-a/qt_temp.Zz9Yy8"_s, jpeg.left(6), true},
        {u"out/goods/earlier.tbi"_s, jpeg, false},
        {u"out/goods/notes.txt"_s, {}, false},
        {u"out/goods/0123abcd.tbi.bak"_s, jpeg, false},
        {u"out/goods_描述图片/pictures-a/notes.txt.a1B2c3"_s, "x", false},
        // The save file's own folder is no picture folder.
        {u"out/stray.jpg"_s, {}, false},
        {u"out/stray.jpg.a1B2c3"_s, "x", false},
    };
    for (const Planted &file : planted) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_data.filePath(file.path)).path()));
        QFile out(m_data.filePath(file.path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(file.bytes), file.bytes.size());
    }

    if (!GetParam().productLeft) {
        const CommandResult run = products();
        ASSERT_TRUE(run.finished) << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, 2) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(u"请先下载(或添加)产品列表再执行下载！"_s)) << run.dump().toStdString();
        for (const Planted &file : planted)
            EXPECT_EQ(QFile::exists(m_data.filePath(file.path)), !file.removed) << file.path.toStdString();
        return;
    }
    const CommandResult run = runPages({u"pica"_s});
    const SaveRows rows = readSaveRows(saveFile());
    ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
    ASSERT_EQ(rows.rows.size(), 1) << run.dump().toStdString();
    for (const Planted &file : planted)
        EXPECT_EQ(QFile::exists(m_data.filePath(file.path)), !file.removed) << file.path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(descFolder(u"pictures-a"_s) + u"/pa-own.png"_s)) << run.dump().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledPictureRun,
                         testing::Values(KilledRunCase{"AProductLeft", true}, KilledRunCase{"NothingLeft", false}),
                         [](const testing::TestParamInfo<KilledRunCase> &p) { return std::string(p.param.name); });

} // namespace
} // namespace rs::test
