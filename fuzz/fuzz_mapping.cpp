// The category and attribute answers of both sites, as the downloads read them: the Alibaba answers in GBK (or
// UTF-8 when the answer says so), the Taobao attribute answer in UTF-8. The first input byte chooses the site and
// the kind of answer; the rest is the answer's body.

#include "fetched.h"
#include "fuzzsupport.h"

#include "foundation/text/pattern.h"
#include "mapping/attributeanswer.h"
#include "mapping/categorylist.h"

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void categories(const QString &answer, Site site)
{
    const TCatInfos list = ParseCategoryList(answer, site);
    for (const TCatInfo &info : list)
        check(info.cID >= 0, "a category number read from digits is not negative");
}

void aliAttributes(const QString &answer, bool firstLevel)
{
    for (const AliAttributeItem &item : ReadAliAttributeAnswer(answer, firstLevel)) {
        check(digitsOnly(item.fid), "an attribute number is digits", item.fid);
        check(item.inputType >= 0, "an input type read from digits is not negative");
        if (item.fid.isEmpty())
            check(item.values.isEmpty() && item.name.isEmpty(), "an item without a number is passed over whole");
        for (const AliAttributeValue &value : item.values)
            check(digitsOnly(value.vid), "a value number is digits", value.vid);
    }
}

void tbAttributes(const QString &answer)
{
    const TbAttributeAnswer read = ReadTbAttributeAnswer(answer);
    check(read.attributes.size() <= read.total, "the attributes kept are among those of the answer");
    for (const TbAttributeItem &item : read.attributes) {
        check(digitsOnly(item.pid) && digitsOnly(item.parentPid) && digitsOnly(item.parentVid),
              "attribute numbers are digits");
        check(item.inputType >= 0 && item.inputType <= 2, "the input type is one of three");
        check(item.name == item.name.trimmed(), "a name has no blanks at its ends", item.name);
    }
    for (const TbAttributeValue &value : read.values)
        check(digitsOnly(value.pid) && digitsOnly(value.vid), "value numbers are digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OptionByte input = takeOptionByte(inputBytes(data, size));
    const char *type = (input.bits & 8) ? "application/json; charset=utf-8" : "application/json; charset=gbk";
    const QString answer = fetchedText(input.rest, type);
    try {
        switch (input.bits & 7) {
        case 0:
            categories(answer, Site::Alibaba);
            break;
        case 1:
            categories(answer, Site::Taobao);
            break;
        case 2:
            aliAttributes(answer, true);
            break;
        case 3:
            aliAttributes(answer, false);
            break;
        default:
            tbAttributes(QString::fromUtf8(input.rest));
            break;
        }
    } catch (const PatternError &) {
        // An answer past the matcher's limits fails the page; the download reports it and goes on.
    }
    (void)booleanText(answer);
    return 0;
}
