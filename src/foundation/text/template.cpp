/*
 * Expands replacement templates against a Match. appendExpandedTemplate scans the template once,
 * copying each run of plain characters in a single append and handling each "$" or backslash where
 * it meets it; ExpandTemplate does the same into a fresh string. readGroupNumber turns a digit run
 * into a group number, and appendGroup adds that group's text, giving nothing for numbers above
 * MaxCaptureGroups.
 */
#include "foundation/text/pattern.h"

namespace rs {
namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Reads the decimal number at text[pos..]; a number too large for any group becomes MaxCaptureGroups + 1.
int readGroupNumber(QStringView text, qsizetype &pos)
{
    int number = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // Once the number passes MaxCaptureGroups it stops growing, so a long digit run cannot
        // overflow, yet every digit is still consumed: "$99999" reads 99 and ends after the last
        // 9.
        if (number <= MaxCaptureGroups)
            number = number * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    return number;
}

void appendGroup(QString &out, const Match &match, int group)
{
    if (group <= MaxCaptureGroups)
        out.append(match.captured(group));
}

} // namespace

void appendExpandedTemplate(QString &out, QStringView tmpl, const Match &match)
{
    const qsizetype n = tmpl.size();
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = tmpl[i].unicode();
        if (c != u'$' && c != u'\\') {
            ++i;
            continue;
        }
        // Flush the plain characters seen since plainStart before handling the special character.
        out.append(tmpl.sliced(plainStart, i - plainStart));
        if (c == u'\\') {
            if (i + 1 < n) {
                out.append(tmpl[i + 1]);
                i += 2;
            } else {
                // A backslash at the very end has nothing to escape and is kept as is.
                out.append(tmpl[i]);
                ++i;
            }
        } else if (i + 1 < n && isDigit(tmpl[i + 1])) {
            qsizetype pos = i + 1;
            appendGroup(out, match, readGroupNumber(tmpl, pos));
            i = pos;
        } else if (i + 1 < n && tmpl[i + 1] == u'&') {
            out.append(match.captured(0));
            i += 2;
        } else if (i + 2 < n && tmpl[i + 1] == u'{' && isDigit(tmpl[i + 2])) {
            qsizetype pos = i + 2;
            const int group = readGroupNumber(tmpl, pos);
            if (pos < n && tmpl[pos] == u'}') {
                appendGroup(out, match, group);
                i = pos + 1;
            } else {
                // Only the dollar is consumed, so with plainStart set after it, "${3x" yields "$"
                // followed by the plain text "{3x".
                out.append(tmpl[i]); // "${" without closing brace: the dollar stands for itself
                ++i;
            }
        } else {
            out.append(tmpl[i]);
            ++i;
        }
        plainStart = i;
    }
    out.append(tmpl.sliced(plainStart));
}

QString ExpandTemplate(QStringView tmpl, const Match &match)
{
    QString out;
    appendExpandedTemplate(out, tmpl, match);
    return out;
}

} // namespace rs
