#pragma once

#include "product/savefile/savefileformat.h"
#include "support/savefilereader.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace rs::test {

// A save file read by the tests' one strict reader (readSaveBytes): byte-order mark FF FE, UTF-16LE, the header
// line of the layout, then product lines that each end with tab CR LF and hold the layout's count of fields. Any
// deviation is an error; nothing is guessed.
struct StrictFile
{
    QString error;           // empty when the file is sound
    QList<QStringList> rows; // the fields of each product line, the empty last one included
};

inline StrictFile readStrict(const QByteArray &bytes, SaveFileLayout layout)
{
    const SaveFileContent content = readSaveBytes(bytes, layout == SaveFileLayout::V5 ? Layout::V5 : Layout::V4);
    StrictFile f;
    f.error = content.error;
    for (QStringList fields : content.rows) {
        fields.append(QString());
        f.rows.append(fields);
    }
    return f;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline StrictFile readStrictFile(const QString &path, SaveFileLayout layout)
{
    return readStrict(fileBytes(path), layout);
}

// The link column of a product line (the last named field), without its quotes.
inline QString rowLink(const QStringList &fields)
{
    QString link = fields.at(fields.size() - 2);
    if (link.size() >= 2 && link.startsWith(u'"') && link.endsWith(u'"'))
        link = link.mid(1, link.size() - 2);
    return link;
}

} // namespace rs::test
