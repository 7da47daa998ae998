#include "foundation/text/cleantext.h"

#include "foundation/text/entities.h"
#include "foundation/text/gbk.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "foundation/text/trim.h"

#include <array>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// The 26 voiced katakana, in table order.
constexpr std::array<char16_t, 26> Katakana{0x30AC, 0x30AE, 0x30B0, 0x30B2, 0x30B4, 0x30B6, 0x30B8, 0x30BA, 0x30BC,
                                            0x30BE, 0x30C0, 0x30C2, 0x30C5, 0x30C7, 0x30C9, 0x30D0, 0x30D3, 0x30D6,
                                            0x30D9, 0x30DC, 0x30D1, 0x30D4, 0x30D7, 0x30DA, 0x30DD, 0x30F4};

bool isKatakana(char16_t c)
{
    if (c < 0x30AC || c > 0x30F4)
        return false;
    for (const char16_t k : Katakana) {
        if (k == c)
            return true;
    }
    return false;
}

bool isDialectSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// After the entity step every character of the text is one GBK can hold, so the later replace-all steps work on
// UTF-16 with the same result as on GBK bytes (a GBK character and a UTF-16 character correspond one to one). The one
// exception is the euro sign, the single byte 0x80, which the byte-wise search takes for the first byte of a
// two-byte character: a text holding it takes the byte-wise road.
constexpr char16_t Euro = 0x20AC;

QString replaceAllAsGbk(const QString &text, QStringView pattern, QStringView replacement, CaseRule rule)
{
    return fromGbk(ReplaceAll(toGbk(text), toGbk(pattern), toGbk(replacement), rule));
}

QString decodeNumericReferences(QString text)
{
    if (!text.contains(u"&#"))
        return text;
    static const Pattern reference(u"&#(\\d{5});");
    const QString original = text;
    reference.forEachMatch(original, [&text](const Match &m) {
        const uint code = m.captured(1).toUInt();
        // A code above U+FFFF cannot be one UTF-16 character, and none is a GBK character: it becomes "?" as any
        // character GBK cannot hold does.
        const QString character = code <= 0xFFFF ? fromGbk(toGbk(QString(QChar(static_cast<char16_t>(code))))) : u"?"_s;
        text = text.contains(Euro) ? replaceAllAsGbk(text, m.captured(), character, CaseRule::AsciiCaseFree)
                                   : ReplaceAll(text, m.captured(), character);
    });
    return text;
}

QString removeShopSuffixes(QString text)
{
    if (!text.contains(u"淘宝"))
        return text;
    static const Pattern taobao(u"(\\s)*-(\\s)*淘宝网");
    static const Pattern taobaoMall(u"(\\s)*-(\\s)*淘宝商城");
    text = taobao.replace(text, {}, false);
    return taobaoMall.replace(text, {}, false);
}

QString katakanaToPlaceholders(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isKatakana(text[i].unicode()))
            continue;
        if (result.isNull()) {
            result.reserve(text.size() + 16);
            result.append(QStringView(text).first(i));
        }
        result.append(katakanaPlaceholder(text[i]));
        for (++i; i < text.size() && !isKatakana(text[i].unicode()); ++i)
            result.append(text[i]);
        --i;
    }
    return result.isNull() ? text : result;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Placeholders never overlap (j is not a hexadecimal digit), so one pass equals one replace-all per table row.
QString placeholdersToKatakana(const QString &text)
{
    if (!text.contains(u'j', Qt::CaseInsensitive))
        return text;
    QString result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 5 <= text.size(); ++i) {
        if (text[i] != u'j' && text[i] != u'J')
            continue;
        int code = 0;
        for (qsizetype k = 1; k <= 4 && code >= 0; ++k) {
            const int digit = hexValue(text[i + k].unicode());
            code = digit < 0 ? -1 : code * 16 + digit;
        }
        if (code < 0 || !isKatakana(static_cast<char16_t>(code)))
            continue;
        result.append(QStringView(text).sliced(copied, i - copied));
        result.append(QChar(static_cast<char16_t>(code)));
        copied = i + 5;
        i += 4;
    }
    if (copied == 0)
        return text;
    result.append(QStringView(text).sliced(copied));
    return result;
}

QString collapseSpaceAndTrim(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDialectSpace(text[i].unicode())) {
            while (i + 1 < text.size() && isDialectSpace(text[i + 1].unicode()))
                ++i;
            result.append(u' ');
        } else {
            result.append(text[i]);
        }
    }
    const QStringView trimmed = trimBlanks(result);
    return trimmed.size() == result.size() ? result : trimmed.toString();
}

} // namespace

QString katakanaPlaceholder(QChar katakana)
{
    return u'j' + QString::number(katakana.unicode(), 16).toUpper().rightJustified(4, u'0');
}

static QString katakanaStepAsGbk(QString text, CleanMode mode)
{
    for (const char16_t k : Katakana) {
        const QString character(QChar{k});
        const QString placeholder = katakanaPlaceholder(QChar(k));
        text = mode == CleanMode::StoreForm ? replaceAllAsGbk(text, character, placeholder, CaseRule::AsciiCaseFree)
                                            : replaceAllAsGbk(text, placeholder, character, CaseRule::AsciiCaseFree);
    }
    return text;
}

QString CleanText(QStringView text, CleanMode mode)
{
    QString result = decodeHtmlSymbolsText(text);
    result = decodeNumericReferences(std::move(result));
    result = removeShopSuffixes(std::move(result));
    if (result.contains(Euro))
        result = katakanaStepAsGbk(std::move(result), mode);
    else
        result = mode == CleanMode::StoreForm ? katakanaToPlaceholders(result) : placeholdersToKatakana(result);
    result = collapseSpaceAndTrim(result);
    if (mode == CleanMode::OutputForm && result.contains(u'"'))
        result.replace(u'"', u"\"\""_s);
    return result;
}

QString StripTags(QStringView text)
{
    QString result;
    QStringView rest = text;
    while (true) {
        const qsizetype close = rest.indexOf(u'>');
        if (close < 0)
            break;
        const qsizetype open = rest.indexOf(u'<');
        if (open >= 0)
            result.append(rest.first(open));
        rest = rest.sliced(close + 1);
    }
    result.append(rest);
    return CleanText(result, CleanMode::StoreForm);
}

} // namespace rs
