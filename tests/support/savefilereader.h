#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rs::test {

// The one reader of save files in the tests. It knows the two layouts by itself, not from the program, so that a
// wrong header of the program is caught.
enum class Layout { V4, V5 };

// The column names of the header line of a layout.
QStringList headerNames(Layout layout);

// A save file as a strict reader sees it: the byte-order mark, the header of the layout, then rows that each end
// with tab CR LF and hold the layout's columns plus the empty last field. error names the first violation.
struct SaveFileContent
{
    QString error;
    QList<QStringList> rows; // every field of every row, the empty last one left out
    QStringList rawRows;     // the rows as text, without their tab CR LF

    bool ok() const { return error.isEmpty(); }
    // The value of the 宝贝链接 column of every row.
    QStringList links(Layout layout) const;
};

// Reads a save file of the layout.
SaveFileContent readSaveFile(const QString &path, Layout layout);
SaveFileContent readSaveBytes(const QByteArray &bytes, Layout layout);

} // namespace rs::test
