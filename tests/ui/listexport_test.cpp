#include "ui/listing/listexport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Texts a spreadsheet would turn into something else, or that break a naive writer.
const QStringList Header{u"产品名称"_s, u"产品链接"_s};
const QList<QStringList> Rows{
    {u"纯棉连衣裙 夏季新款"_s, u"http://detail.1688.com/offer/1000001.html"_s},
    {u"007"_s, u"=1+1"_s},
    {u"<b>标记</b> & \"引号\""_s, u"http://detail.1688.com/offer/1000002.html?a=1&b=2"_s},
    {u"两行\r\n标题"_s, u"😀"_s},
};

TEST(ListExport, HtmlCellsAreMarkedAsTextSoThatSpreadsheetsKeepThemAsWritten)
{
    const QString html = QString::fromUtf8(formatTable(ExportFormat::Htm, Header, Rows));
    EXPECT_TRUE(html.contains(u"<th sdnum=\"2052;0;@\">产品名称</th>"_s));
    EXPECT_TRUE(html.contains(u"<td sdnum=\"2052;0;@\">007</td><td sdnum=\"2052;0;@\">=1+1</td>"_s));
    EXPECT_TRUE(html.contains(u"<td sdnum=\"2052;0;@\">&lt;b&gt;标记&lt;/b&gt; &amp; &quot;引号&quot;</td>"_s));
    EXPECT_TRUE(html.contains(u"mso-number-format: \"\\@\""_s));
    // A <br> would make two spreadsheet rows of one product.
    EXPECT_FALSE(html.contains(u"<br"_s));
    static const QRegularExpression cell(u"<t[dh][ >]"_s);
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
        if (xml.name() == u"Column")
            widths.append(xml.attributes().value(u"ss:Width"_s).toInt());
        else if (xml.name() == u"Row")
            read.append(QStringList());
        else if (xml.name() == u"Data") {
            EXPECT_EQ(xml.attributes().value(u"ss:Type"_s), u"String"_s);
            read.last().append(xml.readElementText());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(read, QList<QStringList>{Header} + Rows);
    // Six points a narrow character, twelve a Chinese one, and a margin: the widest title is the one with markup
    // (12 narrow, 4 Chinese characters), the widest link the one with a query (49 narrow).
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths.at(0), (12 + 4 * 2) * 6 + 12);
    EXPECT_EQ(widths.at(1), 49 * 6 + 12);
}

TEST(ListExport, ColumnWidthsStayWithinBounds)
{
    const QList<QStringList> rows{{u"x"_s, QString(2000, u'链')}};
    QXmlStreamReader xml(formatTable(ExportFormat::Xls, {u"a"_s, u"b"_s}, rows));
    QList<int> widths;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Column")
            widths.append(xml.attributes().value(u"ss:Width"_s).toInt());
    }
    EXPECT_EQ(widths, (QList<int>{60, 480}));
}

} // namespace

} // namespace rs::test
