#pragma once

#include "foundation/database/database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace rs {

// The shared queries of the data module.
enum class ViewName {
    AdqQuery,
    AdqAliTbCat,
    AdqAliTbPro,
    AdqAliPro,
    AdqTbPro,
    AdqSaleAli,
    AdqAliVal,
    AdqTbVal,
    AdqAliTbVal,
    AdqAliValSim,
    AdqTbValSim,
};

QString viewNameText(ViewName name);

// A query whose rows are read in full when it opens (a static result), with a current row, shown through the
// table-model interface. Its parameters are bound to the "?" marks of its statement in order. The key column
// ("mid" where the view has one, else "ID") identifies rows for positioning.
//
// Display texts: a column isKey shows "是" / "否", a column InputType "单选" (1), "多选" (2) or "输入" (any other
// number), NULL shows nothing. Qt::EditRole gives the stored value.
class QueryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    QueryModel(ViewName name, QString statement, QString keyColumn, QVariantList parameters, QObject *parent = nullptr);

    ViewName name() const { return m_name; }
    void setDatabase(Database *db) { m_db = db; }

    // Replaces the statement and its parameters; takes effect at the next open.
    void setStatement(const QString &statement, const QVariantList &parameters = {});
    const QString &statement() const { return m_statement; }
    void setParameter(const QVariant &value, int index = 0);
    QVariant parameter(int index = 0) const { return m_parameters.value(index); }
    const QVariantList &parameters() const { return m_parameters; }
    const QString &keyColumn() const { return m_keyColumn; }

    bool isOpen() const { return m_open; }
    // Runs the statement and reads every row. With a key the row holding it becomes current (the first row when
    // none does); without one the first row. currentRowChanged follows in every case. On failure the view is
    // closed.
    Result<void> open(std::optional<qint64> key = std::nullopt);
    void close();

    int currentRow() const { return m_current; } // -1: closed or no rows
    bool setCurrentRow(int row);
    // The current row's key; 0 when the view is closed or has no rows.
    qint64 currentId() const;
    // Makes the row holding the key current; false (and no move) when no row holds it.
    bool locate(qint64 key);
    int rowOfKey(qint64 key) const;

    QStringList columnNames() const { return m_columns; }
    int columnOf(QStringView name) const; // without regard to case; -1 when missing
    QVariant value(int row, int column) const;
    QVariant value(int row, QStringView column) const { return value(row, columnOf(column)); }
    QVariant currentValue(QStringView column) const { return value(m_current, column); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The current row moved, or the view was opened or re-run (row -1 when it has no rows).
    void currentRowChanged(int row);

private:
    QString displayText(int column, const QVariant &value) const;

    ViewName m_name;
    Database *m_db = nullptr;
    QString m_statement;
    QString m_keyColumn;
    QVariantList m_parameters;
    bool m_open = false;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_current = -1;
    int m_keyIndex = -1;
};

} // namespace rs
