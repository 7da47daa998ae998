#pragma once

#include "product/savefile/savefileformat.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace rs::test {

// Reads a save file the way a strict importer would: byte-order mark FF FE, UTF-16LE, the header line of the
// layout, then product lines that each end with tab CR LF and hold the layout's count of fields. Any deviation
// is an error; nothing is guessed.
struct StrictFile
{
    QString error; // empty when the file is sound
    QString header;
    QList<QStringList> rows; // the fields of each product line, the empty last one included
};

inline StrictFile readStrict(const QByteArray &bytes, SaveFileLayout layout)
{
    StrictFile f;
    if (bytes.size() < 2 || bytes.at(0) != '\xFF' || bytes.at(1) != '\xFE') {
        f.error = QStringLiteral("no byte-order mark");
        return f;
    }
    if (bytes.size() % 2 != 0) {
        f.error = QStringLiteral("odd byte count");
        return f;
    }
    QString text;
    for (qsizetype i = 2; i < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    if (!text.endsWith(QStringLiteral("\r\n"))) {
        f.error = QStringLiteral("last line without CR LF");
        return f;
    }
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    f.header = lines.first();
    const QStringList names = f.header.split(u'\t');
    if (names.size() != headerColumnCount(layout)) {
        f.error = QStringLiteral("header has %1 names").arg(names.size());
        return f;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(u'\r') || line.contains(u'\n')) {
            f.error = QStringLiteral("stray line break in line %1").arg(i);
            return f;
        }
        if (!line.endsWith(u'\t')) {
            f.error = QStringLiteral("line %1 does not end with a tab").arg(i);
            return f;
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() != names.size() + 1) {
            f.error = QStringLiteral("line %1 has %2 fields").arg(i).arg(fields.size());
            return f;
        }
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
