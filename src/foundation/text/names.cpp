/*
 * Makes unique names and checks or strips the nine characters a file name may not hold. The
 * folder-path check applies the same character test to each slash-separated name.
 */
#include "foundation/text/names.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

constexpr QStringView BadNameChars = u"\\/*?\":<>|";

} // namespace

QString UniqueName()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"_s);
    // Id128 gives the hex digits without braces or hyphens; lowering them fixes the letter case.
    return QString::fromLatin1(id.toByteArray(QUuid::Id128)).toLower();
}

bool HasBadNameChar(QStringView text)
{
    for (const QChar c : text) {
        if (BadNameChars.contains(c))
            return true;
    }
    return false;
}

QString RemoveBadNameChars(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!BadNameChars.contains(c))
            result.append(c);
    }
    return result;
}

bool IsValidFolderPath(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    // For "/a//b" the names are "a", "" and "b". The empty one holds no bad character and passes.
    for (const QStringView name : path.sliced(1).split(u'/')) {
        if (HasBadNameChar(name))
            return false;
    }
    return true;
}

} // namespace rs
