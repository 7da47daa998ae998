#include "ui/listing/listexport.h"

#include "ui/listing/xlsxexport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// XML 1.0 cannot carry the other control characters, not even as character references, nor the non-characters
// U+FFFE and U+FFFF or a surrogate without its partner: a spreadsheet refuses the whole file for one of them in a
// title taken from a web page. They are left out of the cell.
QString xmlCharactersOnly(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            kept += text.at(i);
            kept += text.at(++i);
            continue;
        }
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        if (!control && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF)
            kept += QChar(c);
    }
    return kept;
}

QString xmlEscaped(const QString &text)
{
    QString escaped = xmlCharactersOnly(text).toHtmlEscaped();
    escaped.replace(u"\r"_s, u"&#13;"_s).replace(u"\n"_s, u"&#10;"_s);
    return escaped;
}

// Width in points for a column of these texts: a spreadsheet opens its columns at a fixed narrow width, and the
// titles would be cut at the next column.
int columnPoints(const QStringList &header, const QList<QStringList> &rows, int column)
{
    return static_cast<int>(std::clamp<qsizetype>(columnTextWidth(header, rows, column) * 6 + 12, 60, 480));
}

QByteArray spreadsheetXml(const QStringList &header, const QList<QStringList> &rows)
{
    QString out = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                  u"<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                  u"xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                  u"<Worksheet ss:Name=\"Sheet1\">\n<Table>\n"_s;
    for (int column = 0; column < header.size(); ++column)
        out += u"<Column ss:Width=\"%1\"/>\n"_s.arg(columnPoints(header, rows, column));
    const auto row = [&out](const QStringList &cells) {
        out += u"<Row>"_s;
        for (const QString &cell : cells)
            out += u"<Cell><Data ss:Type=\"String\">"_s + xmlEscaped(cell) + u"</Data></Cell>"_s;
        out += u"</Row>\n"_s;
    };
    row(header);
    for (const QStringList &cells : rows)
        row(cells);
    out += u"</Table>\n</Worksheet>\n</Workbook>\n"_s;
    return out.toUtf8();
}

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += u"\\line "_s;
        else if (c == u'\r')
            continue;
        else if (code < 0x80)
            out += c;
        else // \uN takes a signed 16-bit number, followed by the replacement for readers without Unicode
            out += u"\\u"_s + QString::number(static_cast<qint16>(code)) + u'?';
    }
    return out;
}

QByteArray rtfTable(const QStringList &header, const QList<QStringList> &rows)
{
    const int columns = static_cast<int>(header.size());
    QString out = u"{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"_s;
    const auto row = [&](const QStringList &cells, bool bold) {
        out += u"\\trowd\\trgaph108"_s;
        for (int i = 1; i <= columns; ++i)
            out += u"\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"_s +
                   QString::number(i * 5000);
        out += u"\n"_s;
        for (const QString &cell : cells)
            out += u"\\pard\\intbl\\f0\\fs20"_s + (bold ? u"\\b "_s : u" "_s) + rtfText(cell) +
                   (bold ? u"\\b0"_s : QString()) + u"\\cell\n"_s;
        out += u"\\row\n"_s;
    };
    row(header, true);
    for (const QStringList &cells : rows)
        row(cells, false);
    out += u"\\pard\n}\n"_s;
    return out.toLatin1();
}

// A cell of the HTML table. Spreadsheets that open the page would read "007" as the number 7 and "=1+1" as a
// formula; the cells are marked as text for LibreOffice (sdnum with the text format "@") and for Excel
// (mso-number-format in the style sheet). A line break inside a title stays white space: a <br> would split the
// row in two in a spreadsheet.
QString htmlCell(const QString &tag, const QString &text)
{
    return u'<' + tag + u" sdnum=\"2052;0;@\">"_s + text.toHtmlEscaped() + u"</"_s + tag + u'>';
}

QByteArray htmlTable(const QStringList &header, const QList<QStringList> &rows)
{
    QString out = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>产品列表</title>\n"
                  u"<style>td, th { mso-number-format: \"\\@\"; }</style>\n</head>\n"
                  u"<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>"_s;
    for (const QString &cell : header)
        out += htmlCell(u"th"_s, cell);
    out += u"</tr>\n"_s;
    for (const QStringList &cells : rows) {
        out += u"<tr>"_s;
        for (const QString &cell : cells)
            out += htmlCell(u"td"_s, cell);
        out += u"</tr>\n"_s;
    }
    out += u"</table>\n</body>\n</html>\n"_s;
    return out.toUtf8();
}

QString csvCell(const QString &cell)
{
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && !cell.contains(u'\r'))
        return cell;
    QString quoted = cell;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString txtCell(QString cell)
{
    return cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

bool runsAsFormula(const QString &cell)
{
    return !cell.isEmpty() && QStringView(u"=+-@").contains(cell.front());
}

QString textCell(const QString &cell, bool csv, FormulaCells formulas)
{
    if (formulas == FormulaCells::Guarded && runsAsFormula(cell)) {
        const QString guarded = u'\'' + cell;
        if (!csv)
            return txtCell(guarded);
        // Quoted even without a separator in it: some spreadsheets take the apostrophe as text only inside quotes.
        return u'"' + QString(guarded).replace(u"\""_s, u"\"\""_s) + u'"';
    }
    return csv ? csvCell(cell) : txtCell(cell);
}

QByteArray separated(const QStringList &header, const QList<QStringList> &rows, bool csv, FormulaCells formulas)
{
    QString out;
    const auto row = [&](const QStringList &cells) {
        QStringList line;
        for (const QString &cell : cells)
            line.append(textCell(cell, csv, formulas));
        out += line.join(csv ? u","_s : u"\t"_s) + u"\r\n"_s;
    };
    row(header);
    for (const QStringList &cells : rows)
        row(cells);
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace

qsizetype columnTextWidth(const QStringList &header, const QList<QStringList> &rows, int column)
{
    qsizetype widest = 0;
    const auto measure = [&widest](const QString &text) {
        qsizetype units = 0;
        for (const QChar c : text)
            units += c.unicode() >= 0x1100 ? 2 : 1;
        widest = std::max(widest, units);
    };
    measure(header.value(column));
    for (const QStringList &cells : rows)
        measure(cells.value(column));
    return widest;
}

QStringList exportFilters()
{
    return {u"Excel 文件(*.xls)"_s,     u"RTF文件(*.rtf)"_s,   u"网页文件(*.htm)"_s,
            u"逗号分隔符文件(*.csv)"_s, u"文本文档 (*.txt)"_s, u"Excel 工作簿(*.xlsx)"_s};
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xls:
        return u"xls"_s;
    case ExportFormat::Rtf:
        return u"rtf"_s;
    case ExportFormat::Htm:
        return u"htm"_s;
    case ExportFormat::Csv:
        return u"csv"_s;
    case ExportFormat::Xlsx:
        return u"xlsx"_s;
    case ExportFormat::Txt:
        break;
    }
    return u"txt"_s;
}

QString withExportExtension(const QString &fileName, ExportFormat format)
{
    const QString extension = exportExtension(format);
    if (fileName.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
        return fileName;
    return fileName + u'.' + extension;
}

QByteArray formatTable(ExportFormat format, const QStringList &header, const QList<QStringList> &rows,
                       FormulaCells formulas)
{
    switch (format) {
    case ExportFormat::Xls:
        return spreadsheetXml(header, rows);
    case ExportFormat::Rtf:
        return rtfTable(header, rows);
    case ExportFormat::Htm:
        return htmlTable(header, rows);
    case ExportFormat::Csv:
        return separated(header, rows, true, formulas);
    case ExportFormat::Xlsx:
        return xlsxWorkbook(header, rows).valueOr({});
    case ExportFormat::Txt:
        break;
    }
    return separated(header, rows, false, formulas);
}

Result<void> writeTable(const QString &fileName, ExportFormat format, const QStringList &header,
                        const QList<QStringList> &rows, FormulaCells formulas)
{
    QByteArray bytes;
    if (format == ExportFormat::Xlsx) {
        Result<QByteArray> workbook = xlsxWorkbook(header, rows);
        if (!workbook)
            return fail(workbook.error());
        bytes = std::move(workbook).value();
    } else {
        bytes = formatTable(format, header, rows, formulas);
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return fail(file.errorString());
    return {};
}

} // namespace rs
