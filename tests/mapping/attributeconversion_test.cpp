/*
 * Drives AttributeConversion against a test database built with the MappingDb helpers. It converts
 * product pages, which are table rows of attribute name and value, into a ProductRecord's Taobao
 * category and "pid:vid;" property text. ConversionTest pairs a dress category with its colour
 * attribute and values before each test. RecordingQuestion stands in for asking about unmapped
 * categories and records each question, and RecordingHost keeps the log lines. The last two tests
 * run ConversionExchange across threads: a worker blocks in ask until close or stop answers it.
 */
#include "mappingdb.h"

#include "mapping/attributeconversion.h"
#include "mapping/categoryquestion.h"
#include "mapping/mappingstore.h"
#include "run/runhost.h"

#include <gmock/gmock.h>

#include <QRegularExpression>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Returns the same preset answer to every question and records each Alibaba cid and product text,
// so tests can count and check the questions asked.
class RecordingQuestion final : public CategoryQuestion
{
public:
    CategoryAnswer AskCategory(const QString &aliCid, const QString &productText) override
    {
        asked.append(aliCid);
        titles.append(productText);
        return answer;
    }
    QStringList asked;
    QStringList titles;
    CategoryAnswer answer;
};

// Keeps only log lines, each prefixed with its log number and a bar, and ignores the other host
// calls.
class RecordingHost final : public RunHost
{
public:
    void appendLog(int logNo, const QString &line) override { lines.append(QString::number(logNo) + u'|' + line); }
    void listChanged(qint64) override {}
    void addressChanged(const QString &) override {}
    void showError(const QString &) override {}
    QStringList lines;
};

// Builds one page row in the form the conversion reads: a name cell with class de-td1, a value
// cell, then CRLF.
QString attributeRow(const QString &name, const QString &value)
{
    return u"<tr><td class=\"de-td1\">"_s + name + u"</td><td>"_s + value + u"</td></tr>\r\n"_s;
}

// A dress category on both sites, paired, with a colour attribute pair (input types 1) and its values.
class ConversionTest : public MappingDb
{
protected:
    void SetUp() override
    {
        MappingDb::SetUp();
        m_aliCat = category(Site::Alibaba, 1001, u"连衣裙"_s);
        m_tbCat = category(Site::Taobao, 5001, u"连衣裙"_s);
        m_aliColour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
        for (const auto &[vid, name] : {std::pair{11, u"红色"_s}, {12, u"蓝色"_s}, {13, u"其他颜色"_s}})
            value(Site::Alibaba, m_aliColour, vid, name);
        m_tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
        for (const auto &[vid, name] : {std::pair{201, u"红色"_s}, {202, u"蓝色"_s}, {209, u"其他"_s}})
            value(Site::Taobao, m_tbColour, vid, name);
        MappingStore store(m_db);
        const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
        ASSERT_TRUE(pair.ok());
        m_pair = pair.value();
        // The colour attribute pair made by the category pairing is found through its Alibaba
        // attribute row, and later tests attach value pairs to it.
        m_colourPair = m_db.scalar(u"select ID from AliTbPro where apID = ?"_s, {m_aliColour}).toLongLong();
    }

    // autoKey turns on filling in the required Taobao properties that the page lacks, as the
    // key-property test shows with true and false.
    ProductRecord convert(const QString &page, const QString &aliCid = u"1001"_s, bool autoKey = false)
    {
        // A new conversion is built on each call, while the recording question is shared, so the
        // recorded questions add up across calls.
        AttributeConversion conversion({m_path, autoKey}, m_question);
        return convertWith(conversion, page, aliCid);
    }
    ProductRecord convertWith(AttributeConversion &conversion, const QString &page, const QString &aliCid)
    {
        ProductRecord record;
        // A failed outcome fails the test with its error text, but the record is still returned
        // for the remaining checks.
        const ParseOutcome outcome = conversion.convert(m_db, page, aliCid, u"标题"_s, record);
        EXPECT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
        return record;
    }
    qint64 valueRow(const QString &table, qint64 attributeRowId, qint64 vid)
    {
        return m_db.scalar(u"select ID from %1 where pID = ? and vID = ?"_s.arg(table), {attributeRowId, vid})
            .toLongLong();
    }

    RecordingQuestion m_question;
    qint64 m_aliCat = 0, m_tbCat = 0, m_aliColour = 0, m_tbColour = 0, m_pair = 0, m_colourPair = 0;
};

TEST_F(ConversionTest, MappedCategoryAndValuesSplitAtTheListMark)
{
    // The value is split at 、 into 红色 and 蓝色, and each is paired by name with 201 and 202. 产地 has
    // no attribute and is dropped, and the mapped category asks no question.
    const ProductRecord record = convert(attributeRow(u"颜色"_s, u"红色、蓝色"_s) + attributeRow(u"产地"_s, u"杭州"_s));
    EXPECT_EQ(record.TaobaoCategoryId, u"5001"_s);
    EXPECT_EQ(record.PropertyText, u"20:201;20:202;"_s);
    EXPECT_TRUE(record.InputPropIds.isEmpty());
    EXPECT_TRUE(m_question.asked.isEmpty());
}

TEST_F(ConversionTest, UnpairedValueFallsBackToTheOtherValue)
{
    // 紫色 is no Alibaba value; 其他颜色 is, and it is paired with 其他.
    const ProductRecord record = convert(attributeRow(u"颜色"_s, u"紫色、"_s));
    // The trailing 、 adds no empty value, so the single fallback gives one entry.
    EXPECT_EQ(record.PropertyText, u"20:209;"_s);
}

TEST_F(ConversionTest, TypedValuesAreLookedUpByNameWithoutThePercentMark)
{
    // The fifth argument is the input type: the Alibaba material is typed (0) and the Taobao one
    // is a single choice (1).
    const qint64 aliMaterial = attribute(Site::Alibaba, m_aliCat, 2, u"面料"_s, 0);
    const qint64 tbMaterial = attribute(Site::Taobao, m_tbCat, 30, u"面料"_s, 1);
    value(Site::Taobao, tbMaterial, 301, u"棉"_s);
    value(Site::Taobao, tbMaterial, 302, u"麻"_s);
    MappingStore store(m_db);
    ASSERT_TRUE(store.AddAttributeMapping(aliMaterial, tbMaterial, m_pair).ok());
    // 棉（%） has its （%） removed before the name lookup, so it finds 棉 (301), and 麻 finds 302.
    const ProductRecord record = convert(attributeRow(u"面料"_s, u"棉（%）、麻"_s));
    EXPECT_EQ(record.PropertyText, u"30:301;30:302;"_s);
}

TEST_F(ConversionTest, ThreeCandidatesThenTwoKeepOnlyTheCommonOne)
{
    const qint64 many = value(Site::Alibaba, m_aliColour, 14, u"彩色"_s);
    const qint64 two = value(Site::Alibaba, m_aliColour, 15, u"双色"_s);
    const qint64 green = value(Site::Taobao, m_tbColour, 203, u"绿色"_s);
    const qint64 black = value(Site::Taobao, m_tbColour, 204, u"黑色"_s);
    const qint64 red = valueRow(u"TbVal"_s, m_tbColour, 201);
    const qint64 blue = valueRow(u"TbVal"_s, m_tbColour, 202);
    MappingStore store(m_db);
    // 彩色 is paired with three Taobao values and 双色 with two: blue and black.
    for (qint64 tb : {red, blue, green})
        ASSERT_TRUE(store.AddValueMapping(many, tb, m_colourPair).ok());
    for (qint64 tb : {blue, black})
        ASSERT_TRUE(store.AddValueMapping(two, tb, m_colourPair).ok());

    EXPECT_EQ(convert(attributeRow(u"颜色"_s, u"彩色"_s)).PropertyText, u"20:201;20:202;20:203;"_s);
    // With both values the candidates are narrowed to those common to each: {201,202,203} ∩
    // {202,204} leaves only 202.
    EXPECT_EQ(convert(attributeRow(u"颜色"_s, u"彩色、双色"_s)).PropertyText, u"20:202;"_s);
}

TEST_F(ConversionTest, PropertiesWithSimilarIdsAreNotMistakenForEachOther)
{
    // Property 2 and property 20: narrowing the entries of 2 must leave those of 20 alone.
    const qint64 aliSize = attribute(Site::Alibaba, m_aliCat, 3, u"尺码"_s);
    const qint64 all = value(Site::Alibaba, aliSize, 31, u"均码"_s);
    const qint64 some = value(Site::Alibaba, aliSize, 32, u"大码"_s);
    const qint64 tbSize = attribute(Site::Taobao, m_tbCat, 2, u"尺码"_s);
    QList<qint64> sizes;
    for (int vid : {1, 2, 3})
        sizes.append(value(Site::Taobao, tbSize, vid, u"码%1"_s.arg(vid)));
    MappingStore store(m_db);
    const Result<qint64> pair = store.AddAttributeMapping(aliSize, tbSize, m_pair);
    for (qint64 tb : sizes)
        ASSERT_TRUE(store.AddValueMapping(all, tb, pair.value()).ok());
    // 均码 covers all three sizes and 大码 covers sizes 1 and 2, so their intersection is {1,2}.
    ASSERT_TRUE(store.AddValueMapping(some, sizes[0], pair.value()).ok());
    ASSERT_TRUE(store.AddValueMapping(some, sizes[1], pair.value()).ok());
    const ProductRecord record = convert(attributeRow(u"颜色"_s, u"红色"_s) + attributeRow(u"尺码"_s, u"均码、大码"_s));
    // Colour keeps 20:201 and size narrows to 2:1;2:2, in the order the page gives the attributes.
    EXPECT_EQ(record.PropertyText, u"20:201;2:1;2:2;"_s);
}

TEST_F(ConversionTest, ChildPropertyFollowsTheValueChosenForItsParent)
{
    const qint64 aliBrand = attribute(Site::Alibaba, m_aliCat, 4, u"品牌"_s);
    value(Site::Alibaba, aliBrand, 41, u"若山"_s);
    const qint64 aliModel = attribute(Site::Alibaba, m_aliCat, 5, u"型号"_s, 0);
    const qint64 tbBrand = attribute(Site::Taobao, m_tbCat, 40, u"品牌"_s);
    const qint64 ruoshan = value(Site::Taobao, tbBrand, 401, u"若山"_s);
    const qint64 other = value(Site::Taobao, tbBrand, 402, u"别家"_s);
    // Two Taobao model attributes share the name 型号 and the value X1 but hang under different
    // brand values; the last two arguments are the parent attribute and parent value rows.
    const qint64 modelA = attribute(Site::Taobao, m_tbCat, 50, u"型号"_s, 1, false, tbBrand, ruoshan);
    value(Site::Taobao, modelA, 501, u"X1"_s);
    const qint64 modelB = attribute(Site::Taobao, m_tbCat, 51, u"型号"_s, 1, false, tbBrand, other);
    value(Site::Taobao, modelB, 511, u"X1"_s);
    MappingStore store(m_db);
    // Pairs the category's attributes, which gives the brand pair that the expected 40:401 relies
    // on.
    ASSERT_TRUE(store.MatchAttributes(m_pair, m_aliCat, m_tbCat).ok());
    // Paired with the model under the other brand: the conversion moves to the one under the chosen brand.
    ASSERT_TRUE(store.AddAttributeMapping(aliModel, modelB, m_pair).ok());
    const ProductRecord record = convert(attributeRow(u"品牌"_s, u"若山"_s) + attributeRow(u"型号"_s, u"X1"_s));
    // The brand value chosen is 401, so the model comes out as 50:501 and not 51:511.
    EXPECT_EQ(record.PropertyText, u"40:401;50:501;"_s);
}

TEST_F(ConversionTest, MissingKeyPropertiesAreFilledWithTheirChildChains)
{
    // The sixth argument marks a key property. Here the key properties are a typed one (60) and a
    // single choice (61) whose child 62 hangs under the value 夏.
    const qint64 typed = attribute(Site::Taobao, m_tbCat, 60, u"货号"_s, 0, true);
    Q_UNUSED(typed);
    const qint64 season = attribute(Site::Taobao, m_tbCat, 61, u"季节"_s, 1, true);
    const qint64 summer = value(Site::Taobao, season, 611, u"夏"_s);
    const qint64 month = attribute(Site::Taobao, m_tbCat, 62, u"月份"_s, 1, false, season, summer);
    value(Site::Taobao, month, 621, u"六月"_s);
    attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s, 1, true); // present in the product: not filled again
    const ProductRecord record = convert(attributeRow(u"颜色"_s, u"红色"_s), u"1001"_s, true);
    // The typed key gets 2147483647 and is listed in InputPropIds. The season takes 611 and its
    // child chain adds 62:621. Colour was already on the page and is not added again.
    EXPECT_EQ(record.PropertyText, u"20:201;60:2147483647;61:611;62:621;"_s);
    EXPECT_EQ(record.InputPropIds, u"60,"_s);
    // The typed key's paired input is checked only for its shape: ten digits and a comma.
    EXPECT_TRUE(QRegularExpression(u"^\\d{10},$"_s).match(record.InputPropPairs).hasMatch())
        << record.InputPropPairs.toStdString();
    EXPECT_EQ(convert(attributeRow(u"颜色"_s, u"红色"_s), u"1001"_s, false).PropertyText, u"20:201;"_s);
}

TEST_F(ConversionTest, UnmappedCategoryIsAskedOncePerRun)
{
    category(Site::Alibaba, 2002, u"半身裙"_s);
    category(Site::Taobao, 5002, u"半身裙"_s);
    // The preset answer chooses Taobao cid 5002 with row ID "0".
    m_question.answer = {u"5002"_s, u"0"_s};
    AttributeConversion conversion({m_path, true}, m_question);
    EXPECT_EQ(convertWith(conversion, {}, u"2002"_s).TaobaoCategoryId, u"5002"_s);
    // The second question for 2002 in the same run is not asked again and gives no category; 3003
    // is new, so it is asked and gets the same preset answer.
    EXPECT_EQ(convertWith(conversion, {}, u"2002"_s).TaobaoCategoryId, QString());
    EXPECT_EQ(convertWith(conversion, {}, u"3003"_s).TaobaoCategoryId, u"5002"_s);
    EXPECT_EQ(m_question.asked, (QStringList{u"2002"_s, u"3003"_s}));
    EXPECT_EQ(m_question.titles.first(), u"标题"_s);
    EXPECT_EQ(conversion.AskedCategories(), (QSet<QString>{u"2002"_s, u"3003"_s}));
    // A new run forgets the categories already asked, so 2002 is asked a third time.
    conversion.startRun();
    convertWith(conversion, {}, u"2002"_s);
    EXPECT_EQ(m_question.asked.size(), 3);
}

TEST_F(ConversionTest, QuestionEndedByAStopFailsTheProductWithoutRetry)
{
    category(Site::Alibaba, 2002, u"半身裙"_s);
    // The third field marks the answer as ended by a stop.
    m_question.answer = {u"5002"_s, u"0"_s, true};
    AttributeConversion conversion({m_path, false}, m_question);
    ProductRecord record;
    const ParseOutcome outcome = conversion.convert(m_db, {}, u"2002"_s, u"标题"_s, record);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(outcome.RetryAllowed);
    EXPECT_TRUE(record.TaobaoCategoryId.isEmpty());
}

TEST_F(ConversionTest, HeadlessQuestionLogsTheCategoryAsNotMapped)
{
    RecordingHost host;
    // This question logs through the host and does not ask, so the product still converts with an
    // empty category and no properties.
    UnansweredCategoryQuestion question(host);
    AttributeConversion conversion({m_path, false}, question);
    ProductRecord record;
    ASSERT_TRUE(conversion.convert(m_db, attributeRow(u"颜色"_s, u"红色"_s), u"7777"_s, u"标题"_s, record).Ok);
    EXPECT_TRUE(record.TaobaoCategoryId.isEmpty());
    EXPECT_TRUE(record.PropertyText.isEmpty());
    ASSERT_EQ(host.lines.size(), 1);
    EXPECT_THAT(host.lines.first().toStdString(),
                ::testing::MatchesRegex("0\\|[0-9:]+ : .*7777.*没有对应的淘宝类目.*"));
}

TEST_F(ConversionTest, DatabaseErrorFailsTheAttempt)
{
    // Without the attribute pair table the lookup fails, and the error text names that table.
    ASSERT_TRUE(m_db.exec(u"drop table AliTbPro"_s).ok());
    AttributeConversion conversion({m_path, false}, m_question);
    ProductRecord record;
    const ParseOutcome outcome = conversion.convert(m_db, attributeRow(u"颜色"_s, u"红色"_s), u"1001"_s, {}, record);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_THAT(outcome.ErrorText.toStdString(), ::testing::HasSubstr("AliTbPro"));
}

TEST(ConversionExchangeTest, WorkerWaitsForTheWindowsChoice)
{
    ConversionExchange exchange;
    std::promise<void> opened;
    auto worker =
        std::async(std::launch::async, [&] { return exchange.ask(u"1001"_s, u"商品"_s, [&] { opened.set_value(); }); });
    opened.get_future().wait();
    EXPECT_TRUE(exchange.ConversionOpen());
    EXPECT_EQ(exchange.AskedAliCid(), u"1001"_s);
    EXPECT_EQ(exchange.AskedProductText(), u"商品"_s);
    // close hands the chosen cid and row ID to the waiting ask and marks the question closed.
    exchange.close(u"5001"_s, u"7"_s);
    const CategoryAnswer answer = worker.get();
    EXPECT_EQ(answer.tbCid, u"5001"_s);
    EXPECT_EQ(answer.tbCatRowId, u"7"_s);
    EXPECT_FALSE(exchange.ConversionOpen());
}

TEST(ConversionExchangeTest, StopReleasesTheWaitingWorkerAndAnswersLaterQuestionsAtOnce)
{
    ConversionExchange exchange;
    std::promise<void> opened;
    auto worker =
        std::async(std::launch::async, [&] { return exchange.ask(u"1001"_s, u"商品"_s, [&] { opened.set_value(); }); });
    opened.get_future().wait();
    // stop wakes the waiting ask with a stopped answer that has empty fields.
    exchange.stop();
    const CategoryAnswer released = worker.get();
    EXPECT_TRUE(released.stopped);
    EXPECT_TRUE(released.tbCid.isEmpty());
    EXPECT_TRUE(released.tbCatRowId.isEmpty());
    EXPECT_FALSE(exchange.ConversionOpen());

    // The window closing afterwards changes nothing, and a later question of the same run opens no window.
    exchange.close(u"5001"_s, u"7"_s);
    bool notified = false;
    // After a stop, ask returns at once without calling the notify callback.
    const CategoryAnswer later = exchange.ask(u"1002"_s, u"商品"_s, [&] { notified = true; });
    EXPECT_TRUE(later.stopped);
    EXPECT_TRUE(later.tbCid.isEmpty());
    EXPECT_FALSE(notified);

    // startRun clears the stop, so the next question waits for the window again.
    exchange.startRun();
    std::promise<void> reopened;
    auto next = std::async(std::launch::async,
                           [&] { return exchange.ask(u"1003"_s, u"商品"_s, [&] { reopened.set_value(); }); });
    reopened.get_future().wait();
    exchange.close(u"5003"_s, u"9"_s);
    const CategoryAnswer answered = next.get();
    EXPECT_FALSE(answered.stopped);
    EXPECT_EQ(answered.tbCid, u"5003"_s);
}

} // namespace
} // namespace rs::test
