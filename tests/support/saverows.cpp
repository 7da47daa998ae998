#include "support/saverows.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {

QMap<QString, QString> SaveRows::row(const QString &link) const
{
    for (const QMap<QString, QString> &fields : rows) {
        if (fields.value(u"宝贝链接"_s) == quoted(link))
            return fields;
    }
    return {};
}

QStringList SaveRows::links() const
{
    QStringList list;
    for (const QMap<QString, QString> &fields : rows)
        list.append(fields.value(u"宝贝链接"_s).remove(u'"'));
    return list;
}

SaveRows readSaveRows(const QString &path)
{
    SaveRows content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = u"cannot open "_s + path;
        return content;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0) {
        content.error = u"not UTF-16LE with a byte-order mark"_s;
        return content;
    }
    QString text(static_cast<qsizetype>((bytes.size() - 2) / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes.at(2 + 2 * i));
        const auto high = static_cast<unsigned char>(bytes.at(3 + 2 * i));
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    QStringList lines = text.split(u"\r\n"_s);
    if (lines.isEmpty() || !lines.last().isEmpty()) {
        content.error = u"the file does not end with CR LF"_s;
        return content;
    }
    lines.removeLast();
    const QStringList names = lines.value(0).split(u'\t');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QStringList fields = line.split(u'\t');
        if (!line.endsWith(u'\t') || fields.size() != names.size() + 1) {
            content.error =
                u"a row that does not hold the header's columns and end with tab CR LF: "_s + line.left(200);
            return content;
        }
        QMap<QString, QString> row;
        for (qsizetype column = 0; column < names.size(); ++column)
            row.insert(names.at(column), fields.at(column));
        content.rows.append(row);
    }
    return content;
}

QString quoted(const QString &value)
{
    return u'"' + value + u'"';
}

QString productLink(const QString &name)
{
    return u"http://detail.1688.com/offer/%1.html"_s.arg(name);
}

} // namespace rs::test
