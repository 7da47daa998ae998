// Product pages built to hurt the reader: very large pages, pages that make the lazy patterns of the reader search
// far and backtrack, titles of any length and content. Each one is read, within a bounded time, to the fields a
// good page would give. What keeps a page from hanging the reader is the step limit of every pattern search, so the
// limit itself is checked here too: a search that would backtrack without end ends with an error.

#include "fakeworker.h"

#include "foundation/text/pattern.h"
#include "product/parser/productparser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

const QString Link = u"http://detail.1688.com/offer/3001.html"_s;
const QString DescAddress = u"http://desc.1688.com/desc/3001.js"_s;
const QString DescFetched = DescAddress + u"?offerId=3001&callback=rnd"_s;

QString goodPage(const QString &title = u"纯棉 短袖 T恤"_s, const QString &extra = {})
{
    return u"<html><head><script>var iDetailConfig = {'offerid':'3001','catid':'50000671','unit':'件'};\n"
           u"var iDetailData = {\"uid\":\"seller01\"};</script></head><body>\n"
           u"<input type=\"hidden\" id=\"title\" value=\""_s +
           title +
           u"\" />\n<li><span class=\"de-line-l\">发货地：</span><span class=\"de-line-r\">浙江 杭州</span></li>\n"
           u"<span "
           u"class=\"de-pnum\">12.50</span>\n<ul><li><span>发票:</span>有</li><li><span>保修:</span>无</li></ul>\n"
           u"<div id=\"desc-lazyload-container\" data-url=\""_s +
           DescAddress + u"\">加载中...</div>\n"_s + extra + u"</body></html>"_s;
}

QString descAnswer(const QString &html)
{
    return u"var offer_details={\"offerDesc\":\""_s + html + u"\",\"success\":true};"_s;
}

QString repeated(const QString &piece, qsizetype bytes)
{
    QString text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

struct HostileCase
{
    const char *name;
    std::function<QString()> page;
    std::function<QString()> description;
    QString province; // what the location holds once the page is read
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostilePage : public testing::TestWithParam<HostileCase>
{
};

TEST_P(HostilePage, IsReadToTheFieldsOfAGoodPage)
{
    const HostileCase &c = GetParam();
    FakeWorker worker;
    worker.answer(Link, c.page());
    worker.answer(DescFetched, c.description ? c.description() : descAnswer(u"<p>好</p>"_s));
    ProductRunOptions options;
    ProductSteps steps;
    ProductRecord record;
    record.Link = Link;
    record.ListTitle = u"待定"_s;
    QString currentTitle = record.ListTitle;
    QStringList scratch;
    ProductAttempt attempt{worker, options, currentTitle, scratch, 1, {}};

    const ParseOutcome outcome = ParseProduct(attempt, steps, record);

    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(record.OfferId, u"3001"_s);
    EXPECT_EQ(record.Province, c.province);
    EXPECT_EQ(record.PriceText, u"12.50"_s);
}

// A piece that opens the location pattern again and again without its value: every start searches to the end.
const QString LocationTrap = u"<span class=\"de-line-l\">发货地</span>"_s;
// The description pattern opened without its end.
const QString DescriptionTrap = u"offerDesc\":\"x"_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePage,
    testing::Values(
        HostileCase{"TenMegabytePage",
                    [] { return goodPage(u"大页面"_s, repeated(u"<li><p>精选货源 热卖推荐</p></li>\n"_s, 5 << 20)); },
                    {},
                    u"浙江"_s},
        HostileCase{"TenMegabyteDescription", [] { return goodPage(); },
                    [] { return descAnswer(repeated(u"<p>描述 <b>段落</b></p>"_s, 5 << 20)); }, u"浙江"_s},
        HostileCase{"LocationOpenedThirtyThousandTimes",
                    [] { return goodPage(u"回溯"_s, repeated(LocationTrap, 30000 * LocationTrap.size())); },
                    {},
                    u"浙江"_s},
        HostileCase{"LocationLabelWithoutValueBeforeAHugeTail",
                    [] {
                        QString page = goodPage(u"回溯"_s, repeated(LocationTrap, 60000 * LocationTrap.size()));
                        return page.replace(u"<span class=\"de-line-r\">浙江 杭州</span>"_s, QString());
                    },
                    {},
                    QString()},
        HostileCase{"DescriptionOpenedWithoutEnd", [] { return goodPage(); },
                    [] { return repeated(DescriptionTrap, 40000 * DescriptionTrap.size()); }, u"浙江"_s},
        HostileCase{"NestedLazyGroupsOverAMegabyteOfQuotes",
                    [] { return goodPage(u"引号"_s, repeated(u"<span>发票:</span>\""_s, 1 << 20)); },
                    {},
                    u"浙江"_s}));

// Nested quantifiers over a text they almost match: without a limit the search would try every way of splitting
// the text, for longer than any test runs. The limit ends it, and the reader turns the error into a failed field.
TEST(PatternStepLimit, EndsASearchThatWouldBacktrackWithoutEnd)
{
    const Pattern pattern(u"(?:x+x+)+y"_s);
    const QString page = goodPage(u"回溯"_s, u"x"_s.repeated(5000));
    try {
        static_cast<void>(pattern.test(page));
        ADD_FAILURE() << "the search ran to its end";
    } catch (const PatternError &error) {
        EXPECT_TRUE(error.message().startsWith(u"正则表达式匹配超出限度"_s)) << error.message().toStdString();
    }
}

// --- Titles ------------------------------------------------------------------------------------------------------

struct TitleCase
{
    const char *name;
    QString pageTitle;
    QString rowTitle; // as the row writes it, without its quotes
};

void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostileTitle : public testing::TestWithParam<TitleCase>
{
};

TEST_P(HostileTitle, IsReadWholeAndCleanedForTheRow)
{
    const TitleCase &c = GetParam();
    FakeWorker worker;
    worker.answer(Link, goodPage(c.pageTitle));
    worker.answer(DescFetched, descAnswer(u"<p>好</p>"_s));
    ProductRunOptions options;
    ProductSteps steps;
    ProductRecord record;
    record.Link = Link;
    record.ListTitle = u"列表标题"_s;
    QString currentTitle = record.ListTitle;
    QStringList scratch;
    ProductAttempt attempt{worker, options, currentTitle, scratch, 1, {}};

    const ParseOutcome outcome = ParseProduct(attempt, steps, record);
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(record.RowTitle, c.rowTitle);
    // Nothing that could end a field or a row survives into the row's title.
    EXPECT_FALSE(record.RowTitle.contains(u'\t'));
    EXPECT_FALSE(record.RowTitle.contains(u'\r'));
    EXPECT_FALSE(record.RowTitle.contains(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileTitle,
    testing::Values(TitleCase{"HundredThousandCharacters", u"长标题"_s.repeated(30000) + u"Title"_s.repeated(2000),
                              u"长标题"_s.repeated(30000) + u"Title"_s.repeated(2000)},
                    TitleCase{"Dots", u".."_s, u".."_s}, TitleCase{"Slash", u"/"_s, u"/"_s},
                    // Tab and line breaks become blanks; the other control characters cannot break a row and stay.
                    TitleCase{"ControlCharacters",
                              u"a\tb\x01"
                              u"c\r\nd\x1f"
                              u"\x7f"
                              u"e"_s,
                              u"a b\x01"
                              u"c d\x1f"
                              u"\x7f"
                              u"e"_s},
                    TitleCase{"QuotesAndEntities", u"&quot;x&quot; &amp;&lt;"_s, u"\"\"x\"\" &<"_s}));

} // namespace
