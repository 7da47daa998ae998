#include "foundation/text/address.h"

#include "foundation/text/entities.h"

using namespace Qt::StringLiterals;

namespace rs {

QString NormalizeAddress(QStringView address)
{
    QString result = decodeHtmlSymbolsText(address);
    result.remove(u' ');
    qsizetype begin = 0;
    qsizetype end = result.size();
    while (begin < end && result[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && result[end - 1].unicode() <= 0x20)
        --end;
    result = result.sliced(begin, end - begin);
    if (!result.startsWith(u"http://"))
        result.prepend(u"http://"_s);
    return result;
}

} // namespace rs
