/*
 * Decodes a fixed set of HTML named entities on the GBK bytes of a text. Every table row runs as
 * one whole-text ReplaceAll, in table order, and the order matters. To save passes, a scan of the
 * "&...;" spans picks the rows whose names occur, and the scan is redone after any row that can
 * create new names. The GBK forms of the replacements are built once, on first use, and shared by
 * all threads.
 */
#include "foundation/text/entities.h"

#include "foundation/text/gbk.h"
#include "foundation/text/replaceall.h"

#include <array>
#include <bitset>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace rs {
namespace {

struct Entity
{
    const char *name;
    char16_t character; // 0: removed
};

// In the order in which they are applied.
constexpr std::array<Entity, 71> EntityTable{{
    {"&Alpha;", 0x0391},   {"&amp;", u'&'},      {"&and;", 0x2227},    {"&ang;", 0x2220},     {"&asymp;", 0x2248},
    {"&Beta;", 0x0392},    {"&cap;", 0x2229},    {"&chi;", 0x03C7},    {"&cup;", 0x222A},     {"&curren;", 0x00A4},
    {"&darr;", 0x2193},    {"&deg;", 0x00B0},    {"&Delta;", 0x0394},  {"&divide;", 0x00F7},  {"&Epsilon;", 0x0395},
    {"&equiv;", 0x2261},   {"&Eta;", 0x0397},    {"&Gamma;", 0x0393},  {"&ge;", 0x2265},      {"&gt;", u'>'},
    {"&hellip;", 0x2026},  {"&infin;", 0x221E},  {"&int;", 0x222B},    {"&Iota;", 0x0399},    {"&isin;", 0x2208},
    {"&Kappa;", 0x039A},   {"&Lambda;", 0x039B}, {"&larr;", 0x2190},   {"&ldquo;", 0x201C},   {"&le;", 0x2264},
    {"&lsquo;", 0x2018},   {"&lt;", u'<'},       {"&mdash;", 0x2014},  {"&middot;", 0x00B7},  {"&Mu;", 0x039C},
    {"&nbsp;", 0},         {"&ndash;", 0x2013},  {"&ne;", 0x2260},     {"&Nu;", 0x039D},      {"&omega;", 0x03C9},
    {"&Omicron;", 0x039F}, {"&oplus;", 0x2295},  {"&or;", 0x2228},     {"&permil;", 0x2030},  {"&perp;", 0x22A5},
    {"&Phi;", 0x03A6},     {"&Pi;", 0x03A0},     {"&plusmn;", 0x00B1}, {"&prime;", 0x2032},   {"&Prime;", 0x2033},
    {"&prod;", 0x220F},    {"&prop;", 0x221D},   {"&Psi;", 0x03A8},    {"&quot;", u'"'},      {"&radic;", 0x221A},
    {"&rarr;", 0x2192},    {"&rdquo;", 0x201D},  {"&Rho;", 0x03A1},    {"&rsquo;", 0x2019},   {"&sect;", 0x00A7},
    {"&sigma;", 0x03C3},   {"&sum;", 0x2211},    {"&Tau;", 0x03A4},    {"&there4;", 0x2234},  {"&Theta;", 0x0398},
    {"&times;", 0x00D7},   {"&uarr;", 0x2191},   {"&uml;", 0x00A8},    {"&upsilon;", 0x03C5}, {"&Xi;", 0x039E},
    {"&Zeta;", 0x0396},
}};

struct GbkEntity
{
    QByteArray name;
    QByteArray replacement;
};

const std::array<GbkEntity, EntityTable.size()> &gbkEntities()
{
    static std::array<GbkEntity, EntityTable.size()> table;
    static std::once_flag once;
    // call_once lets concurrent first callers wait until the table is complete. A row whose
    // character is 0 keeps an empty replacement, so its name is removed.
    std::call_once(once, [] {
        for (size_t i = 0; i < EntityTable.size(); ++i) {
            table[i].name = QByteArray(EntityTable[i].name);
            if (EntityTable[i].character != 0)
                table[i].replacement = toGbk(QStringView(&EntityTable[i].character, 1));
        }
    });
    return table;
}

// Table rows whose name occurs in bytes at or after row first, found in one pass over the "&"s. It only chooses
// which rows to run: ReplaceAll itself decides where a name really stands.
std::bitset<EntityTable.size()> presentEntities(const QByteArray &bytes, size_t first)
{
    // The keys view the static name literals, which live as long as the program.
    static const std::unordered_map<std::string_view, size_t> rows = [] {
        std::unordered_map<std::string_view, size_t> map;
        for (size_t i = 0; i < EntityTable.size(); ++i)
            map.emplace(EntityTable[i].name, i);
        return map;
    }();
    constexpr qsizetype LongestName = 9;
    std::bitset<EntityTable.size()> present;
    // Each "&" is paired with the next ";". Example: in "&a&amp;", the span from 0 is "&a&amp;"
    // and matches nothing, while the "&" at 2 gives "&amp;". With no ";" left after an "&", none
    // can follow a later one either, so the loop stops.
    for (qsizetype at = bytes.indexOf('&'); at >= 0; at = bytes.indexOf('&', at + 1)) {
        const qsizetype end = bytes.indexOf(';', at + 1);
        if (end < 0)
            break;
        // The longest names, such as "&Epsilon;", have 9 bytes, so a longer span cannot be a name.
        if (end - at + 1 > LongestName)
            continue;
        const auto it = rows.find(std::string_view(bytes.constData() + at, static_cast<size_t>(end - at + 1)));
        // Rows before `first` have already run and are not marked again.
        if (it != rows.end() && it->second >= first)
            present.set(it->second);
    }
    return present;
}

QByteArray decodeGbk(QByteArray bytes)
{
    // Every entity starts with "&", which is never the second byte of a GBK character.
    if (!bytes.contains('&'))
        return bytes;
    const auto &table = gbkEntities();
    auto present = presentEntities(bytes, 0);
    // Example: "&amp;lt;" becomes "&lt;" at the "&amp;" row. The rescan after that row marks
    // "&lt;", which comes later in the table and then gives "<".
    for (size_t i = 0; i < table.size(); ++i) {
        if (!present.test(i))
            continue;
        bytes = ReplaceAll(bytes, table[i].name, table[i].replacement, CaseRule::Exact);
        // "&amp;" gives new "&"s, and removing "&nbsp;" joins its neighbours: either can form names of later rows.
        if (table[i].replacement.isEmpty() || table[i].replacement == "&")
            present = presentEntities(bytes, i + 1);
    }
    return bytes;
}

} // namespace

QByteArray DecodeHtmlSymbols(QStringView text)
{
    // Returns GBK bytes; decodeHtmlSymbolsText below turns them back into a QString.
    return decodeGbk(toGbk(text));
}

QString decodeHtmlSymbolsText(QStringView text)
{
    return fromGbk(DecodeHtmlSymbols(text));
}

} // namespace rs
