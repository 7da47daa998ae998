/*
 * Merges Set-Cookie header values into an ordered list of name=value lines and joins them back
 * into Cookie header text. capture keeps only the first value seen for each name, and header puts
 * a ";" after every line.
 */
#include "web/cookiestore.h"

using namespace Qt::StringLiterals;

namespace rs {

void CookieStore::capture(QByteArrayView headerValue)
{
    static const QString dropped[] = {u"Expires"_s, u"Path"_s, u"Domain"_s, u"uc1=cookie14"_s};
    const QString text = QString::fromUtf8(headerValue);
    for (const QString &rawPiece : text.split(u';')) {
        const QString piece = rawPiece.trimmed();
        bool drop = false;
        for (const QString &word : dropped)
            drop = drop || piece.contains(word);
        const qsizetype equals = piece.indexOf(u'=');
        // Skips a piece with no "=" at all, such as "HttpOnly" or "Secure", and one that starts
        // with "=" (equals is 0), since it has no name.
        if (drop || equals <= 0)
            continue;
        const QStringView name = QStringView(piece).left(equals + 1); // with "=", so "a" does not match "ab"
        bool known = false;
        for (const QString &line : std::as_const(m_lines))
            known = known || line.startsWith(name);
        if (!known)
            m_lines.append(piece);
    }
}

QString CookieStore::header() const
{
    QString header;
    for (const QString &line : m_lines)
        header += line + u';';
    return header;
}

} // namespace rs
