#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

class Pattern;

namespace listing_detail {

// The expanded template of every match, one list item per match, line breaks removed from each item (every CR LF,
// then every LF). Unlike splitting a joined text, an item never breaks apart at a lone CR. Throws PatternError.
QStringList collectPieces(QStringView text, const Pattern &pattern, QStringView tmpl);

// The expanded template of the first match, empty without one. Throws PatternError.
QString collectFirst(QStringView text, const Pattern &pattern, QStringView tmpl);

// A pattern that matches host literally, except that its dots match any character (the sites' host patterns have
// always been written with bare dots).
QString hostPattern(QStringView host);
// A pattern that matches host literally.
QString literalPattern(QStringView host);

} // namespace listing_detail
} // namespace rs
