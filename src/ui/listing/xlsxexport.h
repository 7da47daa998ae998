#pragma once

#include "foundation/text/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rs {

// An Office Open XML workbook (.xlsx) of one sheet holding the table: the header in bold, every cell a text cell
// with the text number format, so that "007" keeps its zero and "=1+1" is never computed, and the columns widened
// to their texts. Fails when the workbook could not be written.
Result<QByteArray> xlsxWorkbook(const QStringList &header, const QList<QStringList> &rows);

} // namespace rs
