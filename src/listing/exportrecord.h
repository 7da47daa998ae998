#pragma once

#include "foundation/database/database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace rs {

// The number that names an offer whatever form its link takes (…/offer/123.html, …/buyer/offerdetail/123.html,
// a shop's …/offerdetail/sale/…-123.html, with or without a query): the last run of digits of the link's last path
// segment. A link without one is its own key, so it still matches itself.
QString OfferKey(QStringView link);

// One product of the export record.
struct ExportedProduct final
{
    QString offerId;
    QString link;
    QString saveFile;
    QDateTime exportedAt;
};

// The entries as a CSV file for a spreadsheet: UTF-8 with a byte-order mark, CR LF lines, a header line
// ("产品编号,产品链接,保存文件,导出时间"), every field quoted with its quotes doubled; a field that a spreadsheet would
// run as a formula (starting with =, +, -, @) gets a leading apostrophe, since links come from web pages.
QByteArray ExportRecordCsv(const QList<ExportedProduct> &entries);

// The record of exported products (table ExportedProducts): every product whose row reached a save file, by offer
// key, with its link, the save file and the time. A product exported again gets another entry. Works on the
// caller's connection; every value is bound as a parameter.
class ExportRecord final
{
public:
    explicit ExportRecord(Database &db) : m_db(db) {}

    // Records the product of list row rowId as written to saveFile at `at`, and removes the row from the product
    // list, in one transaction (or within the caller's). A row that is gone already changes nothing.
    Result<void> recordAndRemove(qint64 rowId, const QString &saveFile, const QDateTime &at);
    // The same for the listed rows of the save file that carry this link (a row found in the save file while its
    // product is still listed). The number of rows recorded.
    Result<int> recordAndRemoveListed(const QString &link, const QString &saveFile, const QDateTime &at);

    // Whether a product of that offer key was ever exported.
    Result<bool> contains(const QString &offerKey);
    // The last export of each of these offer keys that has one.
    Result<QHash<QString, QDateTime>> lastExports(const QList<QString> &offerKeys);
    // Every entry, oldest first.
    Result<QList<ExportedProduct>> entries();
    // Forgets every entry, or those exported before the start of `before`. The number forgotten.
    Result<qint64> clear(std::optional<QDate> before = std::nullopt);

private:
    Result<void> insert(const QString &link, const QString &saveFile, const QDateTime &at);

    Database &m_db;
};

} // namespace rs
