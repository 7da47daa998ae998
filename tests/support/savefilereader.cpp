/*
 * Checks and splits a save file. The file must be UTF-16LE with a byte-order mark, start with a
 * header line of the layout's column names joined by tabs, and continue with rows that each end in
 * tab CR LF. readSaveBytes decodes the bytes by hand, compares the header, and stops at the first
 * malformed row with a message in error, keeping the rows accepted so far. headerNames is shared
 * by the reader and by links(), which reads the last column.
 */
#include "support/savefilereader.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {

// The two layouts differ only in one time column's name and V5's extra 数字ID. 宝贝链接 is last in both.
QStringList headerNames(Layout layout)
{
    QStringList names = {u"宝贝名称"_s,
                         u"宝贝类目"_s,
                         u"店铺类目"_s,
                         u"新旧程度"_s,
                         u"省"_s,
                         u"城市"_s,
                         u"出售方式"_s,
                         u"宝贝价格"_s,
                         u"加价幅度"_s,
                         u"宝贝数量"_s,
                         u"有效期"_s,
                         u"运费承担"_s,
                         u"平邮"_s,
                         u"EMS"_s,
                         u"快递"_s,
                         u"付款方式"_s,
                         u"支付宝"_s,
                         u"发票"_s,
                         u"保修"_s,
                         u"自动重发"_s,
                         u"放入仓库"_s,
                         u"橱窗推荐"_s,
                         layout == Layout::V5 ? u"开始时间"_s : u"发布时间"_s,
                         u"心情故事"_s,
                         u"宝贝描述"_s,
                         u"宝贝图片"_s,
                         u"宝贝属性"_s,
                         u"团购价"_s,
                         u"最小团购件数"_s,
                         u"邮费模版ID"_s,
                         u"会员打折"_s,
                         u"修改时间"_s,
                         u"上传状态"_s,
                         u"图片状态"_s,
                         u"返点比例"_s,
                         u"新图片"_s,
                         u"视频"_s,
                         u"销售属性组合"_s,
                         u"用户输入ID串"_s,
                         u"用户输入名-值对"_s,
                         u"商家编码"_s,
                         u"销售属性别名"_s,
                         u"代充类型"_s,
                         u"宝贝编号"_s};
    if (layout == Layout::V5)
        names.append(u"数字ID"_s);
    names.append(u"宝贝链接"_s);
    return names;
}

QStringList SaveFileContent::links(Layout layout) const
{
    // The link column is the last header name, at index size - 1.
    const qsizetype column = headerNames(layout).size() - 1;
    QStringList list;
    for (const QStringList &row : rows) {
        QString value = row.at(column);
        // Strips one pair of surrounding double quotes; a lone '"' is kept as it is.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        list.append(value);
    }
    return list;
}

SaveFileContent readSaveFile(const QString &path, Layout layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SaveFileContent content;
        content.error = u"cannot open "_s + path;
        return content;
    }
    return readSaveBytes(file.readAll(), layout);
}

SaveFileContent readSaveBytes(const QByteArray &bytes, Layout layout)
{
    SaveFileContent content;
    // FF FE is the little-endian byte-order mark.
    if (!bytes.startsWith("\xFF\xFE")) {
        content.error = u"no UTF-16LE byte-order mark"_s;
        return content;
    }
    if (bytes.size() % 2 != 0) {
        content.error = u"odd number of bytes: a torn character"_s;
        return content;
    }
    // A 10-byte file gives 4 UTF-16 code units after the two-byte mark; a surrogate pair stays as
    // two units.
    QString text(static_cast<qsizetype>((bytes.size() - 2) / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes.at(2 + 2 * i));
        const auto high = static_cast<unsigned char>(bytes.at(3 + 2 * i));
        // Low byte first: the bytes 0x2D 0x4E give the code unit 0x4E2D.
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    const QString header = headerNames(layout).join(u'\t') + u"\r\n"_s;
    if (!text.startsWith(header)) {
        content.error = u"header line is not the one of the layout: "_s + text.left(header.size());
        return content;
    }
    // A row splits into one more field than the header has, because its trailing tab leaves an
    // empty last field; that field is removed below.
    const qsizetype fields = headerNames(layout).size() + 1;
    qsizetype at = header.size();
    // A file with only the header gives no rows and no error.
    while (at < text.size()) {
        const qsizetype end = text.indexOf(u"\r\n"_s, at);
        if (end < 0) {
            content.error = u"row without CR LF at the end of the file: "_s + text.mid(at, 200);
            return content;
        }
        const QString line = text.mid(at, end - at);
        if (!line.endsWith(u'\t')) {
            content.error = u"row does not end with tab CR LF: "_s + line.left(200);
            return content;
        }
        if (line.contains(u'\r') || line.contains(u'\n')) {
            content.error = u"line break inside a row: "_s + line.left(200);
            return content;
        }
        QStringList row = line.split(u'\t');
        if (row.size() != fields) {
            content.error = u"row with %1 fields instead of %2: "_s.arg(row.size()).arg(fields) + line.left(200);
            return content;
        }
        row.removeLast();
        content.rows.append(row);
        // rawRows keeps the row text without its final tab, with the fields not split.
        content.rawRows.append(line.chopped(1));
        at = end + 2;
    }
    return content;
}

} // namespace rs::test
