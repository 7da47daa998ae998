/*
 * Turns a header and its rows into the bytes of a one-sheet .xlsx file, using libxlsxwriter. The
 * library writes only to a path, so xlsxWorkbook reserves a temporary file name, has the workbook
 * written and closed there, and then reads the file back; the QTemporaryFile removes the file when
 * the function returns. Column widths come from the texts through columnCharacters, and every cell
 * passes through cellText so that it stays within the library's length limit.
 */
#include "ui/listing/xlsxexport.h"

#include "ui/listing/listexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// A cell holds at most this many characters; libxlsxwriter refuses a longer text rather than cutting it.
constexpr qsizetype MaxCellCharacters = 32767;
// The spreadsheet's built-in number format "@" (text).
constexpr uint8_t TextFormatIndex = 49;

// Lets unique_ptr close the workbook on every early return. workbook_close also frees the
// workbook, so a workbook closed directly must be released first.
struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

// Column width in characters of the default font.
double columnCharacters(const QStringList &header, const QList<QStringList> &rows, int column)
{
    // Adds two characters of padding and keeps the result between 10 and 80. A text width of 5
    // gives 10, 30 gives 32, and 200 gives 80.
    return static_cast<double>(std::clamp<qsizetype>(columnTextWidth(header, rows, column) + 2, 10, 80));
}

QByteArray cellText(const QString &text)
{
    return text.left(MaxCellCharacters).toUtf8();
}

} // namespace

Result<QByteArray> xlsxWorkbook(const QStringList &header, const QList<QStringList> &rows)
{
    // libxlsxwriter writes to a path only; the bytes go through a temporary file so that the caller replaces the
    // target whole.
    QTemporaryFile target(QDir::tempPath() + u"/ruoshan-export-XXXXXX.xlsx"_s);
    // open() creates the file under a unique name. The file is closed again so that the library
    // can write to that path itself.
    if (!target.open())
        return fail(target.errorString());
    target.close();
    const QByteArray path = QFile::encodeName(target.fileName());
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());

    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    // Points into the local tmpdir array. That array is declared before the workbook, so on every
    // return it is destroyed after the workbook.
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    options.use_zip64 = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(path.constData(), &options));
    if (!workbook)
        return fail(u"无法创建工作簿"_s);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), "Sheet1");
    lxw_format *text = workbook_add_format(workbook.get());
    format_set_num_format_index(text, TextFormatIndex);
    lxw_format *bold = workbook_add_format(workbook.get());
    format_set_num_format_index(bold, TextFormatIndex);
    format_set_bold(bold);
    if (!sheet || !text || !bold)
        return fail(u"无法创建工作表"_s);

    // Only as many columns as the header has get a width and the text format as their default.
    for (int column = 0; column < header.size(); ++column) {
        const auto col = static_cast<lxw_col_t>(column);
        worksheet_set_column(sheet, col, col, columnCharacters(header, rows, column), text);
    }
    const auto writeRow = [sheet](lxw_row_t row, const QStringList &cells, lxw_format *format) {
        for (int column = 0; column < cells.size(); ++column) {
            const lxw_error written = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column),
                                                             cellText(cells.at(column)).constData(), format);
            if (written != LXW_NO_ERROR)
                return written;
        }
        return LXW_NO_ERROR;
    };
    // The header goes to row 0 in bold, and data row i goes to sheet row i + 1. The loop stops at
    // the first cell that fails to write.
    lxw_error written = writeRow(0, header, bold);
    for (qsizetype row = 0; written == LXW_NO_ERROR && row < rows.size(); ++row)
        written = writeRow(static_cast<lxw_row_t>(row + 1), rows.at(row), text);
    if (written != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(written)));

    // Released first so that the deleter does not close the workbook a second time. The file is
    // written by the close, so its error is checked before anything is read.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    QFile file(target.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    return file.readAll();
}

} // namespace rs
