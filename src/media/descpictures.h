#pragma once

#include "foundation/settings/settingsvalues.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// Which candidates are looked for in a description: picture tags (inside and outside link elements) and
// background attributes, restricted by the link rule (0 all, 1 only inside link elements, 2 only outside).
struct CandidateQuery final
{
    bool src = true;
    bool background = true;
    int linkRule = 0;
    // Background attributes are searched in the description with its link elements removed.
    bool backgroundOutsideLinks = false;
};

// The picture candidates of a description, one per entry: a whole link element holding exactly one picture tag,
// a picture tag, or a background attribute.
QStringList CollectCandidates(QStringView description, const CandidateQuery &query);

// The download's choice of pictures.
struct DownloadFilter final
{
    ImageRange range;         // DownLoadImageRange: keyWord, ali, link
    ImageTypes types;         // DownLoadImageType
    ImageProperties property; // DownLoadImageProperty
    QStringList keywords;     // ImageFilterList.txt
};

// The candidates to download, in description order: collected, filtered (types without case, keywords, picture
// host, no chat link) and without repeats (a link element by its text, any other by its picture address).
QStringList SelectCandidates(QStringView description, const DownloadFilter &filter, const SiteHosts &sites);

// True for a candidate that is a whole link element.
bool isLinkElement(QStringView candidate);
// The picture address of a candidate: its src for one holding "<img", else its background, trimmed.
QString pictureAddress(QStringView candidate);
// ".jpg" and the like: the text from the last ".", "\" or ":" when that is a "." and the text has at most four
// characters or is ".jpeg"; otherwise empty.
QString addressExtension(QStringView address);
// The extension passes the type switches: one of the five picture types with its switch on, or none with `none`
// on. `caseFree` compares the extension lower-cased.
bool extensionAllowed(QStringView extension, const ImageTypes &types, bool caseFree);
// The keyword rule: 0 every address, 1 an address holding a keyword, 2 one holding none.
bool keywordRuleHolds(int rule, QStringView address, const QStringList &keywords);
// The picture-host rule: 0 every address, 1 either site's picture host, 2 the Alibaba one, 3 the Taobao one.
bool hostRuleHolds(int rule, QStringView address, const SiteHosts &sites);
// The text holds a link to one of the two chat-status services.
bool hasChatLink(QStringView text, const SiteHosts &sites);

// The description's link elements that point at a chat-status service, removed.
QString removeChatLinks(QStringView description, const SiteHosts &sites);

// Rewrites a picture address in the description: inside the link element when the candidate is one, else
// everywhere.
void rewriteAddress(QString &description, QStringView candidate, QStringView address, QStringView replacement);
// Removes every occurrence of the candidate's HTML.
void deleteCandidate(QString &description, QStringView candidate);

// Downloaded bytes are a picture: not empty and they start with the signature of a JPEG, BMP, GIF, PNG or TIFF.
bool hasPictureSignature(QByteArrayView head);

// The longest name safeName gives, in bytes of the file system's encoding: a name may hold 255, and the callers
// add a number ("_12") and an extension.
inline constexpr qsizetype MaxNameBytes = 180;

// A folder or file name taken from a page, made safe to use inside its folder: the nine forbidden characters and
// control characters removed, leading dots and blanks and trailing dots and blanks dropped, at most `maxLength`
// characters and MaxNameBytes bytes. Empty when nothing usable is left (the caller then picks a generated name).
QString safeName(QStringView name, qsizetype maxLength = 120);

// Find/replacement lists applied in order (ASCII letters without case); an unpaired find line deletes, empty find
// lines are skipped; the result is trimmed.
QString applyReplacementLists(QStringView text, const QStringList &find, const QStringList &replacement);

// i of n as a percentage with at most two decimals, halves to even, no trailing zeros: 1 of 3 is "33.33".
QString percentText(qsizetype i, qsizetype n);

} // namespace rs
