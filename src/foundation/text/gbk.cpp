#include "foundation/text/gbk.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs {
namespace {

// The conversion tables are built once from the C library's GBK converter; every conversion after that is a table
// look-up per character, with no allocation beyond the result.
constexpr unsigned FirstLead = 0x81, LastLead = 0xFE;
constexpr unsigned FirstTrail = 0x40, LastTrail = 0xFE;
constexpr unsigned TrailCount = LastTrail - FirstTrail + 1;

struct GbkTables
{
    // Two-byte characters by (lead - 0x81) * TrailCount + (trail - 0x40); 0 where the pair names nothing.
    std::array<char16_t, (LastLead - FirstLead + 1) * TrailCount> decode{};
    // GBK code of every BMP character: a one-byte code below 0x100, a two-byte code as lead << 8 | trail, 0 where
    // GBK cannot hold the character (U+0000 itself is the one-byte code 0 and is handled before the look-up).
    std::array<quint16, 0x10000> encode{};
    // The single byte 0x80 is the euro sign in code page 936 when the converter knows it.
    char16_t byte80 = 0;
};

char16_t decodeWithIconv(iconv_t cd, const unsigned char *bytes, size_t count)
{
    char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char16_t out[4] = {};
    char *inPtr = in;
    size_t inLeft = count;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof(out) - outLeft != sizeof(char16_t))
        return 0; // outside the BMP, or more than one character: not a character we map
    return out[0];
}

const GbkTables &tables()
{
    static std::unique_ptr<GbkTables> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        auto t = std::make_unique<GbkTables>();
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (unsigned lead = FirstLead; lead <= LastLead; ++lead) {
                for (unsigned trail = FirstTrail; trail <= LastTrail; ++trail) {
                    if (trail == 0x7F)
                        continue;
                    const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                    const char16_t ch = decodeWithIconv(cd, pair, 2);
                    if (ch == 0)
                        continue;
                    t->decode[(lead - FirstLead) * TrailCount + (trail - FirstTrail)] = ch;
                    if (t->encode[ch] == 0 && ch >= 0x80)
                        t->encode[ch] = static_cast<quint16>(lead << 8 | trail);
                }
            }
            const unsigned char euro = 0x80;
            t->byte80 = decodeWithIconv(cd, &euro, 1);
            iconv_close(cd);
        }
        for (unsigned c = 1; c < 0x80; ++c)
            t->encode[c] = static_cast<quint16>(c);
        if (t->byte80 != 0 && t->encode[t->byte80] == 0)
            t->encode[t->byte80] = 0x80;
        instance = std::move(t);
    });
    return *instance;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    const GbkTables &t = tables();
    QByteArray result;
    result.resize(text.size() * 2);
    char *out = result.data();
    const char16_t *in = text.utf16();
    const char16_t *end = in + text.size();
    while (in < end) {
        const char16_t ch = *in++;
        if (ch < 0x80) {
            *out++ = static_cast<char>(ch);
            continue;
        }
        if (QChar::isHighSurrogate(ch) && in < end && QChar::isLowSurrogate(*in))
            ++in; // a character outside the BMP is one character that GBK cannot hold
        const quint16 code = QChar::isSurrogate(ch) ? 0 : t.encode[ch];
        if (code == 0) {
            *out++ = '?';
        } else if (code < 0x100) {
            *out++ = static_cast<char>(code);
        } else {
            *out++ = static_cast<char>(code >> 8);
            *out++ = static_cast<char>(code & 0xFF);
        }
    }
    result.truncate(out - result.constData());
    return result;
}

QString fromGbk(QByteArrayView bytes)
{
    const GbkTables &t = tables();
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = in + bytes.size();
    while (in < end) {
#if defined(__SSE2__)
        // Pages are mostly markup: sixteen ASCII bytes at a time are widened without a look-up.
        while (end - in >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (_mm_movemask_epi8(chunk) != 0)
                break;
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
            in += 16;
            out += 16;
        }
        if (in == end)
            break;
#endif
        const unsigned char lead = *in++;
        if (lead < 0x80) {
            *out++ = lead;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF) {
            *out++ = (lead == 0x80 && t.byte80 != 0) ? t.byte80 : u'?';
            continue;
        }
        if (in == end || *in < FirstTrail || *in == 0x7F || *in > LastTrail) {
            *out++ = u'?';
            continue;
        }
        const unsigned char trail = *in++;
        const char16_t ch = t.decode[(lead - FirstLead) * TrailCount + (trail - FirstTrail)];
        *out++ = ch != 0 ? ch : u'?';
    }
    result.truncate(out - reinterpret_cast<const char16_t *>(result.constData()));
    return result;
}

} // namespace rs
