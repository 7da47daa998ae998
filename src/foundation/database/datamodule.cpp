/*
 * Builds the GUI thread's eleven query views over one shared connection and chains them as masters
 * and details. Helper functions produce the SQL texts, including leaf category paths built by
 * joining a category table to itself up to three levels deep. The constructor stores each view in
 * the slot indexed by its ViewName and connects each master's current-row signal to follow().
 * follow() walks links() in order, giving each detail the master's column value as its parameter
 * and re-running it. startUp() runs create, open and table creation in that order, and openViews()
 * opens every view with chaining suspended.
 */
#include "foundation/database/datamodule.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Leaf categories of one catalogue with their path from the top ("a>>b>>c") and their site id, for leaves up to
// three levels below a top-level category. Parents are found by their site id (pID = parent's cID); a top-level
// category has pID 0. Deeper leaves are not listed, so a correspondence to one shows no path.
QString leafPaths(const QString &table)
{
    const QString t = table;
    // Each UNION branch handles one depth. For example, a top category "A" (cID 5, pID 0), its
    // child "B" (cID 9, pID 5) and a leaf "C" (pID 9, isLower -1) match only the third branch,
    // giving "A>>B>>C". The value -1 is the yes value of yes/no columns.
    return u"SELECT c.ID AS ID, c.cName AS path, c.cID AS cID FROM %1 c "
           u"WHERE c.isLower = -1 AND c.pID = 0 "
           u"UNION ALL "
           u"SELECT c.ID, p1.cName || '>>' || c.cName, c.cID FROM %1 c "
           u"JOIN %1 p1 ON c.pID = p1.cID "
           u"WHERE c.isLower = -1 AND p1.pID = 0 "
           u"UNION ALL "
           u"SELECT c.ID, p2.cName || '>>' || p1.cName || '>>' || c.cName, c.cID FROM %1 c "
           u"JOIN %1 p1 ON c.pID = p1.cID JOIN %1 p2 ON p1.pID = p2.cID "
           u"WHERE c.isLower = -1 AND p2.pID = 0 "
           u"UNION ALL "
           u"SELECT c.ID, p3.cName || '>>' || p2.cName || '>>' || p1.cName || '>>' || c.cName, c.cID FROM %1 c "
           u"JOIN %1 p1 ON c.pID = p1.cID JOIN %1 p2 ON p1.pID = p2.cID JOIN %1 p3 ON p2.pID = p3.cID "
           u"WHERE c.isLower = -1 AND p3.pID = 0"_s.arg(t);
}

QString aliTbCatStatement()
{
    // The LEFT JOINs keep a correspondence whose category is not a listed leaf; its path and site
    // id then come out NULL.
    return u"SELECT m.ID AS mid, m.acID AS acid, m.tcID AS tcid, a.cID AS alicid, a.path AS alicName, "
           u"t.path AS tbcName, t.cID AS tbcid "
           u"FROM AliTbCat m LEFT JOIN (%1) a ON a.ID = m.acID LEFT JOIN (%2) t ON t.ID = m.tcID "
           u"ORDER BY m.ID"_s.arg(leafPaths(u"AliCat"_s), leafPaths(u"TbCat"_s));
}

// An attribute with its parent attribute ("pID|pName") and the parent value ("vID|vName") it appears under.
QString attributeStatement(const QString &proTable, const QString &valTable)
{
    // For example, a parent attribute with pID 12 and pName "Color" gives fName "12|Color". A
    // missing parent gives the empty text rather than NULL.
    return u"SELECT p.*, "
           u"iif(f.ID IS NULL, '', CAST(f.pID AS TEXT) || '|' || f.pName) AS fName, "
           u"iif(v.ID IS NULL, '', CAST(v.vID AS TEXT) || '|' || v.vName) AS VName "
           u"FROM %1 p LEFT JOIN %1 f ON f.ID = p.fID LEFT JOIN %2 v ON v.ID = p.vID "
           u"WHERE p.cID = ? ORDER BY p.ID"_s.arg(proTable, valTable);
}

// The values of one side's attribute of an attribute correspondence.
QString correspondenceValues(const QString &valTable, const QString &attributeColumn)
{
    // The second argument picks which side's attribute column of AliTbPro (apID or tpID) the
    // values are reached through. The parameter is an AliTbPro row ID, which the master's mid
    // supplies.
    return u"SELECT v.ID AS mid, v.vID AS vid, v.vName AS vname "
           u"FROM %1 v JOIN AliTbPro m ON v.pID = m.%2 "
           u"WHERE m.ID = ? ORDER BY v.vID, v.ID"_s.arg(valTable, attributeColumn);
}

// One master/detail edge: column names the master's column whose current value becomes the
// detail's parameter.
struct Link
{
    ViewName master;
    ViewName detail;
    QString column;
};

const QList<Link> &links()
{
    // The order of this list is the order in which follow() re-runs a master's details.
    static const QList<Link> list{
        {ViewName::AdqAliTbCat, ViewName::AdqAliTbPro, u"mid"_s},
        {ViewName::AdqAliTbCat, ViewName::AdqAliPro, u"acid"_s},
        {ViewName::AdqAliTbCat, ViewName::AdqTbPro, u"tcid"_s},
        {ViewName::AdqAliTbCat, ViewName::AdqSaleAli, u"mid"_s},
        {ViewName::AdqAliTbPro, ViewName::AdqAliTbVal, u"mid"_s},
        {ViewName::AdqAliTbPro, ViewName::AdqAliVal, u"mid"_s},
        {ViewName::AdqAliTbPro, ViewName::AdqTbVal, u"mid"_s},
        {ViewName::AdqAliPro, ViewName::AdqAliValSim, u"id"_s},
        {ViewName::AdqTbPro, ViewName::AdqTbValSim, u"id"_s},
    };
    return list;
}

} // namespace

QString DatabaseStartup::prefix() const
{
    switch (failedStep) {
    case Step::None:
        return {};
    case Step::Create:
        return u"创建数据库失败，错误信息："_s;
    case Step::Open:
        return u"打开数据库失败，错误信息："_s;
    case Step::Tables:
        return u"创建数据表格失败，错误信息："_s;
    }
    return {};
}

DataModule::DataModule(QObject *parent) : QObject(parent)
{
    const QVariantList zero{QVariant(u"0"_s)};
    auto make = [this](ViewName name, QString statement, QString key, QVariantList parameters) {
        auto view = std::make_unique<QueryModel>(name, std::move(statement), std::move(key), std::move(parameters));
        view->setDatabase(&m_db);
        // std::array::at throws when a ViewName value falls outside the eleven slots.
        m_views.at(static_cast<size_t>(name)) = std::move(view);
    };
    // AdqQuery gets no statement text here and takes no part in chaining.
    make(ViewName::AdqQuery, QString(), u"ID"_s, {});
    make(ViewName::AdqAliTbCat, aliTbCatStatement(), u"mid"_s, {});
    make(ViewName::AdqAliTbPro,
         u"SELECT m.ID AS mid, m.apID AS apid, m.tpID AS tpid, m.atcID AS atcid, "
         u"a.pID AS alipid, a.pName AS alipname, t.pID AS tbpid, t.pName AS tbpname "
         u"FROM AliTbPro m LEFT JOIN AliPro a ON a.ID = m.apID LEFT JOIN TbPro t ON t.ID = m.tpID "
         u"WHERE m.atcID = ? ORDER BY m.ID"_s,
         u"mid"_s, zero);
    make(ViewName::AdqAliPro, attributeStatement(u"AliPro"_s, u"AliVal"_s), u"ID"_s, zero);
    make(ViewName::AdqTbPro, attributeStatement(u"TbPro"_s, u"TbVal"_s), u"ID"_s, zero);
    make(ViewName::AdqSaleAli, u"SELECT * FROM SaleAli WHERE atcID = ?"_s, u"ID"_s, zero);
    make(ViewName::AdqAliVal, correspondenceValues(u"AliVal"_s, u"apID"_s), u"mid"_s, zero);
    make(ViewName::AdqTbVal, correspondenceValues(u"TbVal"_s, u"tpID"_s), u"mid"_s, zero);
    make(ViewName::AdqAliTbVal,
         u"SELECT m.ID AS mid, m.avID AS avid, m.tvID AS tvid, m.atpID AS atpid, "
         u"a.vID AS alivid, a.vName AS alivname, t.vID AS tbvid, t.vName AS tbvname "
         u"FROM AliTbVal m LEFT JOIN AliVal a ON a.ID = m.avID LEFT JOIN TbVal t ON t.ID = m.tvID "
         u"WHERE m.atpID = ? ORDER BY m.ID"_s,
         u"mid"_s, zero);
    // Unlike the other details, this view starts with the parameter "20".
    make(ViewName::AdqAliValSim, u"SELECT * FROM AliVal WHERE pID = ? ORDER BY ID"_s, u"ID"_s, {QVariant(u"20"_s)});
    make(ViewName::AdqTbValSim, u"SELECT * FROM TbVal WHERE pID = ? ORDER BY ID"_s, u"ID"_s, zero);

    // One connection per master; follow() runs all its details in order.
    QList<ViewName> masters;
    // AdqAliTbCat appears in four links but must connect only once, or follow() would run its
    // details four times per move.
    for (const Link &link : links()) {
        if (!masters.contains(link.master))
            masters.append(link.master);
    }
    for (ViewName name : std::as_const(masters))
        connect(&view(name), &QueryModel::currentRowChanged, this, [this, name] { follow(name); });
}

DataModule::~DataModule()
{
    // The views read through the connection; they go first.
    for (auto &view : m_views)
        view.reset();
}

QString DataModule::databasePath(const QString &folder)
{
    return QDir(folder).filePath(DatabaseFileName.toString());
}

Result<void> DataModule::CreateDatabase(const QString &path)
{
    return rs::CreateDatabase(path);
}

Result<void> DataModule::OpenDatabase(const QString &path)
{
    // Views are closed before the connection switches files, so none is left open on the previous
    // file.
    for (auto &view : m_views)
        view->close();
    return m_db.open(path);
}

Result<void> DataModule::CloseDatabase()
{
    for (auto &view : m_views)
        view->close();
    return m_db.close();
}

Result<void> DataModule::EnsureTables(const QStringList &names)
{
    return rs::EnsureTables(m_db, names);
}

TableCheck DataModule::TableExists(const QString &name)
{
    return rs::TableExists(m_db, name);
}

ScratchSelection DataModule::SelectionToScratch(const QStringList &selectedKeys, const QString &keyColumn)
{
    return rs::SelectionToScratch(m_db, selectedKeys, keyColumn);
}

ScratchSelection DataModule::SelectionToScratch(const QueryModel &source, const QList<int> &selectedRows)
{
    QStringList keys;
    // Keys are read in the order of selectedRows, and duplicate rows give duplicate keys.
    const int column = source.columnOf(source.keyColumn());
    for (int row : selectedRows)
        keys.append(source.value(row, column).toString());
    return rs::SelectionToScratch(m_db, keys, source.keyColumn());
}

DatabaseStartup DataModule::startUp(const QString &path)
{
    using Step = DatabaseStartup::Step;
    // Only a missing file is created. A failure returns its step with the engine's text, and no
    // later step runs.
    if (!QFileInfo::exists(path)) {
        if (Result<void> created = CreateDatabase(path); !created.ok())
            return {Step::Create, created.error()};
    }
    if (Result<void> opened = OpenDatabase(path); !opened.ok())
        return {Step::Open, opened.error()};
    if (Result<void> tables = EnsureTables(); !tables.ok())
        return {Step::Tables, tables.error()};
    return {};
}

Result<void> DataModule::openViews()
{
    static const ViewName order[] = {
        ViewName::AdqSaleAli,  ViewName::AdqAliValSim, ViewName::AdqTbValSim, ViewName::AdqAliVal,
        ViewName::AdqTbVal,    ViewName::AdqAliTbVal,  ViewName::AdqAliPro,   ViewName::AdqTbPro,
        ViewName::AdqAliTbPro, ViewName::AdqAliTbCat,
    };
    // The previous setting is restored afterwards, so a caller that had turned chaining off keeps
    // it off. Details come first in the order, so opening the masters later cannot re-run a detail
    // that is not yet open.
    const bool wasOff = m_chainingOff;
    m_chainingOff = true;
    Result<void> first;
    for (ViewName name : order) {
        Result<void> result = view(name).open();
        // Only the first failure is kept, prefixed with the view's name, and the loop still opens
        // the rest.
        if (!result.ok() && first.ok())
            first = fail(u"%1: %2"_s.arg(viewNameText(name), result.error()));
    }
    m_chainingOff = wasOff;
    return first;
}

Result<void> DataModule::ReopenView(QueryModel &target, qint64 rowId, bool position)
{
    target.close();
    // With position false, rowId is ignored.
    return position ? target.open(rowId) : target.open();
}

Result<void> DataModule::RequeryView(QueryModel &target, qint64 rowId)
{
    return target.open(rowId);
}

qint64 DataModule::CurrentViewId(const QueryModel &target) const
{
    return target.currentId();
}

void DataModule::follow(ViewName masterName)
{
    // While chaining is off, a master's move leaves its details on their old parameters.
    if (m_chainingOff)
        return;
    const QueryModel &master = view(masterName);
    for (const Link &link : links()) {
        if (link.master != masterName)
            continue;
        QueryModel &detail = view(link.detail);
        // With no current row, or an invalid column value, the detail gets the empty text. For
        // example, an AdqAliTbCat row with mid 7 and acid 3 gives AdqAliTbPro and AdqSaleAli the
        // value 7 and AdqAliPro the value 3.
        const QVariant value = master.currentRow() >= 0 ? master.currentValue(link.column) : QVariant(u""_s);
        detail.setParameter(value.isValid() ? value : QVariant(u""_s));
        // A failing detail is reported through viewFailed, and the loop goes on with the remaining
        // details. A detail that is itself a master, such as AdqAliTbPro, chains on to its own
        // details when it re-runs.
        if (Result<void> result = detail.open(); !result.ok())
            Q_EMIT viewFailed(link.detail, result.error());
    }
}

} // namespace rs
