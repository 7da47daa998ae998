/*
 * Both escapers share one loop that copies the text and puts the escape character before each
 * character that appears in the special set.
 */
#include "foundation/text/escape.h"

namespace rs {
namespace {

QString prefixEach(QStringView text, QStringView special, QChar escape)
{
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special.contains(c))
            result.append(escape);
        result.append(c);
    }
    return result;
}

} // namespace

QString EscapeRegex(QStringView keyword)
{
    return prefixEach(keyword, u"\\()[]/+?.", u'\\');
}

QString EscapeLike(QStringView word)
{
    return prefixEach(word, u"%_\\", u'\\');
}

} // namespace rs
