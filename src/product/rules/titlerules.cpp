/*
 * Applies the user's find and replace lists to product titles. The matching is done on GBK bytes,
 * so it follows the GBK encoding. The byte form does the replacing and the final trim. The string
 * form converts to GBK and back, and when every find entry is empty it only trims, with no
 * conversion. productRowTitle and folderTitle pick the list pair and honour its switch.
 */
#include "product/rules/titlerules.h"

#include "foundation/text/gbk.h"
#include "foundation/text/replaceall.h"
#include "foundation/text/trim.h"

namespace rs {

namespace {

QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The unsigned cast keeps GBK lead bytes (0x80 and above) from reading as negative and being
    // trimmed as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

bool hasNonEmptyEntry(const QStringList &list)
{
    for (const QString &entry : list) {
        if (!entry.isEmpty())
            return true;
    }
    return false;
}

} // namespace

QByteArray ReplaceTitleChars(QByteArrayView text, const QStringList &find, const QStringList &replacement)
{
    QByteArray result = text.toByteArray();
    // The index walks the find list, so extra replacement lines are never used.
    for (qsizetype i = 0; i < find.size(); ++i) {
        if (find[i].isEmpty())
            continue;
        const QByteArray pattern = toGbk(find[i]);
        const QByteArray with = i < replacement.size() ? toGbk(replacement[i]) : QByteArray();
        result = ReplaceAll(result, pattern, with, CaseRule::AsciiCaseFree);
    }
    return trimBlanks(result).toByteArray();
}

QString ReplaceTitleChars(QStringView text, const QStringList &find, const QStringList &replacement)
{
    // When no find entry is non-empty the text is only trimmed, so no character is lost to the GBK
    // round trip.
    if (!hasNonEmptyEntry(find))
        return trimBlanks(text).toString();
    return fromGbk(ReplaceTitleChars(QByteArrayView(toGbk(text)), find, replacement));
}

QString productRowTitle(QStringView cleanedTitle, const RenameBabyTitleOptions &options)
{
    if (!options.BabyTITLECharReplace)
        return cleanedTitle.toString();
    return ReplaceTitleChars(cleanedTitle, options.BabyTITLEChar1List, options.BabyTITLEChar2List);
}

QByteArray folderTitle(QByteArrayView title, const RenameTitleOptions &options)
{
    if (!options.TitleCharReplace)
        return title.toByteArray();
    return ReplaceTitleChars(title, options.TitleChar1List, options.TitleChar2List);
}

} // namespace rs
