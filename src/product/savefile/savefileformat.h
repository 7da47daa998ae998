#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace rs {

// The two layouts of the seller assistant's import file. TBVersion 0 picks V5 (46 columns, "开始时间" and
// "数字ID"); any other value picks V4 (45 columns, "发布时间", no "数字ID").
enum class SaveFileLayout { V5, V4 };

SaveFileLayout saveFileLayout(int tbVersion);

// Named columns of the header line: 46 in V5, 45 in V4. A product line has one more, empty field after them.
int headerColumnCount(SaveFileLayout layout);

// The header line of the layout, ending with CR LF.
QString saveFileHeaderLine(SaveFileLayout layout);

// What a new or replaced file starts with: the byte-order mark FF FE and the header line, in UTF-16LE.
QByteArray saveFileHeaderBytes(SaveFileLayout layout);

// The text as UTF-16 little-endian, two bytes per code unit, no terminator.
QByteArray toUtf16Le(QStringView text);
void appendUtf16Le(QByteArray &out, QStringView text);

} // namespace rs
