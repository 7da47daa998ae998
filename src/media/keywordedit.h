#pragma once

#include <QFlags>
#include <QString>
#include <QStringView>

namespace rs {

// How a keyword of the description edit is found.
enum class KeywordOption {
    KeepKeyword = 1,  // the keyword's own text stays (feature replacement and cuts)
    IgnoreCase = 2,   // letters compare without case
    IgnoreWidth = 4,  // full-width and half-width forms compare equal
    IgnoreSpaces = 8, // blanks in the keyword are dropped and any run of blanks may stand between its characters
    IgnoreBreaks = 16 // line breaks in the keyword are dropped (with IgnoreSpaces any white space may stand between)
};
Q_DECLARE_FLAGS(KeywordFlags, KeywordOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeywordFlags)

// A keyword made into a pattern for a text. `text` has the length of the original text, so positions found in it
// are positions in the original. `pattern` is empty when nothing is left of the keyword.
struct PreparedPattern final
{
    QString text;
    QString pattern;
};

// The text folded by the options (case, width) and the keyword as a pattern that finds it literally under them.
// Star, caret, dollar, bar and braces of the keyword keep their pattern meaning.
PreparedPattern PreparePattern(QStringView text, QStringView keyword, KeywordFlags options);

// Every match of the keyword replaced by `replacement` taken literally. An empty keyword leaves the text alone.
// Throws PatternError when the keyword's pattern does not compile.
QString KeywordReplace(QStringView text, QStringView keyword, QStringView replacement, KeywordFlags options);

// Every start feature paired with the following end feature, the region between them (and the features unless
// their KeepKeyword is set) replaced by `replacement`. Either keyword empty, no pair, or an empty result: the text.
QString FeatureReplace(QStringView text, QStringView startKeyword, KeywordFlags startOptions, QStringView endKeyword,
                       KeywordFlags endOptions, QStringView replacement);

enum class CutSide { Head, Tail };
// Head: everything before the first match goes (the match too unless KeepKeyword). Tail: everything after it goes
// (the match too unless KeepKeyword). No match: the text.
QString CutAtKeyword(QStringView text, QStringView keyword, CutSide side, KeywordFlags options);

} // namespace rs
