/*
 * Collects the matches of a pattern as text. Each match expands the template onto the end of a
 * buffer, has its line breaks stripped when asked, and is then handed to a sink that sees where
 * the new piece starts. RegexCollect keeps all pieces in one string, joined by CR LF under
 * SeparateLines. RegexCollectLines splits each piece into lines of its own. The overloads that
 * take the pattern as text go through Pattern::cached.
 */
#include "foundation/text/pattern.h"

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Removes every CR LF pair, then every remaining LF; a lone CR stays.
void stripBreaks(QString &piece, qsizetype from)
{
    // Compacts in place, and only from `from` onward, so the pieces already in the buffer stay
    // untouched. `out` trails `i` and receives only the kept characters; the tail is cut
    // afterwards. Example: a CR LF b LF c CR becomes abc CR.
    qsizetype out = from;
    const qsizetype n = piece.size();
    QChar *data = piece.data();
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = data[i];
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (c == u'\n')
            continue;
        data[out++] = c;
    }
    piece.truncate(out);
}

template <typename Text, typename PieceSink>
void collectPieces(const Text &text, const Pattern &pattern, QStringView tmpl, CollectOptions options, QString &buffer,
                   PieceSink &&sink)
{
    pattern.forEachMatch(text, [&](const Match &m) {
        const qsizetype start = buffer.size();
        appendExpandedTemplate(buffer, tmpl, m);
        if (options.testFlag(CollectOption::StripBreaks))
            stripBreaks(buffer, start);
        sink(start);
        return !options.testFlag(CollectOption::FirstOnly);
    });
}

// Splits on CR LF, a lone CR or a lone LF. A piece that ends in a break adds an empty last line,
// and an empty piece adds one empty line. Example: a CR LF b LF gives "a", "b" and "".
void appendLines(QStringList &lines, QStringView piece)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] != u'\r' && piece[i] != u'\n')
            continue;
        lines.append(piece.sliced(lineStart, i - lineStart).toString());
        if (piece[i] == u'\r' && i + 1 < piece.size() && piece[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    lines.append(piece.sliced(lineStart).toString());
}

} // namespace

QString RegexCollect(QStringView text, const Pattern &pattern, QStringView tmpl, CollectOptions options)
{
    return RegexCollect(CheckedText(text), pattern, tmpl, options);
}

QString RegexCollect(const CheckedText &text, const Pattern &pattern, QStringView tmpl, CollectOptions options)
{
    QString result;
    const bool separate = options.testFlag(CollectOption::SeparateLines);
    // A separator follows every piece, including the last one. The check below takes off only that
    // final separator, and with no match the result stays empty.
    collectPieces(text, pattern, tmpl, options, result, [&](qsizetype) {
        if (separate)
            result.append(u"\r\n");
    });
    if (separate && result.endsWith(u"\r\n"))
        result.chop(2);
    return result;
}

QString RegexCollect(QStringView text, QStringView pattern, QStringView tmpl, CollectOptions options)
{
    return RegexCollect(text, Pattern::cached(pattern), tmpl, options);
}

QStringList RegexCollectLines(QStringView text, const Pattern &pattern, QStringView tmpl, CollectOptions options)
{
    QStringList lines;
    QString buffer;
    // The buffer is emptied after each piece, so every match starts at 0 and is split into lines
    // on its own.
    collectPieces(text, pattern, tmpl, options, buffer, [&](qsizetype) {
        appendLines(lines, buffer);
        buffer.clear();
    });
    return lines;
}

QStringList RegexCollectLines(QStringView text, QStringView pattern, QStringView tmpl, CollectOptions options)
{
    return RegexCollectLines(text, Pattern::cached(pattern), tmpl, options);
}

QString RegexReplace(QStringView pattern, QStringView text, QStringView replacement, bool useTemplate)
{
    return Pattern::cached(pattern).replace(text, replacement, useTemplate);
}

} // namespace rs
