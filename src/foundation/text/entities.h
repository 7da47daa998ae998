#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace rs {

// The text in GBK with the 71 entities of the table replaced, exactly and one table row after the other: each
// becomes its character ("?" where GBK cannot hold it), "&nbsp;" is removed. "&amp;" comes early, so "&amp;lt;"
// ends as "<". Entities outside the table (&alpha;, &copy;) stay.
QByteArray DecodeHtmlSymbols(QStringView text);

// The same result read back as UTF-16, for callers that go on with UTF-16 text.
QString decodeHtmlSymbolsText(QStringView text);

} // namespace rs
