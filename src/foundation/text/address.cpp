#include "foundation/text/address.h"

#include "foundation/text/entities.h"
#include "foundation/text/trim.h"

using namespace Qt::StringLiterals;

namespace rs {

QString NormalizeAddress(QStringView address)
{
    QString result = decodeHtmlSymbolsText(address);
    result.remove(u' ');
    result = trimBlanks(result).toString();
    if (!result.startsWith(u"http://"))
        result.prepend(u"http://"_s);
    return result;
}

} // namespace rs
