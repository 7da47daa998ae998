/*
 * Checks the table exporter by reading its output back with readers of its own. QXmlStreamReader
 * reads the spreadsheet XML and the xlsx parts, minizip opens the xlsx container, and plain byte
 * searches cover HTML, CSV and text. The helpers spreadsheetRows, zipMember, xstring and
 * sheetCells turn written bytes back into rows of text, so that they can be compared with Header
 * plus Rows. Parameter tables cover which characters survive the XML format, and when the formula
 * guard adds a leading apostrophe. The last tests cover the xlsx length cap and a target path that
 * cannot be written.
 */
#include "ui/listing/listexport.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Texts a spreadsheet would turn into something else, or that break a naive writer.
const QStringList Header{u"产品名称"_s, u"产品链接"_s};
// The last row holds a line break inside a title and a character outside the Basic Multilingual
// Plane, which QString stores as a surrogate pair.
const QList<QStringList> Rows{
    {u"纯棉连衣裙 夏季新款"_s, u"http://detail.1688.com/offer/1000001.html"_s},
    {u"007"_s, u"=1+1"_s},
    {u"<b>标记</b> & \"引号\""_s, u"http://detail.1688.com/offer/1000002.html?a=1&b=2"_s},
    {u"两行\r\n标题"_s, u"😀"_s},
};

TEST(ListExport, HtmlCellsAreMarkedAsTextSoThatSpreadsheetsKeepThemAsWritten)
{
    // formatTable returns bytes, and the test reads them as UTF-8.
    const QString html = QString::fromUtf8(formatTable(ExportFormat::Htm, Header, Rows));
    // Header cells and data cells carry the same sdnum attribute; markup characters in a text come
    // out as entities.
    EXPECT_TRUE(html.contains(u"<th sdnum=\"2052;0;@\">产品名称</th>"_s));
    EXPECT_TRUE(html.contains(u"<td sdnum=\"2052;0;@\">007</td><td sdnum=\"2052;0;@\">=1+1</td>"_s));
    EXPECT_TRUE(html.contains(u"<td sdnum=\"2052;0;@\">&lt;b&gt;标记&lt;/b&gt; &amp; &quot;引号&quot;</td>"_s));
    EXPECT_TRUE(html.contains(u"mso-number-format: \"\\@\""_s));
    // A <br> would make two spreadsheet rows of one product.
    EXPECT_FALSE(html.contains(u"<br"_s));
    // The character after td or th must be a space or '>', so "<thead" and "<tbody" are not
    // counted.
    static const QRegularExpression cell(u"<t[dh][ >]"_s);
    // Four rows plus the header, two columns each: 10 cells, each with exactly one sdnum
    // attribute.
    EXPECT_EQ(html.count(cell), (Rows.size() + 1) * 2);
    EXPECT_EQ(html.count(u"sdnum=\"2052;0;@\""_s), (Rows.size() + 1) * 2);
}

TEST(ListExport, SpreadsheetXmlKeepsEveryTextAndWidensTheColumnsToTheirTexts)
{
    QXmlStreamReader xml(formatTable(ExportFormat::Xls, Header, Rows));
    QList<QStringList> read;
    QList<int> widths;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Column starts give the widths, Row starts a new list, and each Data text is added to the
        // latest row.
        if (xml.name() == u"Column")
            widths.append(xml.attributes().value(u"ss:Width"_s).toInt());
        else if (xml.name() == u"Row")
            read.append(QStringList());
        else if (xml.name() == u"Data") {
            // Every data cell is typed String, so no number or formula is read from it.
            EXPECT_EQ(xml.attributes().value(u"ss:Type"_s), u"String"_s);
            read.last().append(xml.readElementText());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The round trip must keep every text exactly, including the line break inside a title and the
    // emoji.
    EXPECT_EQ(read, QList<QStringList>{Header} + Rows);
    // Six points a narrow character, twelve a Chinese one, and a margin: the widest title is the one with markup
    // (12 narrow, 4 Chinese characters), the widest link the one with a query (49 narrow).
    ASSERT_EQ(widths.size(), 2);
    // Worked out, that is 20 units times 6 plus 12, giving 132, and 49 times 6 plus 12, giving
    // 306; a Chinese character counts as two narrow ones.
    EXPECT_EQ(widths.at(0), (12 + 4 * 2) * 6 + 12);
    EXPECT_EQ(widths.at(1), 49 * 6 + 12);
}

// The Data texts of the rows of a spreadsheet XML file; fails the test when the file is not well-formed XML.
QList<QStringList> spreadsheetRows(const QByteArray &bytes)
{
    // Only Row and Data starts matter here; every other element is skipped.
    QXmlStreamReader xml(bytes);
    QList<QStringList> read;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Row")
            read.append(QStringList());
        else if (xml.isStartElement() && xml.name() == u"Data")
            read.last().append(xml.readElementText());
    }
    // A non-fatal check, so the caller still gets the rows read before the error.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return read;
}

struct XmlCharacterCase
{
    const char *name;
    // Written into the first data cell; the second cell holds "end" as a marker.
    QString cell;
    QString read; // the cell as a reader of the file sees it
};

class SpreadsheetXmlCharacters : public testing::TestWithParam<XmlCharacterCase>
{
};

TEST_P(SpreadsheetXmlCharacters, FileStaysWellFormedAndKeepsEveryCharacterXmlCanCarry)
{
    const XmlCharacterCase &c = GetParam();
    const QList<QStringList> read =
        spreadsheetRows(formatTable(ExportFormat::Xls, {u"a"_s, u"b"_s}, {{c.cell, u"end"_s}}));
    // Two rows: the header and the one data row.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(1), (QStringList{c.read, u"end"_s}));
}

// From the expected texts: control characters other than tab, CR and LF are dropped while DEL is
// kept; U+FFFE and U+FFFF are dropped; lone surrogates are dropped while a full pair is kept. The
// _s literal takes its length from the literal, so the leading NUL is part of the cell.
INSTANTIATE_TEST_SUITE_P(ListExport, SpreadsheetXmlCharacters,
                         testing::Values(XmlCharacterCase{"controlsBetweenLetters", u"a\001b\037c\177"_s, u"abc\177"_s},
                                         XmlCharacterCase{"nulAndEscape", u"\0标题\x1b[0m"_s, u"标题[0m"_s},
                                         XmlCharacterCase{"tabAndBreaksKept", u"a\tb\r\nc"_s, u"a\tb\r\nc"_s},
                                         XmlCharacterCase{"nonCharacters", u"x\uFFFEy\uFFFFz"_s, u"xyz"_s},
                                         XmlCharacterCase{"loneSurrogates", u"p\xD83Dq\xDE00r"_s, u"pqr"_s},
                                         XmlCharacterCase{"pairKept", u"😀\x02"_s, u"😀"_s}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(ListExport, ColumnWidthsStayWithinBounds)
{
    // One single-character column and one 2000-character Chinese column, to reach both ends of the
    // width range.
    const QList<QStringList> rows{{u"x"_s, QString(2000, u'链')}};
    QXmlStreamReader xml(formatTable(ExportFormat::Xls, {u"a"_s, u"b"_s}, rows));
    QList<int> widths;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Column")
            widths.append(xml.attributes().value(u"ss:Width"_s).toInt());
    }
    // By the rule above, "x" would give 1*6+12 = 18 and is raised to 60; the long cell would give
    // 2000*12+12 = 24012 and is cut to 480.
    EXPECT_EQ(widths, (QList<int>{60, 480}));
}

// --- Cells a spreadsheet would run as a formula ------------------------------------------------------------------

struct FormulaCase
{
    const char *name;
    // Only Csv and Txt are used, since the test expects a line break and a plain separator around
    // the cell.
    ExportFormat format;
    FormulaCells formulas;
    QString cell;
    QByteArray written; // the cell's bytes between the separators of its row
};

class FormulaGuard : public testing::TestWithParam<FormulaCase>
{
};

TEST_P(FormulaGuard, GuardsOnlyCellsThatStartLikeAFormulaAndOnlyWhenAsked)
{
    const FormulaCase &c = GetParam();
    const QByteArray bytes = formatTable(c.format, {u"a"_s, u"b"_s}, {{c.cell, u"end"_s}}, c.formulas);
    const QByteArray separator = c.format == ExportFormat::Csv ? "," : "\t";
    // Each line ends in CRLF, so the bytes between the previous CRLF and the separator are exactly
    // the cell as written.
    EXPECT_TRUE(bytes.endsWith("\r\n"_ba + c.written + separator + "end\r\n"_ba)) << bytes.toStdString();
}

// Guarded cells that start with =, +, - or @ get a leading apostrophe. In CSV the guarded cell is
// also quoted, with inner quotes doubled: -2"x" becomes "'-2""x""". A sign inside the text, a
// leading zero and an empty cell are untouched, and AsWritten writes every cell unchanged. In the
// guarded Txt case a tab inside the cell becomes a space, so the cell cannot spill into the next
// column.
INSTANTIATE_TEST_SUITE_P(
    ListExport, FormulaGuard,
    testing::Values(FormulaCase{"csvEquals", ExportFormat::Csv, FormulaCells::Guarded, u"=1+1"_s, "\"'=1+1\""},
                    FormulaCase{"csvPlus", ExportFormat::Csv, FormulaCells::Guarded, u"+86 电话"_s,
                                "\"'+86 \xe7\x94\xb5\xe8\xaf\x9d\""},
                    FormulaCase{"csvMinusWithQuote", ExportFormat::Csv, FormulaCells::Guarded, u"-2\"x\""_s,
                                "\"'-2\"\"x\"\"\""},
                    FormulaCase{"csvAt", ExportFormat::Csv, FormulaCells::Guarded, u"@SUM(A1)"_s, "\"'@SUM(A1)\""},
                    FormulaCase{"csvInsideIsText", ExportFormat::Csv, FormulaCells::Guarded, u"a=1+1"_s, "a=1+1"},
                    FormulaCase{"csvLeadingZero", ExportFormat::Csv, FormulaCells::Guarded, u"007"_s, "007"},
                    FormulaCase{"csvEmpty", ExportFormat::Csv, FormulaCells::Guarded, QString(), ""},
                    FormulaCase{"csvAsWritten", ExportFormat::Csv, FormulaCells::AsWritten, u"=1+1"_s, "=1+1"},
                    FormulaCase{"txtEquals", ExportFormat::Txt, FormulaCells::Guarded, u"=HYPERLINK(\"x\")"_s,
                                "'=HYPERLINK(\"x\")"},
                    FormulaCase{"txtTabInside", ExportFormat::Txt, FormulaCells::Guarded, u"-a\tb"_s, "'-a b"},
                    FormulaCase{"txtAsWritten", ExportFormat::Txt, FormulaCells::AsWritten, u"@x"_s, "@x"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// --- xlsx ---------------------------------------------------------------------------------------------------------

// One member of a zip file, read with minizip: a reader independent of the writer.
QByteArray zipMember(const QString &zipPath, const QString &member)
{
    // An empty result stands both for a file that cannot be opened and for a member that is not
    // found.
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return {};
    QByteArray bytes;
    // The last argument asks for a case-sensitive name match.
    if (unzLocateFile(zip, member.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int read = 0;
        // Reads 64 KiB at a time until the reader returns 0 at the end, or a negative value on
        // error; on error the bytes read so far are returned.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// A shared string's text: OOXML writes characters that XML cannot carry as "_xHHHH_".
QString xstring(QString text)
{
    // Each match becomes the single UTF-16 unit of its hex digits, so a surrogate pair written as
    // two escapes joins up again.
    static const QRegularExpression escaped(u"_x([0-9A-Fa-f]{4})_"_s);
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = escaped.match(text, from)).hasMatch()) {
        const QChar c(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
        text.replace(match.capturedStart(), match.capturedLength(), c);
        // The search resumes after the inserted character, so decoded text is never decoded twice:
        // "_x005F_x0041_" becomes "_x0041_", not "A".
        from = match.capturedStart() + 1;
    }
    return text;
}

struct SheetCell
{
    // The cell's t attribute, "s" for a shared string.
    QString type;
    // The cell's s attribute, its style index.
    QString style;
    QString value;
};

// The cells of a worksheet row by row, with the shared strings resolved.
QList<QList<SheetCell>> sheetCells(const QByteArray &sheet, const QByteArray &sharedStrings)
{
    // Shared strings are indexed in the order their t elements appear.
    QStringList strings;
    QXmlStreamReader sst(sharedStrings);
    while (!sst.atEnd()) {
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == u"t")
            strings.append(xstring(sst.readElementText()));
    }
    QList<QList<SheetCell>> rows;
    QXmlStreamReader xml(sheet);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            rows.append(QList<SheetCell>());
        } else if (xml.name() == u"c") {
            SheetCell cell{xml.attributes().value(u"t"_s).toString(), xml.attributes().value(u"s"_s).toString(), {}};
            // Reads on to the cell's own end tag; a cell without a v element keeps an empty value.
            while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"v")
                    cell.value = xml.readElementText();
            }
            // A shared-string cell holds an index; QList::value gives an empty text for an index
            // out of range.
            if (cell.type == u"s")
                cell.value = strings.value(cell.value.toInt());
            rows.last().append(cell);
        }
    }
    return rows;
}

TEST(ListExport, XlsxWorkbookKeepsEveryCellAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"list.xlsx"_s);
    // AsWritten, so "=1+1" is stored without an apostrophe, and the read-back must match Rows
    // exactly.
    const Result<void> written = writeTable(path, ExportFormat::Xlsx, Header, Rows, FormulaCells::AsWritten);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A zip file starts with the local file header signature "PK\x03\x04".
    EXPECT_TRUE(file.read(4) == "PK\x03\x04");

    const QList<QList<SheetCell>> rows =
        sheetCells(zipMember(path, u"xl/worksheets/sheet1.xml"_s), zipMember(path, u"xl/sharedStrings.xml"_s));
    QList<QStringList> read;
    for (const QList<SheetCell> &row : rows) {
        read.append(QStringList());
        for (const SheetCell &cell : row) {
            // A shared string is a text cell: "007" stays with its zero, "=1+1" is never computed.
            EXPECT_EQ(cell.type, u"s"_s) << cell.value.toStdString();
            // Every cell must carry a style, which the check on styles.xml below ties to the text
            // format.
            EXPECT_FALSE(cell.style.isEmpty());
            read.last().append(cell.value);
        }
    }
    EXPECT_EQ(read, QList<QStringList>{Header} + Rows);
    // The cells carry the text number format ("@", built-in number 49), so that an edited cell stays text too.
    const QByteArray styles = zipMember(path, u"xl/styles.xml"_s);
    EXPECT_TRUE(styles.contains("numFmtId=\"49\"")) << styles.toStdString();
}

TEST(ListExport, XlsxTooLongCellIsCutToTheSpreadsheetLimit)
{
    // 40000 units, well over the cap.
    const QString longTitle = QString(40000, u'长');
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.xlsx"_s);
    ASSERT_TRUE(writeTable(path, ExportFormat::Xlsx, Header, {{longTitle, u"x"_s}}, FormulaCells::AsWritten));
    const QList<QList<SheetCell>> rows =
        sheetCells(zipMember(path, u"xl/worksheets/sheet1.xml"_s), zipMember(path, u"xl/sharedStrings.xml"_s));
    ASSERT_EQ(rows.size(), 2);
    // The stored text must be the first 32767 units, not an empty or rejected cell; value(0) gives
    // an empty cell if the row is short, so the test fails instead of crashing.
    EXPECT_EQ(rows.at(1).value(0).value, longTitle.left(32767));
}

TEST(ListExport, AFileThatCannotBeWrittenFailsWithTheReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in place of the file: neither a text format nor a workbook can replace it.
    for (const ExportFormat format : {ExportFormat::Txt, ExportFormat::Xlsx}) {
        const QString path = dir.filePath(u"list."_s + exportExtension(format));
        // A folder stands at the target name.
        ASSERT_TRUE(QDir().mkpath(path));
        const Result<void> written = writeTable(path, format, Header, Rows, FormulaCells::AsWritten);
        EXPECT_FALSE(written.ok()) << path.toStdString();
        EXPECT_FALSE(written.error().isEmpty()) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isDir());
        // Files only: the folders made by the loop are left out, so this checks that no partial or
        // temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << path.toStdString();
    }
}

} // namespace

} // namespace rs::test
