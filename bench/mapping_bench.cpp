/*
 * Measures two parts of the mapping layer on a fresh database. The first stores category rows in
 * transactions of 100. The second converts a product's attribute table against stored categories,
 * attributes and values, with a category mapping between the two sites. BenchDb creates, opens and
 * prepares the tables, and the must helpers stop the program on any failed set-up step.
 */
#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "mapping/attributeconversion.h"
#include "mapping/catalogstore.h"
#include "mapping/categoryquestion.h"
#include "mapping/mappingstore.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The set-up of a measurement must succeed: a benchmark over half-filled tables measures nothing.
template <typename T> T must(rs::Result<T> result)
{
    if (!result)
        qFatal("%s", qPrintable(result.error()));
    // The contained value is returned only after the error check has passed.
    return std::move(result).value();
}

void must(const rs::Result<void> &result)
{
    if (!result)
        qFatal("%s", qPrintable(result.error()));
}

struct BenchDb
{
    BenchDb()
    {
        path = dir.filePath(u"DB.MDB"_s);
        must(rs::CreateDatabase(path));
        must(db.open(path));
        must(rs::EnsureTables(db));
    }
    QTemporaryDir dir;
    QString path;
    rs::Database db;
};

// Category rows stored per second, the way a download stores one list: in one transaction.
void BM_StoreCategories(benchmark::State &state)
{
    BenchDb bench;
    // cid carries on across iterations, so each iteration stores new ids: 1..100, then 101..200.
    // The parent is cid/10, so 57 gets parent 5, and rows with even i get true.
    qint64 cid = 1;
    for (auto _ : state) {
        rs::Transaction transaction(bench.db);
        for (int i = 0; i < 100; ++i, ++cid)
            must(rs::StoreCategory(bench.db, rs::Site::Taobao, cid, cid / 10, 2, i % 2 == 0, u"类目名称"_s));
        must(transaction.commit());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StoreCategories);

class NoQuestion final : public rs::CategoryQuestion
{
public:
    // Every question gets a default answer, so a conversion never waits for a user.
    rs::CategoryAnswer AskCategory(const QString &, const QString &) override { return {}; }
};

// One conversion of a product with 20 attribute rows, each with a pair and two values.
void BM_ConvertAttributes(benchmark::State &state)
{
    BenchDb bench;
    rs::Database &db = bench.db;
    const qint64 aliCat = must(rs::StoreCategory(db, rs::Site::Alibaba, 1001, 0, 1, true, u"连衣裙"_s));
    const qint64 tbCat = must(rs::StoreCategory(db, rs::Site::Taobao, 5001, 0, 1, true, u"连衣裙"_s));
    QString page;
    // Each of the 20 attributes gets 5 values per site, with ids a*100+v and a*1000+v (e.g. 305
    // and 3005). The rs::Site::Taobao attributes with a of 4, 8, 12, 16 or 20 get true. Each page
    // row lists only the first two values.
    for (int a = 1; a <= 20; ++a) {
        const QString name = u"属性%1"_s.arg(a);
        const qint64 ali = must(rs::StoreAttribute(db, rs::Site::Alibaba, aliCat, a, name, false, 1, 0, 0));
        const qint64 tb = must(rs::StoreAttribute(db, rs::Site::Taobao, tbCat, 100 + a, name, a % 4 == 0, 1, 0, 0));
        for (int v = 1; v <= 5; ++v) {
            const QString value = u"值%1_%2"_s.arg(a).arg(v);
            must(rs::StoreAttributeValue(db, rs::Site::Alibaba, ali, a * 100 + v, value));
            must(rs::StoreAttributeValue(db, rs::Site::Taobao, tb, a * 1000 + v, value));
        }
        page += u"<tr><td class=\"de-td1\">%1</td><td>值%2_1、值%2_2</td></tr>\r\n"_s.arg(name).arg(a);
    }
    // The mapping uses category ids 1001 and 5001 as given to StoreCategory, not the returned row
    // ids.
    must(rs::MappingStore(db).AddCategoryMapping(1001, 5001));
    NoQuestion question;
    rs::AttributeConversion conversion({bench.path, true}, question);
    rs::ProductRecord record;
    // One record is reused across iterations, and convert writes into it.
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversion.convert(db, page, u"1001"_s, u"标题"_s, record));
        benchmark::DoNotOptimize(record.PropertyText);
    }
}
BENCHMARK(BM_ConvertAttributes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
