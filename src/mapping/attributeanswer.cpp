/*
 * Takes the text answers of the two sites' attribute services apart with regular expressions
 * instead of a JSON parser. The Alibaba reader first cuts the answer into item texts, then pulls
 * an item's number, name, required flag, input type, child marker and value pairs out of each one.
 * The Taobao reader collects attribute objects and value objects in two separate scans, so values
 * are not nested under their attributes; a caller pairs them up by pid. The patterns are
 * function-local statics, built on the first call and reused after that.
 */
#include "mapping/attributeanswer.h"

#include "foundation/text/pattern.h"
#include "mapping/categorylist.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs {

QList<AliAttributeItem> ReadAliAttributeAnswer(QStringView answer, bool firstLevel)
{
    static const Pattern firstItems(uR"~(({"isSearchList".*?]}))~");
    static const Pattern fidPattern(uR"~("fid":(\d+))~");
    static const Pattern namePattern(uR"~("name":"(.*?)")~");
    static const Pattern neededPattern(uR"~("isNeeded":"(.*?)")~");
    static const Pattern inputPattern(uR"~("inputType":(\d+))~");
    static const Pattern valueList(uR"~("featureIdValues":\[(.*?)\])~");
    static const Pattern valueItem(uR"~(({.*?}))~");
    static const Pattern vidPattern(uR"~("vid":(")?(\d+))~");
    static const Pattern textPattern(uR"~("value":"(.*?)")~");
    static const Pattern childrenPattern(uR"~("childrenFids":\[\d+(.\d+)*\])~");

    // A deeper level without any "fid" leaves texts empty, so the result is an empty list.
    QStringList texts;
    if (firstLevel)
        texts = RegexCollectLines(answer, firstItems, u"$1");
    else if (answer.contains(u"\"fid\""_s))
        texts = answer.toString().split(QRegularExpression(u"\r\n|\n|\r"_s));

    QList<AliAttributeItem> items;
    items.reserve(texts.size());
    for (const QString &text : std::as_const(texts)) {
        AliAttributeItem item;
        item.fid = RegexCollect(text, fidPattern, u"$1");
        // An item without a number is still appended, with every other field left at its default;
        // the caller passes over it.
        if (!item.fid.isEmpty()) {
            item.name = RegexCollect(text, namePattern, u"$1");
            // Only the exact text "Y" marks an item as required; any other text, or none, leaves
            // it optional.
            item.required = RegexCollect(text, neededPattern, u"$1") == u"Y"_s;
            // A missing inputType gives an empty capture, and toInt of an empty text is 0.
            item.inputType = RegexCollect(text, inputPattern, u"$1").toInt();
            item.hasChildren = childrenPattern.test(text);
            // First the text between the brackets of featureIdValues, then each {...} object
            // inside it becomes one value.
            const QStringList values = RegexCollectLines(RegexCollect(text, valueList, u"$1"), valueItem, u"$1");
            for (const QString &value : values)
                item.values.append({RegexCollect(value, vidPattern, u"$2"), RegexCollect(value, textPattern, u"$1")});
        }
        items.append(std::move(item));
    }
    return items;
}

TbAttributeAnswer ReadTbAttributeAnswer(QStringView answer)
{
    static const Pattern attributeItems(uR"~(({"(is_color_prop|child_template)".*?}))~");
    static const Pattern valueItems(uR"~((\{"cid".*?\}))~");
    static const Pattern parentPidPattern(uR"~("parent_pid":(\d+))~");
    static const Pattern parentVidPattern(uR"~("parent_vid":(\d+))~");
    static const Pattern pidPattern(uR"~("pid":(\d+))~");
    static const Pattern namePattern(uR"~("name":"(.*?)")~");
    static const Pattern mustPattern(uR"~("must":(.*?),)~");
    static const Pattern enumPattern(uR"~("is_enum_prop":(.*?),)~");
    static const Pattern multiPattern(uR"~("multi":(.*?),)~");
    static const Pattern vidPattern(uR"~("vid":(")?(\d+))~");

    TbAttributeAnswer result;
    const QStringList attributes = RegexCollectLines(answer, attributeItems, u"$1", CollectOption::StripBreaks);
    // Counted before sale attributes are skipped, so total includes them.
    result.total = attributes.size();
    for (const QString &text : attributes) {
        // Sale attributes are recognised by a plain substring test, which only matches when there
        // is no space after the colon.
        if (text.contains(u"\"is_sale_prop\":true"_s))
            continue;
        TbAttributeItem item;
        item.parentPid = RegexCollect(text, parentPidPattern, u"$1");
        item.parentVid = RegexCollect(text, parentVidPattern, u"$1");
        item.pid = RegexCollect(text, pidPattern, u"$1");
        item.name = RegexCollect(text, namePattern, u"$1").trimmed();
        item.required = booleanText(RegexCollect(text, mustPattern, u"$1"));
        // The mustPattern, enumPattern and multiPattern captures all need a following comma. With
        // no enum text, or with any text other than "false", the item keeps the default 1 unless
        // multi is "true", which gives 2.
        if (RegexCollect(text, enumPattern, u"$1") == u"false"_s)
            item.inputType = 0;
        else if (RegexCollect(text, multiPattern, u"$1") == u"true"_s)
            item.inputType = 2;
        result.attributes.append(std::move(item));
    }
    // Values are collected from the whole answer, independent of the attribute loop, so sale
    // attributes' values are included too.
    for (const QString &text : RegexCollectLines(answer, valueItems, u"$1", CollectOption::StripBreaks)) {
        result.values.append({RegexCollect(text, pidPattern, u"$1"), RegexCollect(text, vidPattern, u"$2"),
                              RegexCollect(text, namePattern, u"$1").trimmed()});
    }
    return result;
}

} // namespace rs
