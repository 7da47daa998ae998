#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace rs {

// The rule of a numeric option field, run on every change: an empty field takes its default value; otherwise the
// text without "￥" is read as a decimal number and, when it exceeds the maximum, the field becomes the maximum.
// The minimum is not enforced. Returns the field's new text, or nothing when it stays as it is (also when the text
// is not a number). Numbers are written with a decimal point and no trailing zeros.
std::optional<QString> NumEditCheckChange(QStringView text, double defaultValue, double maximum);

// A number as the option fields show it: up to four decimals, no trailing zeros, no thousands separator.
QString numEditText(double value);

} // namespace rs
