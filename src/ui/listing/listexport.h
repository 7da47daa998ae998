#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rs {

// The five formats of "导出产品列表", in the order of the file dialog's type list.
enum class ExportFormat { Xls, Rtf, Htm, Csv, Txt };

// The type list of the export dialog.
QStringList exportFilters();
// "xls", "rtf", "htm", "csv" or "txt".
QString exportExtension(ExportFormat format);
// The name with the format's extension appended, unless its last three characters are that extension already.
QString withExportExtension(const QString &fileName, ExportFormat format);

// Writes a table (a header line and rows of the same width) in the format: Excel 2003 XML spreadsheet (xls), an
// RTF table, an HTML table, comma-separated text with quotes where needed (csv) or tab-separated text (txt); the
// text formats are UTF-8 with a byte-order mark so that spreadsheets recognise the Chinese. The file is replaced
// whole; the folder is created. False with the reason on failure.
bool writeTable(const QString &fileName, ExportFormat format, const QStringList &header, const QList<QStringList> &rows,
                QString *error = nullptr);

// The bytes of the table in the format, as writeTable writes them.
QByteArray formatTable(ExportFormat format, const QStringList &header, const QList<QStringList> &rows);

} // namespace rs
