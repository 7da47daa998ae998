/*
 * Keeps the export record in table ExportedProducts and writes it out as CSV. Times are stored as
 * local-time text in TimeFormat, so the SQL max() and < comparisons in lastExports and clear order
 * them by time. OfferKey reduces any product link to its offer number, and insert stores that key
 * beside the link, which is what contains and lastExports look up. The two record-and-remove
 * methods open a Transaction, insert entries and delete product-list rows through it, and commit
 * only when every step succeeded.
 */
#include "listing/exportrecord.h"

#include "listing/productstore.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Stored as local time in this form, so that texts compare in time order and a date's start is its own text.
const QString TimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

QString storedTime(const QDateTime &at)
{
    return at.toLocalTime().toString(TimeFormat);
}

QDateTime readTime(const QString &text)
{
    return QDateTime::fromString(text, TimeFormat);
}

// Quotes one CSV field: a leading =, +, - or @ gets an apostrophe, inner quotes are doubled and
// the whole is wrapped in quotes, so a="b" becomes "a=""b""" and -5 becomes "'-5".
QString csvField(const QString &value)
{
    QString text = value;
    if (!text.isEmpty() &&
        (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' || text.front() == u'@'))
        text.prepend(u'\'');
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

} // namespace

QByteArray ExportRecordCsv(const QList<ExportedProduct> &entries)
{
    QString text = u"产品编号,产品链接,保存文件,导出时间\r\n"_s;
    for (const ExportedProduct &entry : entries) {
        text += csvField(entry.offerId) + u',' + csvField(entry.link) + u',' + csvField(entry.saveFile) + u',' +
                csvField(entry.exportedAt.toString(TimeFormat)) + u"\r\n"_s;
    }
    // EF BB BF is the UTF-8 byte-order mark, which lets a spreadsheet read the Chinese header as
    // UTF-8.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString OfferKey(QStringView link)
{
    QStringView rest = link.trimmed();
    if (const qsizetype query = rest.indexOf(u'?'); query >= 0)
        rest = rest.left(query);
    if (const qsizetype fragment = rest.indexOf(u'#'); fragment >= 0)
        rest = rest.left(fragment);
    // lastIndexOf gives -1 when there is no slash, so mid(0) takes the whole link. From the
    // segment's end, end skips back past non-digits and start past the digits before them: for
    // "…/offer/123.html?x=1" the query is cut, the segment is "123.html", end stops after 3 and
    // start at 0, giving "123".
    const QStringView segment = rest.mid(rest.lastIndexOf(u'/') + 1);
    qsizetype end = segment.size();
    while (end > 0 && !segment.at(end - 1).isDigit())
        --end;
    qsizetype start = end;
    while (start > 0 && segment.at(start - 1).isDigit())
        --start;
    if (start == end)
        return link.trimmed().toString();
    // Only ASCII digits name an offer; other digits make the link its own key.
    for (qsizetype i = start; i < end; ++i) {
        if (segment.at(i) < u'0' || segment.at(i) > u'9')
            return link.trimmed().toString();
    }
    return segment.mid(start, end - start).toString();
}

Result<void> ExportRecord::insert(const QString &link, const QString &saveFile, const QDateTime &at)
{
    return m_db.exec(u"INSERT INTO ExportedProducts(OfferId, Link, SaveFile, ExportedAt) VALUES(?, ?, ?, ?)"_s,
                     {OfferKey(link), link, saveFile, storedTime(at)});
}

Result<void> ExportRecord::recordAndRemove(qint64 rowId, const QString &saveFile, const QDateTime &at)
{
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(transaction.error());
    // The link is read inside the transaction, so the entry recorded and the row removed belong to
    // the same product.
    Statement row = m_db.prepare(u"SELECT 宝贝链接 FROM baby WHERE ID = ?"_s);
    row.bind(1, rowId);
    if (!row.next())
        return row.ok() ? Result<void>() : fail(row.error());
    const QString link = row.text(0);
    row.reset();
    if (const Result<void> recorded = insert(link, saveFile, at); !recorded)
        return recorded;
    if (const Result<void> removed = ProductStore(m_db).RemoveProduct(rowId); !removed)
        return removed;
    return transaction.commit();
}

Result<int> ExportRecord::recordAndRemoveListed(const QString &link, const QString &saveFile, const QDateTime &at)
{
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(transaction.error());
    if (const Result<void> removed =
            m_db.exec(u"DELETE FROM baby WHERE FileName = ? AND 宝贝链接 = ?"_s, {SaveFileBase(saveFile), link});
        !removed)
        return fail(removed.error());
    // changes() counts the rows the DELETE just removed, and one export entry is written per
    // removed row, so duplicate listed rows each leave an entry.
    const int listed = static_cast<int>(m_db.changes());
    for (int i = 0; i < listed; ++i) {
        if (const Result<void> recorded = insert(link, saveFile, at); !recorded)
            return fail(recorded.error());
    }
    if (const Result<void> committed = transaction.commit(); !committed)
        return fail(committed.error());
    return listed;
}

Result<bool> ExportRecord::contains(const QString &offerKey)
{
    Statement found = m_db.prepare(u"SELECT 1 FROM ExportedProducts WHERE OfferId = ? LIMIT 1"_s);
    found.bind(1, offerKey);
    const bool exported = found.next();
    if (!found.ok())
        return fail(found.error());
    return exported;
}

Result<QHash<QString, QDateTime>> ExportRecord::lastExports(const QList<QString> &offerKeys)
{
    QHash<QString, QDateTime> last;
    Statement latest = m_db.prepare(u"SELECT max(ExportedAt) FROM ExportedProducts WHERE OfferId = ?"_s);
    for (const QString &key : offerKeys) {
        // A key given twice is looked up only once.
        if (last.contains(key))
            continue;
        latest.clear();
        latest.bind(1, key);
        // max() over no matching rows still yields one row holding NULL, which leaves that key out
        // of the hash.
        if (latest.next() && !latest.isNull(0))
            last.insert(key, readTime(latest.text(0)));
        if (!latest.ok())
            return fail(latest.error());
    }
    return last;
}

Result<QList<ExportedProduct>> ExportRecord::entries()
{
    QList<ExportedProduct> all;
    Statement rows =
        m_db.prepare(u"SELECT OfferId, Link, SaveFile, ExportedAt FROM ExportedProducts ORDER BY ExportedAt, ID"_s);
    while (rows.next())
        all.append({rows.text(0), rows.text(1), rows.text(2), readTime(rows.text(3))});
    if (!rows.ok())
        return fail(rows.error());
    return all;
}

Result<qint64> ExportRecord::clear(std::optional<QDate> before)
{
    // ExportedAt is compared as text against the start of that day in TimeFormat; this matches
    // time order because the stored form is fixed-width with the largest unit first.
    const Result<void> cleared = before ? m_db.exec(u"DELETE FROM ExportedProducts WHERE ExportedAt < ?"_s,
                                                    {before->startOfDay().toString(TimeFormat)})
                                        : m_db.exec(u"DELETE FROM ExportedProducts"_s);
    if (!cleared)
        return fail(cleared.error());
    return m_db.changes();
}

} // namespace rs
