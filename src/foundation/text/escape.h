#pragma once

#include <QString>
#include <QStringView>

namespace rs {

// A pattern that matches the keyword literally as far as the characters \ ( ) [ ] / + ? . go: each gets a
// backslash in front. * ^ $ | { } are left alone, so a keyword holding them keeps their pattern meaning.
QString EscapeRegex(QStringView keyword);

// The word made literal inside an SQL LIKE pattern written with ESCAPE '\': every %, _ and \ gets a backslash.
QString EscapeLike(QStringView word);

} // namespace rs
