#pragma once

#include "foundation/settings/settingsvalues.h"
#include "media/keywordedit.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// The product values that stand in for the placeholders of the edit texts.
struct EditPlaceholders final
{
    QString title;  // 【产品标题】
    QString link;   // 【产品链接】
    QString number; // 【产品编号】
    QString seller; // 【掌柜名称】
};

// The HTML snippets of the batch edit, one per list file: the file's lines joined with CR LF.
struct EditSnippets final
{
    QString pt1, pt2;      // plain replacement: find, replace
    QString tz1, tz2, tz3; // feature replacement: start, end, replace
    QString del1, del2;    // head cut, tail cut
    QString add1, add2;    // text put in front, at the end
    QString newContent;    // the new description
    QString zz1, zz2;      // pattern and template
};

// The lines of a list file as one snippet.
QString joinSnippet(const QStringList &lines);
// Every placeholder replaced by its product value.
QString fillPlaceholders(QStringView text, const EditPlaceholders &values);
// The options of a keyword from its settings switches.
KeywordFlags keywordFlags(const KeywordOptions &options);

// The batch edit of mode 1 to 6 on a description; the snippets' placeholders are filled first, and every CR and LF
// is removed from the result. Mode 0 or any other value leaves the description alone. Throws PatternError when the
// pattern of mode 6, or a keyword holding pattern characters, does not compile.
QString ApplyDescEdit(QStringView description, const DescEdit &edit, const EditSnippets &snippets,
                      const EditPlaceholders &values);

// The custom picture deletion's settings.
struct DeletionRules final
{
    ImageRange range;         // DeleteImageRange: open, keyWord, ali, link
    ImageTypes types;         // DeleteImageType
    ImageProperties property; // DeleteImageProperty
    QStringList keywords;     // ImageDeleteList.txt
};

// Deletes the candidates that meet every rule, from the last to the first; returns how many were deleted.
int DeleteMatchingPictures(QString &description, const DeletionRules &rules, const SiteHosts &sites);

} // namespace rs
