#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

struct pcre2_real_code_16;

namespace rs {

// A pattern that does not compile, or a match that ran past the engine's limits. what() is UTF-8.
class PatternError final : public std::runtime_error
{
public:
    explicit PatternError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Group numbers above this never exist; a pattern with more capturing groups does not compile.
inline constexpr int MaxCaptureGroups = 14;

// One match: group 0 is the whole match. Holds a view of the searched text, which must outlive it.
class Match final
{
public:
    // The group's text; empty when the group did not take part or does not exist.
    QStringView captured(int group = 0) const;
    QString capturedText(int group = 0) const { return captured(group).toString(); }
    // Offsets in the searched text; -1 when the group did not take part or does not exist.
    qsizetype capturedStart(int group = 0) const;
    qsizetype capturedEnd(int group = 0) const;
    qsizetype capturedLength(int group = 0) const { return captured(group).size(); }
    bool hasCaptured(int group) const { return capturedStart(group) >= 0; }
    // Number of capturing groups of the pattern.
    int groupCount() const { return m_groups; }
    QStringView subject() const { return m_subject; }

private:
    friend class Pattern;
    QStringView m_subject;
    int m_groups = 0;
    std::array<qsizetype, 2 * (MaxCaptureGroups + 1)> m_offsets{};
};

// A text checked once for unpaired surrogates, which the engine must never see (repaired in a copy when there are
// any), so that any number of patterns can run over it without checking it again. It views the text, which must
// outlive it unchanged. Match positions refer to the text as given.
class CheckedText final
{
public:
    explicit CheckedText(QStringView text);
    QStringView text() const { return m_text; }
    // What the engine reads: the text, or its repaired copy.
    const char16_t *subject() const;

private:
    QStringView m_text;
    std::optional<QString> m_repaired;
};

// A compiled pattern of the program's dialect: case-sensitive; "." matches every character, line breaks included;
// "^" and "$" only at the ends of the whole text; white space and "#" literal; \d \w \s ASCII only (\s is space,
// tab, LF, CR and form feed); greedy quantifiers, lazy with a following "?"; at most 14 capturing groups. Patterns
// and texts are UTF-16 and a surrogate pair is one character. Matching is bounded: a pattern that backtracks without
// end on some page fails with PatternError instead of running on.
//
// Compile once and use from any number of threads at the same time.
class Pattern final
{
public:
    explicit Pattern(QStringView pattern); // throws PatternError
    ~Pattern();
    Pattern(Pattern &&other) noexcept;
    Pattern &operator=(Pattern &&other) noexcept;
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;

    QString source() const { return m_source; }
    int captureCount() const { return m_groups; }

    // The match functions throw PatternError when a match exceeds the limits.
    bool test(QStringView text) const;
    // The first match starting at or after offset from.
    std::optional<Match> match(QStringView text, qsizetype from = 0) const;
    std::optional<Match> match(const CheckedText &text, qsizetype from = 0) const;
    // Calls f(const Match &) for every match in turn: the next search starts at the end of a match, one character
    // later after an empty match. When f returns bool, false stops the search.
    template <typename F> void forEachMatch(QStringView text, F &&f) const;
    template <typename F> void forEachMatch(const CheckedText &text, F &&f) const;
    QList<Match> matchAll(QStringView text) const;
    // Every match replaced by replacement, expanded as a template when useTemplate is set.
    QString replace(QStringView text, QStringView replacement, bool useTemplate) const;

    // A process-wide cache of compiled patterns: compiles on first use and keeps the pattern for the life of the
    // process. Thread-safe. For the program's own patterns and those of the user's lists.
    static const Pattern &cached(QStringView pattern);

private:
    using Visitor = bool (*)(void *context, const Match &match);
    void visitMatches(QStringView text, qsizetype from, Visitor visitor, void *context) const;
    void visitMatches(const CheckedText &text, qsizetype from, Visitor visitor, void *context) const;
    template <typename F> static Visitor visitorOf();

    QString m_source;
    pcre2_real_code_16 *m_code = nullptr;
    int m_groups = 0;
};

template <typename F> Pattern::Visitor Pattern::visitorOf()
{
    using Fn = std::remove_reference_t<F>;
    return [](void *context, const Match &m) -> bool {
        Fn &fn = *static_cast<Fn *>(context);
        if constexpr (std::is_same_v<std::invoke_result_t<Fn &, const Match &>, bool>) {
            return fn(m);
        } else {
            fn(m);
            return true;
        }
    };
}

template <typename F> void Pattern::forEachMatch(QStringView text, F &&f) const
{
    visitMatches(text, 0, visitorOf<F>(), const_cast<void *>(static_cast<const void *>(std::addressof(f))));
}

template <typename F> void Pattern::forEachMatch(const CheckedText &text, F &&f) const
{
    visitMatches(text, 0, visitorOf<F>(), const_cast<void *>(static_cast<const void *>(std::addressof(f))));
}

// True when the pattern matches somewhere in text (cached pattern).
bool RegexTest(QStringView text, QStringView pattern);

// Template expansion: "$" followed by digits (all of them: "$10" is group 10) or by digits in braces is that
// group's text; "$&" is the whole match; a group that did not take part, or a number above 14, gives nothing; a "$"
// followed by anything else stands for itself; a backslash makes the next character literal.
QString ExpandTemplate(QStringView tmpl, const Match &match);
void appendExpandedTemplate(QString &out, QStringView tmpl, const Match &match);

enum class CollectOption { SeparateLines = 1, StripBreaks = 2, FirstOnly = 4 };
Q_DECLARE_FLAGS(CollectOptions, CollectOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(CollectOptions)

// For each match in turn, the expanded template; with StripBreaks every CR LF and then every LF is removed from
// the piece; with SeparateLines each piece is followed by CR LF and the final CR LF is removed; with FirstOnly only
// the first match counts. No match gives the empty text.
QString RegexCollect(QStringView text, QStringView pattern, QStringView tmpl, CollectOptions options = {});
QString RegexCollect(QStringView text, const Pattern &pattern, QStringView tmpl, CollectOptions options = {});
QString RegexCollect(const CheckedText &text, const Pattern &pattern, QStringView tmpl, CollectOptions options = {});

// The SeparateLines result as a list of lines: the result split at every CR LF, LF or lone CR, empty lines kept
// (an empty piece yields an empty line). No match gives no lines. SeparateLines is implied.
QStringList RegexCollectLines(QStringView text, QStringView pattern, QStringView tmpl, CollectOptions options = {});
QStringList RegexCollectLines(QStringView text, const Pattern &pattern, QStringView tmpl, CollectOptions options = {});

// text with every match replaced by replacement (expanded as a template when useTemplate is set).
QString RegexReplace(QStringView pattern, QStringView text, QStringView replacement, bool useTemplate);

} // namespace rs
