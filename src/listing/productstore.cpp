/*
 * Stores, counts, claims and cleans product rows of the baby table through the Database connection
 * a ProductStore holds. Rows belong to a save file through FileName, which is the file's name
 * without directory and last suffix. IsDL marks a row as pending at 0 or claimed at -1, set by
 * ClaimPending and reset by ReleaseClaims. Keyword filters are appended as bound conditions on the
 * title column, and the list view is read in pages keyed by ID.
 */
#include "listing/productstore.h"

#include "foundation/text/keywordfilter.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString InsertFailed = u"添加产品列表失败: "_s;

// Claims run one at a time in the whole process.
std::mutex &claimTurn()
{
    // A function-local static is built once, thread-safely, so every ProductStore shares this one
    // mutex.
    static std::mutex turn;
    return turn;
}

// Adds nothing for an empty keyword or an empty filter; otherwise it appends the filter's SQL
// after joiner and its values in order, keeping placeholders and values aligned.
void appendFilter(QString &sql, QVariantList &values, const QString &keyword, const QString &joiner)
{
    if (keyword.isEmpty())
        return;
    const SqlCondition filter = KeywordFilterSql(keyword, u"宝贝名称");
    if (filter.isEmpty())
        return;
    sql += joiner + filter.sql;
    for (const QString &value : filter.values)
        values.append(value);
}

// The list view's statement without its ORDER BY, to be read as a sub-query.
QString listViewRows(const ListViewQuery &query)
{
    // Only a trailing " ORDER BY ID" is removed, matched case-insensitively, because the outer
    // queries add their own order and limit.
    QString rows = query.statement;
    const QString order = u" ORDER BY ID"_s;
    if (rows.endsWith(order, Qt::CaseInsensitive))
        rows.chop(order.size());
    return rows;
}

// Binds the values 1-based and stops binding once the statement has failed; the caller checks the
// statement afterwards.
Statement run(Database &db, const QString &sql, const QVariantList &values)
{
    Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size() && statement.ok(); ++i)
        statement.bind(i + 1, values.at(i));
    return statement;
}

} // namespace

QString SaveFileBase(const QString &saveFile)
{
    // For example, "out/list.v2.txt" gives "list.v2".
    return QFileInfo(saveFile).completeBaseName();
}

// Drops backticks and doubles apostrophes and double quotes, so a'b`"c becomes a''b""c.
QString storedTitle(QStringView title)
{
    QString result;
    result.reserve(title.size() + 8);
    for (const QChar c : title) {
        if (c == u'`')
            continue;
        result += c;
        if (c == u'\'' || c == u'"')
            result += c;
    }
    return result;
}

QString pendingTitle()
{
    return u"待定"_s;
}

// The FileName value comes first and the keyword values follow, in placeholder order; ORDER BY ID
// goes last so listViewRows can strip it.
ListViewQuery listViewQuery(const QString &saveFile, const QString &keyword)
{
    ListViewQuery query;
    query.statement = u"SELECT ID, 宝贝名称, iif(宝贝链接 IS NULL, '', CAST(宝贝链接 AS TEXT)) AS 宝贝链接1, IsDL "
                      u"FROM baby WHERE FileName = ?"_s;
    query.values.append(SaveFileBase(saveFile));
    appendFilter(query.statement, query.values, keyword, u" AND "_s);
    query.statement += u" ORDER BY ID"_s;
    return query;
}

Result<qint64> ProductStore::InsertProduct(QStringView title, QStringView link, const QString &saveFile)
{
    return insertPage({StoredProduct{title.toString(), link.toString()}}, saveFile);
}

Result<qint64> ProductStore::InsertProducts(QStringView title, const QStringList &links, const QString &saveFile)
{
    QList<StoredProduct> products;
    products.reserve(links.size());
    for (const QString &link : links)
        products.append({title.toString(), link});
    return insertPage(products, saveFile);
}

// Inserts every row in one transaction and returns the last row's ID, or 0 for an empty list. A
// failing row returns its error at once, before the commit.
Result<qint64> ProductStore::insertPage(const QList<StoredProduct> &products, const QString &saveFile)
{
    qint64 lastId = 0;
    const QString base = SaveFileBase(saveFile);
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(InsertFailed + transaction.error());
    for (const StoredProduct &product : products) {
        Statement insert = m_db.prepare(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName) VALUES(?, ?, ?)"_s);
        insert.bind(1, storedTitle(product.title)).bind(2, product.link).bind(3, base);
        if (!insert.exec())
            return fail(InsertFailed + insert.error());
        lastId = m_db.lastInsertId();
    }
    if (const Result<void> committed = transaction.commit(); !committed)
        return fail(InsertFailed + committed.error());
    return lastId;
}

// ?1 binds the one value to both uses, and IS NOT also matches rows whose name or claim is NULL.
Result<void> ProductStore::RelabelAll(const QString &saveFile, bool resetClaims)
{
    // Rows that already carry the name (and no claim) are left untouched rather than written again.
    return m_db.exec(resetClaims
                         ? u"UPDATE baby SET IsDL = 0, FileName = ?1 WHERE FileName IS NOT ?1 OR IsDL IS NOT 0"_s
                         : u"UPDATE baby SET FileName = ?1 WHERE FileName IS NOT ?1"_s,
                     {SaveFileBase(saveFile)});
}

Result<qint64> ProductStore::CountProducts(const QString &saveFile, const QString &keyword)
{
    QString sql = u"SELECT count(*) FROM baby WHERE FileName = ?"_s;
    QVariantList values{SaveFileBase(saveFile)};
    appendFilter(sql, values, keyword, u" AND "_s);
    Statement count = run(m_db, sql, values);
    if (!count.next())
        return fail(count.error());
    return count.integer(0);
}

qint64 ProductStore::countAll(Result<void> *result)
{
    return m_db.scalar(u"SELECT count(*) FROM baby"_s, {}, result).toLongLong();
}

ClaimOutcome ProductStore::ClaimNext(const QString &saveFile, const QString &keyword)
{
    QList<ClaimOutcome> claimed;
    if (const Result<void> done = ClaimPending(saveFile, keyword, 1, claimed); !done)
        return {ClaimOutcome::Status::Failed, 0, {}, {}, done.error()};
    // When nothing was pending, a default ClaimOutcome is returned.
    return claimed.isEmpty() ? ClaimOutcome{} : claimed.constFirst();
}

// Picks up to limit pending rows (a limit below 1 becomes 1) and marks them -1 in a single UPDATE
// ... RETURNING statement, while claimTurn lets only one claim run at a time in the process. For
// example, limit 3 with pending IDs 5, 8, 9 and 12 claims 5, 8 and 9.
Result<void> ProductStore::ClaimPending(const QString &saveFile, const QString &keyword, int limit,
                                        QList<ClaimOutcome> &claimed)
{
    claimed.clear();
    QString pick = u"SELECT ID FROM baby WHERE FileName = ? AND IsDL = 0"_s;
    QVariantList values{SaveFileBase(saveFile)};
    appendFilter(pick, values, keyword, u" AND "_s);
    pick += u" ORDER BY ID LIMIT ?"_s;
    values.append(qint64(std::max(1, limit)));
    const QString sql = u"UPDATE baby SET IsDL = -1 WHERE ID IN ("_s + pick + u") RETURNING ID, 宝贝链接, 宝贝名称"_s;

    std::lock_guard turn(claimTurn());
    Statement claim = run(m_db, sql, values);
    while (claim.next()) {
        ClaimOutcome outcome;
        outcome.status = ClaimOutcome::Status::Claimed;
        outcome.id = claim.integer(0);
        outcome.link = claim.text(1);
        outcome.title = claim.text(2);
        claimed.append(std::move(outcome));
    }
    if (!claim.ok()) {
        // A failed statement changes nothing, so nothing of it counts as claimed.
        claimed.clear();
        return fail(claim.error());
    }
    // RETURNING gives the rows in the order the engine changed them.
    std::sort(claimed.begin(), claimed.end(), [](const ClaimOutcome &a, const ClaimOutcome &b) { return a.id < b.id; });
    return {};
}

Result<void> ProductStore::RemoveProduct(qint64 id)
{
    return m_db.exec(u"DELETE FROM baby WHERE ID = ?"_s, {id});
}

Result<void> ProductStore::ReleaseClaims()
{
    return m_db.exec(u"UPDATE baby SET IsDL = 0 WHERE IsDL = -1"_s);
}

bool ProductStore::HasDuplicateLinks()
{
    Result<void> result;
    const QVariant any =
        m_db.scalar(u"SELECT 1 FROM baby GROUP BY 宝贝链接 HAVING count(*) > 1 LIMIT 1"_s, {}, &result);
    // Gives false both when no link repeats and when the query fails.
    return result.ok() && any.isValid();
}

// Keeps the lowest-ID row of each distinct title or link and deletes the rest. The two steps add
// min(ID) for single and repeated groups, so together they cover every group; for example, IDs 4,
// 9 and 11 sharing a link leave only 4.
Result<void> ProductStore::RemoveDuplicates(DuplicateKey key)
{
    const QString column = key == DuplicateKey::Title ? u"宝贝名称"_s : u"宝贝链接"_s;
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(transaction.error());
    const QStringList steps{
        u"DROP TABLE IF EXISTS BabyDataID"_s,
        u"CREATE TABLE BabyDataID AS SELECT min(ID) AS ID FROM baby GROUP BY %1 HAVING count(*) = 1"_s.arg(column),
        u"INSERT INTO BabyDataID(ID) SELECT min(ID) AS ID FROM baby GROUP BY %1 HAVING count(*) > 1"_s.arg(column),
        u"DELETE FROM baby WHERE ID NOT IN (SELECT ID FROM BabyDataID)"_s,
        u"DROP TABLE BabyDataID"_s,
    };
    for (const QString &step : steps) {
        if (const Result<void> result = m_db.exec(step); !result)
            return result;
    }
    return transaction.commit();
}

// Reads the rows whose IDs are in the DataID table, one line each ending in CRLF, with title and
// link joined by " | ".
Result<QString> ProductStore::SelectionText(SelectionColumns columns)
{
    static const QString selected = u" FROM baby WHERE ID IN (SELECT ID FROM DataID) ORDER BY ID"_s;
    QString sql;
    switch (columns) {
    case SelectionColumns::Titles:
        sql = u"SELECT 宝贝名称"_s + selected;
        break;
    case SelectionColumns::Links:
        sql = u"SELECT 宝贝链接"_s + selected;
        break;
    case SelectionColumns::TitlesAndLinks:
        sql = u"SELECT 宝贝名称, 宝贝链接"_s + selected;
        break;
    }
    Statement rows = m_db.prepare(sql);
    QString text;
    while (rows.next()) {
        text += rows.text(0);
        if (columns == SelectionColumns::TitlesAndLinks)
            text += u" | "_s + rows.text(1);
        text += u"\r\n"_s;
    }
    if (!rows.ok())
        return fail(rows.error());
    return text;
}

Result<void> ProductStore::DeleteSelection()
{
    return m_db.exec(u"DELETE FROM baby WHERE ID IN (SELECT ID FROM DataID)"_s);
}

Result<void> ProductStore::ClearAll()
{
    return m_db.exec(u"DELETE FROM baby"_s);
}

Result<void> ProductStore::ClearImages()
{
    return m_db.exec(u"DELETE FROM images"_s);
}

// Reads at most limit rows with an ID above afterId, so passing the last ID read fetches the next
// page. The list query's values are bound first, then afterId and limit.
Result<QList<ListedProduct>> ProductStore::readListView(const ListViewQuery &query, qint64 afterId, int limit)
{
    Statement statement =
        m_db.prepare(u"SELECT * FROM ("_s + listViewRows(query) + u") WHERE ID > ? ORDER BY ID LIMIT ?"_s);
    int index = 1;
    for (const QVariant &value : query.values)
        statement.bind(index++, value);
    statement.bind(index++, afterId);
    statement.bind(index, limit);
    QList<ListedProduct> rows;
    while (statement.next())
        rows.append({statement.integer(0), statement.text(1), statement.text(2), statement.yes(3)});
    if (!statement.ok())
        return fail(statement.error());
    return rows;
}

qint64 ProductStore::countListView(const ListViewQuery &query)
{
    Statement statement = m_db.prepare(u"SELECT COUNT(*) FROM ("_s + listViewRows(query) + u")"_s);
    int index = 1;
    for (const QVariant &value : query.values)
        statement.bind(index++, value);
    // -1 stands for a count that returned no row.
    if (!statement.next())
        return -1;
    return statement.integer(0);
}

} // namespace rs
