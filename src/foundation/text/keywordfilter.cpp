/*
 * Builds a parameterised LIKE condition from a keyword text. The column name is checked first. One
 * cached pattern then splits the text into comma groups, and a second splits each group into
 * words. Each word appends one clause to the SQL and one value to the bound list, so the two stay
 * in the same order.
 */
#include "foundation/text/keywordfilter.h"

#include "foundation/text/escape.h"
#include "foundation/text/pattern.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

bool isPlainIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
                            (c >= 0x80 && name[i].isLetterOrNumber());
        const bool digit = c >= u'0' && c <= u'9';
        // A digit passes only after the first character, so "a1" is accepted and "1a" is refused.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

bool isQuotedName(QStringView name)
{
    if (name.size() < 3 || !name.startsWith(u'"') || !name.endsWith(u'"'))
        return false;
    const QStringView inner = name.sliced(1, name.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'"') {
            // A doubled quote inside the name stands for one quote. A lone quote would end the
            // name early, so it is refused.
            if (i + 1 < inner.size() && inner[i + 1] == u'"')
                ++i;
            else
                return false;
        } else if (inner[i].unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

} // namespace

SqlCondition KeywordFilterSql(QStringView keywords, QStringView column)
{
    // The column is written into the SQL text rather than bound, so it has to pass one of the two
    // name checks.
    if (!isPlainIdentifier(column) && !isQuotedName(column))
        throw std::invalid_argument("KeywordFilterSql: the column is not a plain or quoted name");
    static const Pattern groupPattern(u"([^,，]*?)[,，]+");
    static const Pattern wordPattern(u"(\\S*?)\\s+");
    const QString wordCondition = column.toString() + u" LIKE ? ESCAPE '\\'"_s;

    SqlCondition condition;
    QStringList groups;
    // The added comma lets the pattern, which needs a trailing comma run, also catch the last
    // group: "a,b" becomes "a,b," and gives "a" and "b".
    const QString text = keywords.toString() + u',';
    groupPattern.forEachMatch(text, [&](const Match &group) {
        // A text before the first comma run that is empty (the text starts with commas) names no group.
        if (group.captured(1).isEmpty())
            return;
        QStringList words;
        // The added space does the same for the last word: "连衣裙 夏" gives "连衣裙" and "夏".
        const QString groupText = group.captured(1).toString() + u' ';
        wordPattern.forEachMatch(groupText, [&](const Match &word) {
            words.append(wordCondition);
            condition.values.append(u'%' + EscapeLike(word.captured(1)) + u'%');
        });
        groups.append(u'(' + words.join(u" and "_s) + u')');
    });
    if (!groups.isEmpty())
        condition.sql = u'(' + groups.join(u" or "_s) + u')';
    return condition;
}

} // namespace rs
