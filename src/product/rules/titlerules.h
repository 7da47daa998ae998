#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// Section RENAMETITLE: replacements applied to the product title when it names a description-picture folder.
struct RenameTitleOptions final
{
    bool TitleCharReplace = false;
    QStringList TitleChar1List; // texts to find, one per line
    QStringList TitleChar2List; // replacements, line i for line i of the find list
};

// Section RENAMEBABYTITLE: replacements applied to the title written into the save file.
struct RenameBabyTitleOptions final
{
    bool BabyTITLECharReplace = false;
    QStringList BabyTITLEChar1List;
    QStringList BabyTITLEChar2List;
};

// Rewrites a title by a find list and a replacement list: every occurrence of find[i] (ASCII letters compared
// without case) becomes replacement[i], or is deleted when the replacement list has no line i or that line is
// empty; empty find lines are skipped but still count for the pairing. Each entry works on the result of the one
// before. Finally characters up to U+0020 are trimmed from both ends.
//
// GBK form, for folder names.
QByteArray ReplaceTitleChars(QByteArrayView text, const QStringList &find, const QStringList &replacement);
// UTF-16 form, for the product title: the replacements are made on the GBK form of the text, so once any find line
// is non-empty a character that GBK cannot hold comes back as "?".
QString ReplaceTitleChars(QStringView text, const QStringList &find, const QStringList &replacement);

// The title of the save file's row: the cleaned title rewritten by the product-title lists when their switch is on,
// else the cleaned title unchanged.
QString productRowTitle(QStringView cleanedTitle, const RenameBabyTitleOptions &options);

// The folder-name form of the title: rewritten by the folder-name lists when their switch is on.
QByteArray folderTitle(QByteArrayView title, const RenameTitleOptions &options);

} // namespace rs
