#pragma once

#include "foundation/text/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rs {

// The formats of "导出产品列表", in the order of the file dialog's type list.
enum class ExportFormat { Xls, Rtf, Htm, Csv, Txt, Xlsx };

// What the text formats (csv, txt) do with a cell that a spreadsheet would run as a formula (one that starts with
// "=", "+", "-" or "@"): write it as it is, or guard it with a leading apostrophe (and, in csv, quotes), which
// spreadsheets read as "this is text". The cells come from web pages, so the export dialog guards by default.
enum class FormulaCells { AsWritten, Guarded };

// The type list of the export dialog.
QStringList exportFilters();
// "xls", "rtf", "htm", "csv", "txt" or "xlsx".
QString exportExtension(ExportFormat format);
// The name with the format's extension appended, unless it ends with that extension already (compared without case).
QString withExportExtension(const QString &fileName, ExportFormat format);

// Writes a table (a header line and rows of the same width) in the format: Excel 2003 XML spreadsheet (xls), an
// RTF table, an HTML table, comma-separated text with quotes where needed (csv), tab-separated text (txt) or an
// Office Open XML workbook (xlsx); the text formats are UTF-8 with a byte-order mark so that spreadsheets recognise
// the Chinese. The file is replaced whole; the folder is created.
Result<void> writeTable(const QString &fileName, ExportFormat format, const QStringList &header,
                        const QList<QStringList> &rows, FormulaCells formulas);

// The width of the column's widest text, the header's or a row's, in narrow characters: a wide character (Chinese)
// counts two. The formats that can say how wide a column opens size their columns by it.
qsizetype columnTextWidth(const QStringList &header, const QList<QStringList> &rows, int column);

// The bytes of the table in the format, as writeTable writes them (empty when an xlsx workbook could not be made).
QByteArray formatTable(ExportFormat format, const QStringList &header, const QList<QStringList> &rows,
                       FormulaCells formulas = FormulaCells::AsWritten);

} // namespace rs
