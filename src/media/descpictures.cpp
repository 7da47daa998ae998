/*
 * Finds picture candidates in an HTML description and edits it around them. The candidates are
 * link elements holding one picture tag, picture tags, and background attributes. Selection
 * filters them by extension, keyword, picture host and chat links, then drops repeats. Rewriting
 * and deletion go through replaceEverywhere, which compares ASCII letters without case. File names
 * from pages are cleaned and limited in UTF-8 bytes, and find/replace lists and progress
 * percentages are formatted here too. Each pattern is a function-local static, compiled once on
 * first use and shared by every later call.
 */
#include "media/descpictures.h"

#include "foundation/text/lookup.h"
#include "foundation/text/names.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"

#include <QFile>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Non-greedy, so each match runs from an opening "<a" followed by white space to the first "</a>"
// after it.
const Pattern &linkElementPattern()
{
    static const Pattern pattern(u"(<a\\s.*?>.*?</a>)");
    return pattern;
}

// Anchored at both ends: it holds only when the whole text is a single link element.
const Pattern &linkElementOnlyPattern()
{
    static const Pattern pattern(u"^<a\\s.*?>.*?</a>$");
    return pattern;
}

// Used inside link elements; it needs white space after "<img", which imageTagPattern does not.
const Pattern &imageTagInLinkPattern()
{
    static const Pattern pattern(u"(<img\\s.*?>)");
    return pattern;
}

const Pattern &imageTagPattern()
{
    static const Pattern pattern(u"(<img.*?>)");
    return pattern;
}

const Pattern &backgroundPattern()
{
    static const Pattern pattern(u"(background=\".*?\")");
    return pattern;
}

const Pattern &srcPattern()
{
    static const Pattern pattern(u"src=\"(.*?)\"");
    return pattern;
}

const Pattern &backgroundAddressPattern()
{
    static const Pattern pattern(u"background=\"(.*?)\"");
    return pattern;
}

// Only A to Z are lowered, so other letters must match exactly; b must be at least as long as a.
bool asciiCaseFreeEqual(QStringView a, QStringView b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

// ReplaceAll with ASCII letters compared without case, for long descriptions: a Boyer-Moore search without case
// finds every place where the ASCII rule can match (it admits more, never less), and each is checked by the rule.
QString replaceEverywhere(const QString &text, QStringView pattern, QStringView replacement)
{
    // An empty pattern would match at every position, so the text comes back unchanged.
    if (pattern.isEmpty())
        return text;
    const QStringMatcher matcher(pattern, Qt::CaseInsensitive);
    qsizetype at = matcher.indexIn(text, 0);
    if (at < 0)
        return text;
    QString out;
    qsizetype copied = 0;
    while (at >= 0) {
        // The case-insensitive matcher can also accept non-ASCII case pairs, so each hit is
        // checked again under the ASCII-only rule.
        if (asciiCaseFreeEqual(QStringView(text).mid(at, pattern.size()), pattern)) {
            // out stays null until the first accepted hit, so a text with only rejected hits is
            // returned as the input itself.
            if (out.isNull())
                out.reserve(text.size());
            out += QStringView(text).mid(copied, at - copied);
            out += replacement;
            copied = at + pattern.size();
            // The search resumes after the replaced text, so replaced occurrences never overlap.
            at = matcher.indexIn(text, copied);
        } else {
            // A rejected hit moves the search one position on, so a true match starting inside it
            // is still found.
            at = matcher.indexIn(text, at + 1);
        }
    }
    if (out.isNull())
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString withoutLinkElements(QStringView description)
{
    // Each link element is replaced by empty text, leaving what lies outside every link element.
    return linkElementPattern().replace(description, {}, false);
}

} // namespace

QStringList CollectCandidates(QStringView description, const CandidateQuery &query)
{
    QStringList lines;
    const CollectOptions lineOptions = CollectOption::SeparateLines | CollectOption::StripBreaks;
    if (query.src && query.linkRule != 2) {
        lines = RegexCollectLines(description, linkElementPattern(), u"$1", lineOptions);
        // Walks backwards so that removeAt and the tags appended at the end never shift an entry
        // not yet visited.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (!lines[i].contains(u"<img"_s)) {
                lines.removeAt(i);
                continue;
            }
            const QStringList tags = RegexCollectLines(lines[i], imageTagInLinkPattern(), u"$1", lineOptions);
            // A link element with two or more picture tags is replaced by its separate tags,
            // appended after all link candidates rather than at its own place.
            if (tags.size() >= 2) {
                lines.removeAt(i);
                lines += tags;
            }
        }
    }
    QString outside;
    // The stripped text is built once and only when one of the later searches reads it.
    const bool needOutside =
        (query.src && query.linkRule != 1) || (query.background && query.linkRule != 1 && query.backgroundOutsideLinks);
    if (needOutside)
        outside = withoutLinkElements(description);
    if (query.src && query.linkRule != 1)
        lines += RegexCollectLines(outside, imageTagPattern(), u"$1", CollectOption::SeparateLines);
    if (query.background && query.linkRule != 1) {
        const QStringView searched = query.backgroundOutsideLinks ? QStringView(outside) : description;
        lines += RegexCollectLines(searched, backgroundPattern(), u"$1", CollectOption::SeparateLines);
    }
    return lines;
}

QStringList SelectCandidates(QStringView description, const DownloadFilter &filter, const SiteHosts &sites)
{
    // Background attributes are searched in the whole description here, link elements included.
    QStringList lines =
        CollectCandidates(description, {filter.property.src, filter.property.background, filter.range.link, false});
    QStringList addresses;
    addresses.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        addresses += pictureAddress(line);
    // addresses stays index-parallel to lines, so both are removed together, walking backwards.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString &address = addresses[i];
        const bool keep = extensionAllowed(addressExtension(address), filter.types, true) &&
                          keywordRuleHolds(filter.range.keyWord, address, filter.keywords) &&
                          hostRuleHolds(filter.range.ali, address, sites) && !hasChatLink(address, sites);
        if (!keep) {
            lines.removeAt(i);
            addresses.removeAt(i);
        }
    }
    QSet<QString> seen;
    QStringList unique;
    unique.reserve(lines.size());
    // The first occurrence wins, so the result keeps description order.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = isLinkElement(lines[i]) ? lines[i] : addresses[i];
        if (!seen.contains(key)) {
            seen.insert(key);
            unique += lines[i];
        }
    }
    return unique;
}

bool isLinkElement(QStringView candidate)
{
    return linkElementOnlyPattern().test(candidate);
}

QString pictureAddress(QStringView candidate)
{
    // A link element holding a picture tag also takes this branch, so its address is the tag's
    // src, not the link's target.
    const Pattern &pattern = candidate.contains(u"<img"_s) ? srcPattern() : backgroundAddressPattern();
    return RegexCollect(candidate, pattern, u"$1").trimmed();
}

QString addressExtension(QStringView address)
{
    qsizetype at = -1;
    // Scans from the end for the last ".", "\" or ":"; a "/" does not stop the scan.
    for (qsizetype i = address.size() - 1; i >= 0; --i) {
        const QChar c = address[i];
        if (c == u'.' || c == u'\\' || c == u':') {
            at = i;
            break;
        }
    }
    if (at < 0 || address[at] != u'.')
        return {};
    const QStringView ext = address.mid(at);
    if (ext.size() <= 4 || ext.compare(u".jpeg", Qt::CaseInsensitive) == 0)
        return ext.toString();
    return {};
}

bool extensionAllowed(QStringView extension, const ImageTypes &types, bool caseFree)
{
    // An address without a usable extension passes only through the `none` switch.
    if (extension.isEmpty())
        return types.none;
    // Without caseFree, ".JPG" matches none of the five and is refused.
    const QString ext = caseFree ? extension.toString().toLower() : extension.toString();
    if (ext == u".jpg"_s)
        return types.jpg;
    if (ext == u".jpeg"_s)
        return types.jpeg;
    if (ext == u".gif"_s)
        return types.gif;
    if (ext == u".bmp"_s)
        return types.bmp;
    if (ext == u".png"_s)
        return types.png;
    return false;
}

bool keywordRuleHolds(int rule, QStringView address, const QStringList &keywords)
{
    if (rule == 1)
        return ContainsAny(address, keywords);
    if (rule == 2)
        return !ContainsAny(address, keywords);
    return true;
}

bool hostRuleHolds(int rule, QStringView address, const SiteHosts &sites)
{
    // An empty marker would be contained in every address, so it never counts as a match.
    const auto holds = [address](const QString &marker) { return !marker.isEmpty() && address.contains(marker); };
    switch (rule) {
    case 1:
        return holds(sites.aliImageMarker) || holds(sites.tbImageMarker);
    case 2:
        return holds(sites.aliImageMarker);
    case 3:
        return holds(sites.tbImageMarker);
    default:
        return true;
    }
}

bool hasChatLink(QStringView text, const SiteHosts &sites)
{
    return ContainsAny(text, {sites.aliChatPrefix, sites.tbChatPrefix});
}

QString removeChatLinks(QStringView description, const SiteHosts &sites)
{
    QString text = description.toString();
    const QStringList elements = RegexCollectLines(description, linkElementPattern(), u"$1",
                                                   CollectOption::SeparateLines | CollectOption::StripBreaks);
    for (const QString &element : elements) {
        // Each chat link element is removed wherever its exact text occurs in the description.
        if (!element.isEmpty() && hasChatLink(element, sites))
            text = ReplaceAll(text, element, {});
    }
    return text;
}

void rewriteAddress(QString &description, QStringView candidate, QStringView address, QStringView replacement)
{
    if (address.isEmpty())
        return;
    // A link element's text is rewritten as a whole, so the address changes only where that
    // element's text occurs.
    if (isLinkElement(candidate)) {
        const QString changed = ReplaceAll(candidate, address, replacement);
        description = replaceEverywhere(description, candidate, changed);
    } else {
        description = replaceEverywhere(description, address, replacement);
    }
}

void deleteCandidate(QString &description, QStringView candidate)
{
    if (!candidate.isEmpty())
        description = replaceEverywhere(description, candidate, {});
}

bool hasPictureSignature(QByteArrayView head)
{
    // Only the first two bytes are compared; fewer than two bytes never pass.
    if (head.size() < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(head[0]);
    const auto b1 = static_cast<unsigned char>(head[1]);
    return (b0 == 0xFF && b1 == 0xD8) || (b0 == 'B' && b1 == 'M') || (b0 == 'G' && b1 == 'I') ||
           (b0 == 0x89 && b1 == 0x50) || (b0 == 'I' && b1 == 'I');
}

namespace {

// The bytes of one character (a surrogate pair: two) in file names' encoding, which is UTF-8.
qsizetype encodedBytes(QStringView character)
{
    // For example, "A" is 1 byte, "é" is 2, "中" is 3, and a valid surrogate pair is 4.
    const char16_t c = character.front().unicode();
    if (character.size() == 1 && c < 0x80)
        return 1;
    if (character.size() == 1 && c < 0x800)
        return 2;
    if (character.size() == 1 && !QChar::isSurrogate(c))
        return 3;
    if (character.size() == 2 && QChar::isLowSurrogate(character[1].unicode()))
        return 4;
    // An unpaired surrogate: as the encoding writes it.
    return QFile::encodeName(character.toString()).size();
}

} // namespace

QString safeName(QStringView name, qsizetype maxLength)
{
    QString out;
    out.reserve(name.size());
    // Control characters below 0x20 and 0x7F are dropped after the forbidden characters.
    for (const QChar c : RemoveBadNameChars(name)) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += c;
    }
    const auto dropsHere = [](QChar c) { return c == u'.' || c.isSpace(); };
    qsizetype from = 0;
    // Leading dots and blanks are skipped before the length limit, so they do not use up the
    // budget.
    while (from < out.size() && dropsHere(out[from]))
        ++from;
    out = out.mid(from);
    // The file system limits a name in bytes, not in characters: 120 Chinese characters are 360 bytes in UTF-8,
    // past the 255 of a name, and the caller still appends a number and an extension.
    qsizetype cut = 0;
    qsizetype bytes = 0;
    // Both limits apply: maxLength counts UTF-16 units and MaxNameBytes counts UTF-8 bytes. With
    // 61 Chinese characters, 60 of them reach 180 bytes and the 61st would make 183, so the cut
    // falls at 60.
    while (cut < out.size() && cut < maxLength) {
        const qsizetype width = out[cut].isHighSurrogate() && cut + 1 < out.size() ? 2 : 1;
        // A surrogate pair is never split, even when only its first unit would still fit.
        if (width == 2 && cut + 2 > maxLength)
            break;
        const qsizetype more = encodedBytes(QStringView(out).mid(cut, width));
        if (bytes + more > MaxNameBytes)
            break;
        bytes += more;
        cut += width;
    }
    out.truncate(cut);
    // Trailing dots and blanks are removed after truncation, because the cut can expose new ones.
    while (!out.isEmpty() && dropsHere(out.back()))
        out.chop(1);
    return out;
}

QString applyReplacementLists(QStringView text, const QStringList &find, const QStringList &replacement)
{
    QString out = text.toString();
    // Each pair works on the result of the previous ones, so a later find line can match text that
    // an earlier replacement inserted.
    for (qsizetype i = 0; i < find.size(); ++i) {
        if (find[i].isEmpty())
            continue;
        out = ReplaceAll(out, find[i], i < replacement.size() ? QStringView(replacement[i]) : QStringView());
    }
    return out.trimmed();
}

QString percentText(qsizetype i, qsizetype n)
{
    if (n <= 0)
        return u"0"_s;
    // Hundredths of a percent; qint64 keeps i times 10000 from overflowing. For 1 of 3, 10000
    // divided by 3 gives 3333 with remainder 1, which gives "33.33".
    const qint64 scaled = qint64(i) * 10000;
    qint64 hundredths = scaled / n;
    const qint64 rest = scaled % n;
    // An exact half rounds to even: 1 of 4000 is 2 remainder 2000, which stays 2 and gives "0.02";
    // 3 of 4000 is 7 remainder 2000, which becomes 8 and gives "0.08".
    if (2 * rest > n || (2 * rest == n && (hundredths % 2) != 0))
        ++hundredths;
    QString text = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        // The tenths digit is always written and the hundredths digit only when non-zero, so 305
        // gives "3.05" and 350 gives "3.5".
        text += u'.' + QString::number(fraction / 10);
        if (fraction % 10 != 0)
            text += QString::number(fraction % 10);
    }
    return text;
}

} // namespace rs
