/*
 * Turns the strict reader's field lists into maps keyed by the layout's column names, and finds
 * rows by their 宝贝链接 field. That field keeps its quotes as written, so quoted and productLink
 * build the exact values the tests compare against.
 */
#include "support/saverows.h"

using namespace Qt::StringLiterals;

namespace rs::test {

QMap<QString, QString> SaveRows::row(const QString &link) const
{
    for (const QMap<QString, QString> &fields : rows) {
        // The link is quoted before comparing because the stored field keeps its quotes; the first
        // matching row wins, and no match gives an empty map.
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

SaveRows readSaveRows(const QString &path, Layout layout)
{
    SaveRows content;
    const SaveFileContent file = readSaveFile(path, layout);
    content.error = file.error;
    const QStringList names = headerNames(layout);
    for (const QStringList &fields : file.rows) {
        QMap<QString, QString> row;
        // Column i of a row goes under the layout's i-th header name.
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
