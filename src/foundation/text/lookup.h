#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace rs {

// True when text holds one of the entries as a substring (exact; empty entries never match).
bool ContainsAny(QStringView text, const QStringList &entries);
// The index of the first entry equal to text, or -1.
qsizetype IndexOfExact(QStringView text, const QStringList &entries);
// True when an entry equals text.
bool InArray(QStringView text, const QStringList &entries);
bool InArray(QStringView text, std::initializer_list<QStringView> entries);

// A flag as the attribute services write it: "Y" is true, anything else false.
bool isYes(QStringView text);
// An attribute value without any "（%）" (full-width brackets around a percent sign).
QString removeFullWidthPercent(QStringView value);

} // namespace rs
