/*
 * Helpers shared by the list-page readers: they run a Pattern over text and expand a template per
 * match, and turn a host into a pattern by backslash-escaping regex metacharacters.
 */
#include "listing/listcollect.h"

#include "foundation/text/pattern.h"

namespace rs::listing_detail {

namespace {

void removeBreaks(QString &piece)
{
    // Text without LF is left as it is; otherwise CR LF pairs go first so their CR is not left
    // behind, and a lone CR stays.
    if (piece.contains(u'\n')) {
        piece.remove(QStringLiteral("\r\n"));
        piece.remove(u'\n');
    }
}

QString escapePattern(QStringView text, bool keepDots)
{
    static constexpr QStringView special = u"\\^$.|?*+()[]{}";
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        // With keepDots a dot stays bare: "a.b" gives "a.b" for hostPattern and "a\.b" for
        // literalPattern.
        if (special.contains(c) && !(keepDots && c == u'.'))
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QStringList collectPieces(QStringView text, const Pattern &pattern, QStringView tmpl)
{
    QStringList pieces;
    pattern.forEachMatch(text, [&](const Match &match) {
        QString piece = ExpandTemplate(tmpl, match);
        removeBreaks(piece);
        pieces.append(std::move(piece));
    });
    return pieces;
}

QString collectFirst(QStringView text, const Pattern &pattern, QStringView tmpl)
{
    const std::optional<Match> match = pattern.match(text);
    return match ? ExpandTemplate(tmpl, *match) : QString();
}

QString hostPattern(QStringView host)
{
    return escapePattern(host, true);
}

QString literalPattern(QStringView host)
{
    return escapePattern(host, false);
}

} // namespace rs::listing_detail
