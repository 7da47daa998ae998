/*
 * Small exact, case-sensitive look-ups over lists of strings, plus two helpers for attribute
 * values.
 */
#include "foundation/text/lookup.h"

namespace rs {

bool ContainsAny(QStringView text, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Every text contains the empty string, so without this skip one empty entry would make
        // every text match.
        if (!entry.isEmpty() && text.contains(entry))
            return true;
    }
    return false;
}

qsizetype IndexOfExact(QStringView text, const QStringList &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The first equal entry wins, so for duplicates the lower index is returned.
        if (entries[i] == text)
            return i;
    }
    return -1;
}

bool InArray(QStringView text, const QStringList &entries)
{
    return IndexOfExact(text, entries) >= 0;
}

bool InArray(QStringView text, std::initializer_list<QStringView> entries)
{
    for (const QStringView entry : entries) {
        if (entry == text)
            return true;
    }
    return false;
}

bool isYes(QStringView text)
{
    return text == u"Y";
}

QString removeFullWidthPercent(QStringView value)
{
    // Every occurrence is removed: "10（%）" gives "10".
    return value.toString().remove(QStringLiteral("（%）"));
}

} // namespace rs
