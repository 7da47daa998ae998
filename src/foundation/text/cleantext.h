#pragma once

#include <QString>
#include <QStringView>

namespace rs {

// StoreForm keeps titles in the database and list files: the 26 voiced katakana become placeholders (ガ is kept as
// j30AC). OutputForm prepares a title for the save file: placeholders become katakana again and quotes are doubled.
enum class CleanMode { StoreForm, OutputForm };

// Cleans a title-like text, in this order: entities decoded (the text passes through GBK, so characters GBK cannot
// hold become "?"); five-digit references "&#nnnnn;" become their character; " - 淘宝网" and " - 淘宝商城" with any
// white space around the dash removed; katakana to placeholders (StoreForm) or back (OutputForm, letters without
// case); every white-space run becomes one space and characters up to U+0020 are trimmed from both ends; in
// OutputForm every " is doubled.
QString CleanText(QStringView text, CleanMode mode);

// The text outside tags (each "<...>" cut out while the rest holds a ">"), then cleaned in StoreForm.
QString StripTags(QStringView text);

// "j" followed by the code point in four upper-case hexadecimal digits: the stored form of a voiced katakana.
QString katakanaPlaceholder(QChar katakana);

} // namespace rs
