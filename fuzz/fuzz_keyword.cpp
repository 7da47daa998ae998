// The description batch edit's tolerant keyword operations: plain replacement, feature replacement between a
// start and an end keyword, head and tail cuts, and the batch edit itself. The input is two option bytes (the
// keyword options of the start and the end keyword), then description, keyword, end keyword and replacement
// separated by NUL bytes, in GBK as pages and list files hold them.

#include "fuzzsupport.h"

#include "foundation/text/pattern.h"
#include "media/descedit.h"
#include "media/keywordedit.h"

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

KeywordFlags flagsOf(unsigned bits)
{
    return KeywordFlags::fromInt(static_cast<int>(bits & 31));
}

KeywordOptions optionsOf(unsigned bits)
{
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

// A keyword that the folding options leave as it is and whose characters all stand for themselves.
bool literalKeyword(QStringView keyword, KeywordFlags flags)
{
    if (flags & (KeywordOption::IgnoreCase | KeywordOption::IgnoreWidth | KeywordOption::IgnoreSpaces |
                 KeywordOption::IgnoreBreaks))
        return false;
    for (const QChar c : keyword) {
        if (QStringView(u"*^$|{}").contains(c) || c.isSurrogate())
            return false;
    }
    return true;
}

void keywordOperations(const QString &text, const QString &keyword, const QString &endKeyword,
                       const QString &replacement, KeywordFlags startFlags, KeywordFlags endFlags)
{
    const PreparedPattern prepared = PreparePattern(text, keyword, startFlags);
    check(prepared.text.size() == text.size(), "folding keeps the text's length");

    try {
        const QString replaced = KeywordReplace(text, keyword, replacement, startFlags);
        if (prepared.pattern.isEmpty())
            check(replaced == text, "an empty keyword leaves the text alone");
        if (!keyword.isEmpty() && literalKeyword(keyword, startFlags))
            check(replaced == QString(text).replace(keyword, replacement), "a plain keyword is found literally",
                  keyword);
    } catch (const PatternError &) {
    }
    try {
        const QString head = CutAtKeyword(text, keyword, CutSide::Head, startFlags);
        check(text.endsWith(head), "a head cut leaves an end of the text");
        const QString tail = CutAtKeyword(text, keyword, CutSide::Tail, startFlags);
        check(text.startsWith(tail), "a tail cut leaves a start of the text");
    } catch (const PatternError &) {
    }
    try {
        (void)FeatureReplace(text, keyword, startFlags, endKeyword, endFlags, replacement);
    } catch (const PatternError &) {
    }
}

void batchEdit(const QString &text, const QString &keyword, const QString &endKeyword, const QString &replacement,
               unsigned startBits, unsigned endBits)
{
    EditSnippets snippets;
    snippets.pt1 = snippets.del1 = snippets.tz1 = snippets.zz1 = keyword;
    snippets.tz2 = snippets.del2 = endKeyword;
    snippets.pt2 = snippets.tz3 = snippets.zz2 = replacement;
    const EditPlaceholders values{u"标题"_s, u"http://detail.1688.com/offer/1.html"_s, u"1"_s, u"卖家"_s};
    DescEdit edit;
    edit.pt = edit.qstz = edit.del1 = optionsOf(startBits);
    edit.jstz = edit.del2 = optionsOf(endBits);
    for (const int mode : {1, 2, 3, 6}) {
        edit.descEditMode = mode;
        try {
            const QString edited = ApplyDescEdit(text, edit, snippets, values);
            check(!edited.contains(u'\r') && !edited.contains(u'\n'), "an edited description holds no line break");
        } catch (const PatternError &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OptionByte start = takeOptionByte(inputBytes(data, size));
    const OptionByte end = takeOptionByte(start.rest);
    const QList<QByteArrayView> parts = splitParts(end.rest, 4);
    const QString text = fromGbk(parts[0]);
    const QString keyword = fromGbk(parts[1]);
    const QString endKeyword = fromGbk(parts[2]);
    const QString replacement = fromGbk(parts[3]);
    keywordOperations(text, keyword, endKeyword, replacement, flagsOf(start.bits), flagsOf(end.bits));
    batchEdit(text, keyword, endKeyword, replacement, start.bits, end.bits);
    return 0;
}
