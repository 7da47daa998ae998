/*
 * Finds keywords in a text under case, width, blank and break options, then replaces, pairs or
 * cuts around them. Text and keyword are folded character by character, and every fold keeps the
 * UTF-16 length. Because of that, positions matched in the folded text are positions in the
 * original, and the edits copy spans of the unfolded original text. PreparePattern always runs
 * first; the Pattern built from its result may throw when the keyword's kept pattern characters do
 * not compile.
 */
#include "media/keywordedit.h"

#include "foundation/text/pattern.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The characters that get a backslash in front, as EscapeRegex escapes them.
bool isEscaped(char32_t c)
{
    switch (c) {
    case U'\\':
    case U'(':
    case U')':
    case U'[':
    case U']':
    case U'/':
    case U'+':
    case U'?':
    case U'.':
        return true;
    default:
        return false;
    }
}

char32_t foldWidth(char32_t c)
{
    // Full-width ASCII forms map to ASCII by the fixed offset 0xFEE0, for example U+FF21 to "A";
    // each result is a single UTF-16 unit.
    if (c == 0x3000)
        return U' ';
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    if (c == 0x3002) // 。
        return U'.';
    return c;
}

// The text folded character by character; every fold keeps a character's UTF-16 length.
QString foldText(QStringView text, KeywordFlags options)
{
    // Uninitialized storage is filled completely, because each loop step writes every unit it
    // consumes.
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        char32_t folded = c;
        if (options.testFlag(KeywordOption::IgnoreCase)) {
            const char32_t upper = QChar::toUpper(folded);
            // Upper case is used only when it needs the same number of UTF-16 units, so the text
            // length never changes.
            if (QChar::requiresSurrogates(upper) == (units == 2))
                folded = upper;
        }
        // Case folds before width, so "a" and the full-width "ａ" both end as "A" when both options
        // are set.
        if (options.testFlag(KeywordOption::IgnoreWidth))
            folded = foldWidth(folded);
        if (units == 2) {
            dst[i] = QChar(QChar::highSurrogate(folded));
            dst[i + 1] = QChar(QChar::lowSurrogate(folded));
        } else {
            dst[i] = QChar(static_cast<char16_t>(folded));
        }
        i += units;
    }
    return out;
}

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The pattern is compiled on every call; the spans are positions in the folded text, and therefore
// in the original.
QList<Span> findAll(const PreparedPattern &prepared)
{
    QList<Span> spans;
    const Pattern pattern(prepared.pattern);
    pattern.forEachMatch(prepared.text, [&spans](const Match &m) {
        spans.append({m.capturedStart(), m.capturedEnd()});
    });
    return spans;
}

} // namespace

PreparedPattern PreparePattern(QStringView text, QStringView keyword, KeywordFlags options)
{
    PreparedPattern result;
    result.text = foldText(text, options);

    QString key = foldText(keyword, options);
    if (options.testFlag(KeywordOption::IgnoreSpaces)) {
        key.remove(u' ');
        // The ideographic space is removed separately, because without IgnoreWidth it has not been
        // folded to a space.
        key.remove(QChar(0x3000));
    }
    if (options.testFlag(KeywordOption::IgnoreBreaks)) {
        key.remove(u'\r');
        key.remove(u'\n');
    }
    // An empty pattern is the callers' signal to leave the text alone.
    if (key.isEmpty())
        return result;

    QStringView between;
    // "a b" with IgnoreSpaces becomes "a[ ]*b". With IgnoreBreaks alone, between stays empty: the
    // keyword's breaks are dropped, but the text may have none between its characters.
    if (options.testFlag(KeywordOption::IgnoreSpaces))
        between = options.testFlag(KeywordOption::IgnoreBreaks) ? u"\\s*" : u"[ ]*";
    result.pattern.reserve(key.size() * (2 + between.size()));
    for (qsizetype i = 0; i < key.size();) {
        if (i > 0)
            result.pattern += between;
        // A surrogate pair is copied as one piece, so no separator or backslash is put inside it.
        const qsizetype units = key[i].isHighSurrogate() && i + 1 < key.size() && key[i + 1].isLowSurrogate() ? 2 : 1;
        if (units == 1 && isEscaped(key[i].unicode()))
            result.pattern += u'\\';
        result.pattern += QStringView(key).mid(i, units);
        i += units;
    }
    return result;
}

QString KeywordReplace(QStringView text, QStringView keyword, QStringView replacement, KeywordFlags options)
{
    const PreparedPattern prepared = PreparePattern(text, keyword, options);
    if (prepared.pattern.isEmpty())
        return text.toString();
    const QList<Span> spans = findAll(prepared);
    if (spans.isEmpty())
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const Span &span : spans) {
        // Gaps are copied from the unfolded text, so unmatched parts keep their original case and
        // width.
        out += text.mid(from, span.start - from);
        out += replacement;
        from = span.end;
    }
    out += text.mid(from);
    return out;
}

QString FeatureReplace(QStringView text, QStringView startKeyword, KeywordFlags startOptions, QStringView endKeyword,
                       KeywordFlags endOptions, QStringView replacement)
{
    const PreparedPattern startPrepared = PreparePattern(text, startKeyword, startOptions);
    const PreparedPattern endPrepared = PreparePattern(text, endKeyword, endOptions);
    if (startPrepared.pattern.isEmpty() || endPrepared.pattern.isEmpty())
        return text.toString();
    const QList<Span> starts = findAll(startPrepared);
    const QList<Span> ends = findAll(endPrepared);
    const bool keepStart = startOptions.testFlag(KeywordOption::KeepKeyword);
    const bool keepEnd = endOptions.testFlag(KeywordOption::KeepKeyword);

    QString out;
    bool paired = false;
    qsizetype from = 0;    // where the next region's copy starts
    qsizetype nextEnd = 0; // first end match not yet paired (end matches pair in order)
    for (const Span &s : starts) {
        // A start inside the region of the previous pair has already been replaced.
        if (s.start < from)
            continue;
        // Ends that begin before this start are passed over for good; ends pair in order, and each
        // end is used once.
        while (nextEnd < ends.size() && ends[nextEnd].start < s.start)
            ++nextEnd;
        if (nextEnd >= ends.size())
            break;
        const Span &e = ends[nextEnd];
        // With neither keyword kept, an end may overlap or coincide with the start match. The
        // other cases need the end to begin after the start, to finish after it, or to lie wholly
        // after it. With start "[", end "]" and replacement "-", "A[x]B[y]C" gives "A-B-C", or
        // "A[-]B[-]C" when both are kept.
        bool pairs = true;
        if (!keepStart && keepEnd)
            pairs = e.start > s.start;
        else if (keepStart && !keepEnd)
            pairs = s.end < e.end;
        else if (keepStart && keepEnd)
            pairs = s.end <= e.start;
        if (!pairs)
            continue;
        ++nextEnd;
        paired = true;
        // When the end match lies inside the start match, the region still runs to the end of the
        // start.
        const qsizetype later = std::max(s.end, e.end);
        if (keepStart) {
            out += text.mid(from, s.end - from);
            out += replacement;
            if (keepEnd)
                out += text.mid(e.start, e.end - e.start);
            from = e.end;
        } else {
            out += text.mid(from, s.start - from);
            out += replacement;
            if (keepEnd)
                out += text.mid(e.start, later - e.start);
            from = later;
        }
    }
    if (!paired)
        return text.toString();
    out += text.mid(from);
    if (out.isEmpty())
        return text.toString();
    return out;
}

QString CutAtKeyword(QStringView text, QStringView keyword, CutSide side, KeywordFlags options)
{
    const PreparedPattern prepared = PreparePattern(text, keyword, options);
    if (prepared.pattern.isEmpty())
        return text.toString();
    // Only the first match counts. With IgnoreCase, keyword "ab" on "xxAByy" gives "yy" or "AByy"
    // for Head, and "xx" or "xxAB" for Tail, depending on KeepKeyword.
    const std::optional<Match> m = Pattern(prepared.pattern).match(prepared.text);
    if (!m)
        return text.toString();
    const bool keep = options.testFlag(KeywordOption::KeepKeyword);
    if (side == CutSide::Head)
        return text.mid(keep ? m->capturedStart() : m->capturedEnd()).toString();
    return text.left(keep ? m->capturedEnd() : m->capturedStart()).toString();
}

} // namespace rs
