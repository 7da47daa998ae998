#pragma once

#include "foundation/database/database.h"
#include "foundation/database/querymodel.h"
#include "foundation/database/schema.h"

#include <QObject>

#include <array>
#include <memory>

namespace rs {

// What the start-up of the database gives: which step failed, with the message prefix the start-up shows in
// front of the engine's text.
struct DatabaseStartup final
{
    enum class Step { None, Create, Open, Tables };
    Step failedStep = Step::None;
    QString error;

    bool ok() const { return failedStep == Step::None; }
    // "创建数据库失败，错误信息：", "打开数据库失败，错误信息：" or "创建数据表格失败，错误信息："; empty on success.
    QString prefix() const;
};

// The GUI thread's database: its connection (also used for every statement the GUI thread runs outside the
// views) and the shared views with their master/detail chaining. Lives on the GUI thread; worker threads open
// connections of their own to path() (threadConnection()).
//
// Chaining: when the current row of a master moves (or the master is opened or re-run), each of its details
// takes the master's column as its parameter and is re-run, in this order, unless chaining is off:
//   AdqAliTbCat -> AdqAliTbPro := mid, AdqAliPro := acid, AdqTbPro := tcid, AdqSaleAli := mid
//   AdqAliTbPro -> AdqAliTbVal := mid, AdqAliVal := mid, AdqTbVal := mid
//   AdqAliPro   -> AdqAliValSim := id
//   AdqTbPro    -> AdqTbValSim := id
// A detail whose master has no current row gets the empty text and so shows no rows.
class DataModule final : public QObject
{
    Q_OBJECT

public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    // folder + DB.MDB
    static QString databasePath(const QString &folder);

    Result<void> CreateDatabase(const QString &path);
    Result<void> OpenDatabase(const QString &path);
    Result<void> CloseDatabase();
    Result<void> EnsureTables(const QStringList &names = RequiredTables());
    TableCheck TableExists(const QString &name);
    ScratchSelection SelectionToScratch(const QStringList &selectedKeys, const QString &keyColumn);
    // The keys of the given rows of a view (in the given order) with the view's key column.
    ScratchSelection SelectionToScratch(const QueryModel &view, const QList<int> &selectedRows);

    // Creates the file when it is missing, opens it and makes the missing tables; stops at the first failure.
    DatabaseStartup startUp(const QString &path);

    Database &db() { return m_db; }
    QString path() const { return m_db.path(); }

    QueryModel &view(ViewName name) { return *m_views.at(static_cast<size_t>(name)); }

    // Opens every view except AdqQuery once with chaining off, none positioned, then turns chaining on. The
    // details keep their initial parameters until a master's current row first moves. Returns the first failure
    // (the other views are still opened).
    Result<void> openViews();

    Result<void> ReopenView(QueryModel &view, qint64 rowId, bool position);
    Result<void> RequeryView(QueryModel &view, qint64 rowId);
    qint64 CurrentViewId(const QueryModel &view) const;

    bool chainingOff() const { return m_chainingOff; }
    void setChainingOff(bool off) { m_chainingOff = off; }

Q_SIGNALS:
    // A detail view failed to re-run while following its master.
    void viewFailed(rs::ViewName view, const QString &error);

private:
    void follow(ViewName master);

    Database m_db;
    std::array<std::unique_ptr<QueryModel>, 11> m_views;
    bool m_chainingOff = false;
};

} // namespace rs
