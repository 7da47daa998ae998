/*
 * Rewrites a product description by one edit mode and removes pictures from it by rules.
 * ApplyDescEdit fills the four bracketed placeholders in each snippet with the product's values.
 * It then applies one mode: keyword replacement, replacement between two features, cutting at
 * keywords, wrapping, new content, or a pattern replacement. DeleteMatchingPictures collects
 * picture candidates and deletes those that pass the extension, keyword and host rules, giving the
 * count.
 */
#include "media/descedit.h"

#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "media/descpictures.h"

using namespace Qt::StringLiterals;

namespace rs {

// Joins with CR LF; ApplyDescEdit strips these breaks again from every edited result.
QString joinSnippet(const QStringList &lines)
{
    return lines.join(u"\r\n"_s);
}

// The placeholders are replaced in turn, so a value that contains a later placeholder is filled
// too: a title holding the link placeholder ends up holding the link.
QString fillPlaceholders(QStringView text, const EditPlaceholders &values)
{
    QString out = ReplaceAll(text, u"【产品标题】", values.title);
    out = ReplaceAll(out, u"【产品链接】", values.link);
    out = ReplaceAll(out, u"【产品编号】", values.number);
    return ReplaceAll(out, u"【掌柜名称】", values.seller);
}

// Each option field sets one flag, and a false field leaves its flag cleared.
KeywordFlags keywordFlags(const KeywordOptions &options)
{
    KeywordFlags flags;
    flags.setFlag(KeywordOption::KeepKeyword, options.ym);
    flags.setFlag(KeywordOption::IgnoreCase, options.dxx);
    flags.setFlag(KeywordOption::IgnoreWidth, options.qbj);
    flags.setFlag(KeywordOption::IgnoreSpaces, options.kg);
    flags.setFlag(KeywordOption::IgnoreBreaks, options.hh);
    return flags;
}

QString ApplyDescEdit(QStringView description, const DescEdit &edit, const EditSnippets &snippets,
                      const EditPlaceholders &values)
{
    const auto fill = [&values](const QString &snippet) { return fillPlaceholders(snippet, values); };
    QString text;
    switch (edit.descEditMode) {
    case 1: {
        // The plain replacement has no keep option.
        KeywordFlags flags = keywordFlags(edit.pt);
        flags.setFlag(KeywordOption::KeepKeyword, false);
        text = KeywordReplace(description, fill(snippets.pt1), fill(snippets.pt2), flags);
        break;
    }
    case 2:
        // The start and end features each take their own flags.
        text = FeatureReplace(description, fill(snippets.tz1), keywordFlags(edit.qstz), fill(snippets.tz2),
                              keywordFlags(edit.jstz), fill(snippets.tz3));
        break;
    case 3:
        // The head cut runs first, and the tail cut works on its result.
        text = CutAtKeyword(description, fill(snippets.del1), CutSide::Head, keywordFlags(edit.del1));
        text = CutAtKeyword(text, fill(snippets.del2), CutSide::Tail, keywordFlags(edit.del2));
        break;
    case 4:
        text = fill(snippets.add1) + description.toString() + fill(snippets.add2);
        break;
    case 5:
        text = fill(snippets.newContent);
        break;
    case 6: {
        const QString pattern = fill(snippets.zz1);
        // An empty pattern leaves the description unchanged instead of building an empty Pattern.
        text = pattern.isEmpty() ? description.toString()
                                 : Pattern(pattern).replace(description, fill(snippets.zz2), true);
        break;
    }
    default:
        // Unknown modes return early, so only they keep their line breaks.
        return description.toString();
    }
    // Every edited result loses all CR and LF characters, including those from multi-line
    // snippets.
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

int DeleteMatchingPictures(QString &description, const DeletionRules &rules, const SiteHosts &sites)
{
    // A keyword rule of 1 with an empty keyword list deletes nothing at all.
    if (rules.range.keyWord == 1 && rules.keywords.isEmpty())
        return 0;
    CandidateQuery query;
    query.src = rules.property.src;
    query.background = rules.property.background;
    query.linkRule = rules.range.link;
    query.backgroundOutsideLinks = true;
    const QStringList candidates = CollectCandidates(description, query);
    int deleted = 0;
    // Candidates are handled from the last to the first.
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const QString candidate = candidates[i].trimmed();
        if (candidate.isEmpty())
            continue;
        const QString address = pictureAddress(candidate);
        if (!extensionAllowed(addressExtension(address), rules.types, false))
            continue;
        if (!keywordRuleHolds(rules.range.keyWord, address, rules.keywords))
            continue;
        // Candidates that fail the host rule or carry a chat link stay in the description.
        if (!hostRuleHolds(rules.range.ali, address, sites) || hasChatLink(address, sites))
            continue;
        deleteCandidate(description, candidate);
        ++deleted;
    }
    return deleted;
}

} // namespace rs
