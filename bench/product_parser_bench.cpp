/*
 * Measures a whole product parse driven from memory. MemoryPort answers the detail address with a
 * generated product page and every other address with a description script, both GBK-encoded, so
 * ParseProduct runs without a network. run repeats the parse on a new record each iteration and
 * reports any failed outcome. The two benchmarks differ only in the options passed.
 */
#include "foundation/text/gbk.h"
#include "product/parser/productparser.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A product page of about 50 KB: offer data, title, location, prices, sale values with their combinations, and
// filler in between, as the real pages carry much markup around the few fields read.
QString productPage()
{
    QString page = u"<html><head><title>春夏新款 韩版 修身连衣裙</title><script>var iDetailConfig = {'offerid':'1001',"
                   "'catid':'1031910','publishTime':'2024-03-01 09:15:00','listTime':'2024-03-02 10:00:00'};\n"
                   "var iDetailData = {\"uid\":\"hzfushi2024\"};</script></head><body>\n"
                   "<input type=\"hidden\" id=\"title\" value=\"春夏新款  韩版 &quot;修身&quot; 连衣裙\" />\n"_s;
    const QString filler = u"<div class=\"de-feature\"><span class=\"de-feature-l\">材质</span>"
                           "<span class=\"de-feature-r\">棉 95% 氨纶 5%</span></div>\r\n"_s;
    // Filler goes up to 20 K characters before the fields, and up to 48 K after the combination
    // block.
    while (page.size() < 20 * 1024)
        page += filler;
    page += u"<li><span class=\"de-line-l\">发货地：</span><span class=\"de-line-r\">浙江 杭州市 萧山</span></li>\n"
            "<li><span class=\"de-line-l\">建议零售价：</span><span class=\"de-line-r\">39.90元</span></li>\n"
            "<span class=\"de-pnum\">12.50</span>\n"_s;
    for (int i = 0; i < 8; ++i)
        page += u"<li data-value=\"1627207:%1\"><span>颜色%1</span></li>\n"_s.arg(28320 + i);
    page += u"<script>var d = {\"valItemInfo\":{\"skuMap\":{"_s;
    // All 24 keys differ, since the (i%6, i%8) pairs repeat only after 24. For example, i=7 gives
    // key 20509:28315;1627207:28327; with price 17.50 and stock 107.
    for (int i = 0; i < 24; ++i) {
        if (i > 0)
            page += u',';
        page += u"\"20509:%1;1627207:%2;\":{\"price\":\"%3.50\",\"stock\":\"%4\"}"_s.arg(28314 + i % 6)
                    .arg(28320 + i % 8)
                    .arg(10 + i)
                    .arg(100 + i);
    }
    page += u"}}};</script>\n"_s;
    while (page.size() < 48 * 1024)
        page += filler;
    page += u"<ul><li><span>发票:</span>有</li><li><span>保修:</span>无</li></ul>\n"
            "<div data-url=\"http://desc.1688.com/desc/1001.js\">加载中...</div></body></html>"_s;
    return page;
}

QString descriptionAnswer()
{
    QString html;
    while (html.size() < 8 * 1024)
        html += u"<p class=\\\"intro\\\">\t面料柔软\\\\舒适 <img src=\\\"http://img.example/a.jpg\\\"></p>\r\n"_s;
    return u"var offer_details={\"offerDesc\":\""_s + html + u"\",\"success\":true};"_s;
}

// Answers every address from memory: the page for the product link, the description otherwise.
class MemoryPort final : public rs::ProductWorkerPort
{
public:
    MemoryPort()
    {
        m_page.ok = m_description.ok = true;
        m_page.body = rs::toGbk(productPage());
        m_description.body = rs::toGbk(descriptionAnswer());
    }
    rs::FetchResult FetchPage(const QString &address, int) override
    {
        return address.startsWith(u"http://detail."_s) ? m_page : m_description;
    }
    void ReportStage(rs::ProductStage) override {}

private:
    rs::FetchResult m_page;
    rs::FetchResult m_description;
};

void run(benchmark::State &state, const rs::ProductRunOptions &options)
{
    MemoryPort port;
    rs::ProductSteps steps;
    QString title;
    QStringList scratch;
    for (auto _ : state) {
        rs::ProductRecord record;
        record.Link = u"http://detail.1688.com/offer/1001.html"_s;
        title = u"待定"_s;
        // The title is reset before each attempt, so every iteration starts from the same value.
        rs::ProductAttempt attempt{port, options, title, scratch, 1, {}};
        const rs::ParseOutcome outcome = rs::ParseProduct(attempt, steps, record);
        // A failed parse marks the benchmark as errored, but the loop carries on.
        if (!outcome.Ok)
            state.SkipWithError(outcome.ErrorText.toStdString().c_str());
        benchmark::DoNotOptimize(record);
    }
    // Bytes assume 48 K characters per page, not the exact page length or its GBK size.
    state.SetBytesProcessed(state.iterations() * 48 * 1024);
}

// Default options: page, fields, description download and clean-up.
void BM_ParseProduct(benchmark::State &state)
{
    run(state, rs::ProductRunOptions());
}
BENCHMARK(BM_ParseProduct);

// With sale attributes, every rule set, a time filter and the description link removals.
void BM_ParseProductAllRules(benchmark::State &state)
{
    rs::ProductRunOptions options;
    options.saleAttributes = true;
    options.price = {1, 1, rs::Currency::fromUnits(10000), 0, {}};
    options.salePrice = {3, 0, rs::Currency::fromUnits(12000), 0, {}};
    options.number = {1, 5, 0, {}};
    options.saleNumber = {2, 1, 0, {}};
    options.userDefine.listtime.op1 = 2;
    options.userDefine.listtime.Date1 = QDate(2020, 1, 1);
    options.deleteImageLinks = true;
    options.deleteFlashLinks = true;
    options.renameBabyTitle = {true, {u"韩版"_s}, {u"新款"_s}};
    run(state, options);
}
BENCHMARK(BM_ParseProductAllRules);

} // namespace

BENCHMARK_MAIN();
