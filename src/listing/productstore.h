#pragma once

#include "foundation/database/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace rs {

// The save file's name without folder and without its last extension: the label of the rows that belong to it.
QString SaveFileBase(const QString &saveFile);

// A title as the list keeps it: apostrophes and double quotes doubled, backquotes removed.
QString storedTitle(QStringView title);

// The title given to a product whose title is not known yet.
QString pendingTitle();

struct StoredProduct final
{
    QString title;
    QString link;
};

struct ClaimOutcome final
{
    enum class Status { Claimed = 0, NothingLeft = 1, Failed = 2 };
    Status status = Status::NothingLeft;
    qint64 id = 0;
    QString link;
    QString title;
    QString error;
};

enum class DuplicateKey { Title, Link };

enum class SelectionColumns { Titles = 0, Links = 1, TitlesAndLinks = 2 };

// The statement and values of the product list view: the rows of one save file, filtered by the keyword text, in
// ID order, with the columns ID, 宝贝名称, 宝贝链接1 (the link as text, empty when missing) and IsDL.
struct ListViewQuery final
{
    QString statement;
    QVariantList values;
};
ListViewQuery listViewQuery(const QString &saveFile, const QString &keyword);

// A row of the product list view.
struct ListedProduct final
{
    qint64 id = 0;
    QString title;
    QString link;
    bool claimed = false;
};

// Every operation on the product list table `baby`. A store works on one connection and so on one thread; each
// worker makes its own over its own connection. All values are bound as parameters.
class ProductStore final
{
public:
    explicit ProductStore(Database &db) : m_db(db) {}

    // The inserts give the ID of the last row stored (0 when there was nothing to store), or the failure after
    // "添加产品列表失败: ".
    Result<qint64> InsertProduct(QStringView title, QStringView link, const QString &saveFile);
    // One row per link, all with the same title.
    Result<qint64> InsertProducts(QStringView title, const QStringList &links, const QString &saveFile);
    // The products of one list page, all or none: a page that fails halfway leaves no rows behind, so storing it
    // again after a retry does not store its first products twice.
    Result<qint64> insertPage(const QList<StoredProduct> &products, const QString &saveFile);

    Result<void> RelabelAll(const QString &saveFile, bool resetClaims);
    // The rows of the save file that match the keyword.
    Result<qint64> CountProducts(const QString &saveFile, const QString &keyword);
    qint64 countAll(Result<void> *result = nullptr);

    // Claims the first pending row of the save file that matches the keyword. Claims are serialised across the
    // whole process, and the claim itself is one statement, so no two workers ever get the same row.
    ClaimOutcome ClaimNext(const QString &saveFile, const QString &keyword);
    // Claims up to `limit` of the first pending rows the same way, in one statement, and puts them into `claimed`
    // in ID order (none when nothing is left); the caller's list is reused, so that a run's claims allocate no
    // list of their own. On failure nothing is claimed and `claimed` is empty.
    Result<void> ClaimPending(const QString &saveFile, const QString &keyword, int limit, QList<ClaimOutcome> &claimed);
    Result<void> RemoveProduct(qint64 id);
    Result<void> ReleaseClaims();

    bool HasDuplicateLinks();
    // Of every group of rows with the same title (or link) the one with the smallest ID stays.
    Result<void> RemoveDuplicates(DuplicateKey key);

    // Lines of the rows listed in the scratch table DataID, each ended by CR LF ("title | link" for both).
    Result<QString> SelectionText(SelectionColumns columns);
    Result<void> DeleteSelection();
    Result<void> ClearAll();
    Result<void> ClearImages();

    // The rows of the list view after the row afterId, in ID order: at most `limit`, all that are left for -1.
    Result<QList<ListedProduct>> readListView(const ListViewQuery &query, qint64 afterId, int limit);
    // The rows of the whole list view; -1 on failure.
    qint64 countListView(const ListViewQuery &query);

private:
    Database &m_db;
};

} // namespace rs
