#include "foundation/text/replaceall.h"

#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs {
namespace {

bool isAsciiLetter(unsigned char c)
{
    return (c | 0x20u) >= 'a' && (c | 0x20u) <= 'z';
}

// One pattern byte as a comparison: (byte | fold) == value. For an ASCII letter under the case-free rule fold is
// 0x20 and value the lower-case letter, which matches exactly the two cases of that letter.
struct ByteTest
{
    unsigned char fold = 0;
    unsigned char value = 0;

    ByteTest() = default;
    ByteTest(unsigned char c, CaseRule rule)
    {
        if (rule == CaseRule::AsciiCaseFree && isAsciiLetter(c)) {
            fold = 0x20;
            value = static_cast<unsigned char>(c | 0x20u);
        } else {
            value = c;
        }
    }
    bool operator()(unsigned char c) const { return static_cast<unsigned char>(c | fold) == value; }
};

// Finds candidate positions: offsets q in [from, last] where the first and the last byte of the pattern are in
// place. Most of a page is passed over sixteen bytes at a time.
class CandidateFinder final
{
public:
    CandidateFinder(const unsigned char *text, qsizetype patternLength, ByteTest first, ByteTest lastByte)
        : m_text(text), m_offset(patternLength - 1), m_first(first), m_last(lastByte)
    {
    }

    // The first candidate at or after from and at most last, or -1.
    qsizetype next(qsizetype from, qsizetype last) const
    {
        qsizetype q = from;
#if defined(__SSE2__)
        const __m128i firstFold = _mm_set1_epi8(static_cast<char>(m_first.fold));
        const __m128i firstValue = _mm_set1_epi8(static_cast<char>(m_first.value));
        const __m128i lastFold = _mm_set1_epi8(static_cast<char>(m_last.fold));
        const __m128i lastValue = _mm_set1_epi8(static_cast<char>(m_last.value));
        while (q + 15 <= last) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_text + q));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_text + q + m_offset));
            const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstFold), firstValue),
                                               _mm_cmpeq_epi8(_mm_or_si128(b, lastFold), lastValue));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
            if (mask != 0)
                return q + __builtin_ctz(mask);
            q += 16;
        }
#endif
        for (; q <= last; ++q) {
            if (m_first(m_text[q]) && m_last(m_text[q + m_offset]))
                return q;
        }
        return -1;
    }

private:
    const unsigned char *m_text;
    qsizetype m_offset;
    ByteTest m_first;
    ByteTest m_last;
};

// Compares at a character start. Under the case-free rule only one-byte characters fold; both bytes of a
// double-byte character (its second byte may be an ASCII letter) compare exactly.
bool matchesAt(const unsigned char *text, const unsigned char *pattern, qsizetype length, CaseRule rule)
{
    if (rule == CaseRule::Exact)
        return std::memcmp(text, pattern, static_cast<size_t>(length)) == 0;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char a = text[i];
        const unsigned char b = pattern[i];
        if (a >= 0x80) {
            if (a != b || (i + 1 < length && text[i + 1] != pattern[i + 1]))
                return false;
            ++i;
        } else if (a != b && !(isAsciiLetter(a) && (a ^ 0x20u) == b)) {
            return false;
        }
    }
    return true;
}

class Output final
{
public:
    Output(qsizetype textLength, qsizetype patternLength, qsizetype replacementLength)
    {
        // Reserved once: the largest result the replacement can give.
        qsizetype capacity = textLength;
        if (replacementLength > patternLength)
            capacity += textLength / patternLength * (replacementLength - patternLength);
        m_bytes.resize(capacity);
        m_out = m_bytes.data();
    }
    void append(const void *data, qsizetype length)
    {
        // An empty piece may be a null text, whose data pointer memcpy must not be given.
        if (length <= 0)
            return;
        std::memcpy(m_out, data, static_cast<size_t>(length));
        m_out += length;
    }
    QByteArray take()
    {
        m_bytes.truncate(m_out - m_bytes.constData());
        if (m_bytes.capacity() > 2 * m_bytes.size() + 4096)
            m_bytes.squeeze();
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_out = nullptr;
};

} // namespace

QByteArray ReplaceAll(QByteArrayView text, QByteArrayView pattern, QByteArrayView replacement, CaseRule rule)
{
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    if (m == 0 || m > n)
        return text.toByteArray();
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *p = reinterpret_cast<const unsigned char *>(pattern.data());
    const CandidateFinder finder(s, m, ByteTest(p[0], rule), ByteTest(p[m - 1], rule));
    const qsizetype last = n - m;

    std::optional<Output> out;
    qsizetype copied = 0;   // bytes of the text already in the output
    qsizetype boundary = 0; // a known character start; every candidate lies at or after it
    qsizetype from = 0;
    while (from <= last) {
        const qsizetype q = finder.next(from, last);
        if (q < 0)
            break;
        // A byte below 0x80 always ends a character, so the bytes between the nearest such byte (or the known
        // boundary) and q are all lead/trail pairs: q starts a character when their count is even.
        qsizetype k = q;
        while (k > boundary && s[k - 1] >= 0x80)
            --k;
        if ((q - k) % 2 != 0) {
            boundary = from = q + 1;
            continue;
        }
        if (matchesAt(s + q, p, m, rule)) {
            if (!out)
                out.emplace(n, m, replacement.size());
            out->append(s + copied, q - copied);
            out->append(replacement.data(), replacement.size());
            copied = boundary = from = q + m;
        } else {
            boundary = from = q + (s[q] >= 0x80 ? 2 : 1);
        }
    }
    if (!out)
        return text.toByteArray();
    out->append(s + copied, n - copied);
    return out->take();
}

QString ReplaceAll(QStringView text, QStringView pattern, QStringView replacement, CaseRule rule)
{
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    if (m == 0 || m > n)
        return text.toString();
    const char16_t *s = text.utf16();
    const char16_t *p = pattern.utf16();
    const auto equal = [rule](char16_t a, char16_t b) {
        if (a == b)
            return true;
        return rule == CaseRule::AsciiCaseFree && a < 0x80 && isAsciiLetter(static_cast<unsigned char>(a)) &&
               (a ^ 0x20u) == b;
    };
    QString result;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i <= n - m) {
        qsizetype j = 0;
        while (j < m && equal(s[i + j], p[j]))
            ++j;
        if (j == m) {
            if (result.isNull())
                result.reserve(replacement.size() > m ? n + n / m * (replacement.size() - m) : n);
            result.append(text.sliced(copied, i - copied));
            result.append(replacement);
            copied = i = i + m;
        } else {
            i += (QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) ? 2 : 1;
        }
    }
    if (result.isNull())
        return text.toString();
    result.append(text.sliced(copied));
    return result;
}

} // namespace rs
