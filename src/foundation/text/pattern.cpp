/*
 * Wraps the PCRE2 16-bit engine as Pattern. Compiling fixes the dialect: UTF mode, dot across line
 * breaks, classes taken from custom character tables, and a cap on capture groups. Every search
 * runs through visitMatches, which calls the engine in a loop and hands each Match to a callback
 * until the callback stops it or nothing more matches. Per-thread state supplies limits, a JIT
 * stack and reusable match blocks, so searching takes no lock. A text with unpaired surrogates is
 * searched in a same-length repaired copy. cached keeps one compiled Pattern per pattern text for
 * the rest of the program.
 */
#include "foundation/text/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Limits of one search. The match limit bounds the backtracking steps of one search (a product page needs a few
// hundred thousand at most); the heap and JIT stack limits bound the memory of deeply nested backtracking.
constexpr uint32_t MatchLimit = 20'000'000;
constexpr uint32_t DepthLimit = 1'000'000;
// This limit is counted in kibibytes, so it is 64 MiB. The JIT stack starts at 32 KiB and may grow
// to 4 MiB.
constexpr uint32_t HeapLimitKiB = 64 * 1024;
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 4 * 1024 * 1024;

// DOLLAR_ENDONLY makes $ match only at the very end, not before a final newline. NO_UTF_CHECK
// relies on the constructor refusing patterns with unpaired surrogates and on subjects being
// repaired first.
constexpr uint32_t CompileOptions =
    PCRE2_UTF | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_NO_UTF_CHECK;

// The engine's character tables as in the C locale, except that vertical tab is not white space: the dialect's \s
// is space, tab, LF, CR and form feed. The tables hold 256 lower-case, 256 case-flip, 320 class-bit and 256
// character-type bytes; space is the first class bitmap and bit 0x01 of the character types.
const uint8_t *dialectTables()
{
    static std::vector<uint8_t> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr size_t TablesLength = 256 + 256 + 320 + 256;
        constexpr size_t SpaceBits = 512;
        constexpr size_t CharTypes = 512 + 320;
        constexpr unsigned char VerticalTab = 0x0B;
        // pcre2_maketables reads the current locale's character classes. The thread is therefore
        // switched to the C locale while it runs, then switched back.
        locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
        const uint8_t *made = pcre2_maketables(nullptr);
        if (cLocale) {
            uselocale(previous);
            freelocale(cLocale);
        }
        // The copy lets the engine's block be freed at once, and the vector's data pointer stays
        // fixed for the program's lifetime.
        tables.assign(made, made + TablesLength);
        pcre2_maketables_free(nullptr, made);
        // Vertical tab 0x0B is bit 3 of byte 1 in the space bitmap, and index 0x0B in the
        // character types.
        tables[SpaceBits + VerticalTab / 8] &= static_cast<uint8_t>(~(1u << (VerticalTab % 8)));
        tables[CharTypes + VerticalTab] &= static_cast<uint8_t>(~0x01u);
    });
    return tables.data();
}

pcre2_compile_context *compileContext()
{
    // Created on first use and shared by every compilation.
    static pcre2_compile_context *context = [] {
        pcre2_compile_context *c = pcre2_compile_context_create(nullptr);
        pcre2_set_character_tables(c, dialectTables());
        return c;
    }();
    return context;
}

QString engineMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, std::size(buffer));
    // A negative length means the engine has no text for this code, so only the number is shown.
    if (length < 0)
        return u"错误 %1"_s.arg(code);
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

// Per-thread search state: a match context with the limits and a JIT stack of this thread, and a pool of match
// blocks so that a callback may start another search on the same thread.
struct ThreadState
{
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *jitStack = nullptr;
    std::vector<pcre2_match_data *> freeBlocks;

    ThreadState()
    {
        context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(context, MatchLimit);
        pcre2_set_depth_limit(context, DepthLimit);
        pcre2_set_heap_limit(context, HeapLimitKiB);
        // If the JIT stack cannot be made, the context is left without one and JIT code falls back
        // to the engine's default stack.
        jitStack = pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr);
        if (jitStack)
            pcre2_jit_stack_assign(context, nullptr, jitStack);
    }
    ~ThreadState()
    {
        for (pcre2_match_data *block : freeBlocks)
            pcre2_match_data_free(block);
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
    }
    ThreadState(const ThreadState &) = delete;
    ThreadState &operator=(const ThreadState &) = delete;
};

ThreadState &threadState()
{
    // Each thread builds its state on its first search and frees it, pooled blocks included, when
    // the thread ends.
    thread_local ThreadState state;
    return state;
}

class MatchBlock final
{
public:
    // Takes a pooled block when one is free. A search started from inside a callback finds the
    // outer block already taken and gets a different one, so the outer search's offsets are not
    // overwritten.
    MatchBlock() : m_state(threadState())
    {
        if (m_state.freeBlocks.empty()) {
            // There are MaxCaptureGroups + 1 offset pairs because group 0 is the whole match; the
            // constructor refuses patterns with more groups.
            m_block = pcre2_match_data_create(MaxCaptureGroups + 1, nullptr);
            if (!m_block)
                throw std::bad_alloc();
        } else {
            m_block = m_state.freeBlocks.back();
            m_state.freeBlocks.pop_back();
        }
    }
    // The block is returned to the pool, not freed, so the pool grows to the deepest nesting of
    // searches seen on this thread.
    ~MatchBlock() { m_state.freeBlocks.push_back(m_block); }
    MatchBlock(const MatchBlock &) = delete;
    MatchBlock &operator=(const MatchBlock &) = delete;

    pcre2_match_data *get() const { return m_block; }
    pcre2_match_context *context() const { return m_state.context; }

private:
    ThreadState &m_state;
    pcre2_match_data *m_block = nullptr;
};

// The engine is told not to check texts for well-formed UTF-16 (it would check the whole rest of the text on every
// search). Texts with an unpaired surrogate are searched in a copy in which each unpaired surrogate is U+FFFD; the
// copy has the same length, so offsets and captured texts refer to the original.
bool hasSurrogate(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
#if defined(__SSE2__)
    // A unit is a surrogate when its top five bits are 11011. Masking with 0xF800 and comparing
    // with 0xD800 catches 0xD800 to 0xDFFF.
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const auto hits = [&](const char16_t *at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_cmpeq_epi16(_mm_and_si128(units, mask), surrogate);
    };
    // Each step covers 32 units in four loads. The scalar loop below checks the tail, or the whole
    // text when SSE2 is absent.
    while (end - p >= 32) {
        const __m128i any = _mm_or_si128(_mm_or_si128(hits(p), hits(p + 8)), _mm_or_si128(hits(p + 16), hits(p + 24)));
        if (_mm_movemask_epi8(any) != 0)
            return true;
        p += 32;
    }
#endif
    for (; p < end; ++p) {
        if ((*p & 0xF800u) == 0xD800u)
            return true;
    }
    return false;
}

std::optional<QString> repairedSurrogates(QStringView text)
{
    // The fast scan settles the common case. A surrogate it finds may still belong to a valid
    // pair, so the copy is made only at the first unpaired one.
    if (!hasSurrogate(text))
        return std::nullopt;
    QString copy;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        bool bad = false;
        if (QChar::isHighSurrogate(c)) {
            // A valid pair is stepped over whole, so its low half is not mistaken for a lone one.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            else
                bad = true;
        } else if (QChar::isLowSurrogate(c)) {
            bad = true;
        }
        if (bad) {
            if (copy.isNull())
                copy = text.toString();
            // One unit is replaced by one unit, so offsets found in the copy hold in the original.
            copy[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    if (copy.isNull())
        return std::nullopt;
    return copy;
}

qsizetype nextCharacter(QStringView text, qsizetype pos)
{
    // Stepping over a whole pair keeps the next start off the low half of a character.
    if (pos + 1 < text.size() && text[pos].isHighSurrogate() && text[pos + 1].isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

} // namespace

PatternError::PatternError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

QStringView Match::captured(int group) const
{
    const qsizetype start = capturedStart(group);
    if (start < 0)
        return {};
    // Offsets index m_subject, which is the original text, not the repaired copy.
    return m_subject.sliced(start, m_offsets[2 * group + 1] - start);
}

qsizetype Match::capturedStart(int group) const
{
    // Valid group numbers run from 0 to m_groups. Groups that did not take part hold -1, as set by
    // visitMatches.
    if (group < 0 || group > m_groups)
        return -1;
    return m_offsets[2 * group];
}

qsizetype Match::capturedEnd(int group) const
{
    if (capturedStart(group) < 0)
        return -1;
    return m_offsets[2 * group + 1];
}

Pattern::Pattern(QStringView pattern) : m_source(pattern.toString())
{
    // Patterns are compiled unchecked, so one with an unpaired surrogate is refused instead of
    // being repaired.
    if (const auto repaired = repairedSurrogates(pattern); repaired)
        throw PatternError(u"正则表达式错误：表达式含有不成对的代理字符"_s);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), static_cast<PCRE2_SIZE>(pattern.size()),
                           CompileOptions, &errorCode, &errorOffset, compileContext());
    if (!m_code) {
        throw PatternError(
            u"正则表达式错误：%1（位置 %2）：%3"_s.arg(engineMessage(errorCode)).arg(errorOffset).arg(m_source));
    }
    uint32_t groups = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
    if (groups > static_cast<uint32_t>(MaxCaptureGroups)) {
        // The destructor does not run when a constructor throws, so the compiled code is freed
        // here.
        pcre2_code_free(m_code);
        m_code = nullptr;
        throw PatternError(
            u"正则表达式错误：捕获组不能超过 %1 个（有 %2 个）：%3"_s.arg(MaxCaptureGroups).arg(groups).arg(m_source));
    }
    m_groups = static_cast<int>(groups);
    // Without JIT support the interpreter runs the pattern under the same limits.
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
}

Pattern::~Pattern()
{
    pcre2_code_free(m_code);
}

// The moved-from Pattern keeps no code, and a search on it throws.
Pattern::Pattern(Pattern &&other) noexcept
    : m_source(std::move(other.m_source)), m_code(std::exchange(other.m_code, nullptr)), m_groups(other.m_groups)
{
}

Pattern &Pattern::operator=(Pattern &&other) noexcept
{
    if (this != &other) {
        pcre2_code_free(m_code);
        m_source = std::move(other.m_source);
        m_code = std::exchange(other.m_code, nullptr);
        m_groups = other.m_groups;
    }
    return *this;
}

// The text is checked and repaired once here, so the same text can be searched many times without
// being scanned again.
CheckedText::CheckedText(QStringView text) : m_text(text), m_repaired(repairedSurrogates(text)) {}

const char16_t *CheckedText::subject() const
{
    return m_repaired ? reinterpret_cast<const char16_t *>(m_repaired->utf16()) : m_text.utf16();
}

void Pattern::visitMatches(QStringView text, qsizetype from, Visitor visitor, void *context) const
{
    visitMatches(CheckedText(text), from, visitor, context);
}

void Pattern::visitMatches(const CheckedText &checked, qsizetype from, Visitor visitor, void *context) const
{
    if (!m_code)
        throw PatternError(u"正则表达式错误：表达式已被移走"_s);
    const QStringView text = checked.text();
    const char16_t *subject = checked.subject();
    const auto length = static_cast<PCRE2_SIZE>(text.size());
    MatchBlock block;
    Match match;
    match.m_subject = text;
    match.m_groups = m_groups;
    qsizetype start = from;
    // start may equal the text size, so an empty match at the very end is still found.
    while (start <= text.size()) {
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject), length,
                                   static_cast<PCRE2_SIZE>(start), PCRE2_NO_UTF_CHECK, block.get(), block.context());
        if (rc == PCRE2_ERROR_NOMATCH)
            return;
        if (rc < 0) {
            const bool limit = rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
                               rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
                               rc == PCRE2_ERROR_NOMEMORY;
            throw PatternError((limit ? u"正则表达式匹配超出限度：%1：%2"_s : u"正则表达式匹配失败：%1：%2"_s)
                                   .arg(engineMessage(rc), m_source));
        }
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(block.get());
        for (int i = 0; i <= m_groups; ++i) {
            // A group at or past the returned count, or one the engine left unset, gets -1 at both
            // ends.
            const bool unset = ovector[2 * i] == PCRE2_UNSET || i >= rc;
            match.m_offsets[2 * i] = unset ? -1 : static_cast<qsizetype>(ovector[2 * i]);
            match.m_offsets[2 * i + 1] = unset ? -1 : static_cast<qsizetype>(ovector[2 * i + 1]);
        }
        // The visitor returns false to stop. test and match stop after the first match.
        if (!visitor(context, match))
            return;
        const auto matchStart = static_cast<qsizetype>(ovector[0]);
        const auto matchEnd = static_cast<qsizetype>(ovector[1]);
        qsizetype next = matchEnd;
        // An empty match would otherwise be found again at the same place, so the next search
        // starts one character on. "x*" on "ab" matches empty at 0, 1 and 2, then returns because
        // 2 is the end.
        if (matchEnd <= matchStart || next <= start) {
            const qsizetype at = std::max({matchStart, matchEnd, start});
            if (at >= text.size())
                return;
            next = nextCharacter(text, at);
        }
        start = next;
    }
}

bool Pattern::test(QStringView text) const
{
    bool found = false;
    visitMatches(
        text, 0,
        [](void *context, const Match &) {
            *static_cast<bool *>(context) = true;
            return false;
        },
        &found);
    return found;
}

std::optional<Match> Pattern::match(QStringView text, qsizetype from) const
{
    // A from outside 0 to the text size gives no match rather than an engine error.
    if (from < 0 || from > text.size())
        return std::nullopt;
    return match(CheckedText(text), from);
}

std::optional<Match> Pattern::match(const CheckedText &text, qsizetype from) const
{
    std::optional<Match> result;
    if (from < 0 || from > text.text().size())
        return result;
    visitMatches(
        text, from,
        [](void *context, const Match &m) {
            *static_cast<std::optional<Match> *>(context) = m;
            return false;
        },
        &result);
    return result;
}

QList<Match> Pattern::matchAll(QStringView text) const
{
    QList<Match> result;
    forEachMatch(text, [&result](const Match &m) { result.append(m); });
    return result;
}

QString Pattern::replace(QStringView text, QStringView replacement, bool useTemplate) const
{
    QString result;
    qsizetype copied = 0;
    forEachMatch(text, [&](const Match &m) {
        // result stays null until the first match, so a text without matches comes back as an
        // unchanged copy below.
        if (result.isNull())
            result.reserve(text.size() + replacement.size());
        // The unmatched stretch since the last match is copied first. With \d and "#", "a1b2"
        // gives "a#b#".
        result.append(text.sliced(copied, m.capturedStart() - copied));
        if (useTemplate)
            appendExpandedTemplate(result, replacement, m);
        else
            result.append(replacement);
        copied = m.capturedEnd();
    });
    if (result.isNull())
        return text.toString();
    result.append(text.sliced(copied));
    return result;
}

const Pattern &Pattern::cached(QStringView pattern)
{
    static std::shared_mutex lock;
    // Each Pattern lives behind a unique_ptr and entries are never erased, so a returned reference
    // stays valid for the rest of the program.
    static std::unordered_map<QString, std::unique_ptr<Pattern>> patterns;
    const QString key = pattern.toString();
    {
        std::shared_lock reading(lock);
        if (auto it = patterns.find(key); it != patterns.end())
            return *it->second;
    }
    // Compiling happens outside the lock, so a slow compile blocks no reader. A compile error
    // throws before anything is stored.
    auto compiled = std::make_unique<Pattern>(pattern);
    std::unique_lock writing(lock);
    // If another thread stored the same text first, try_emplace keeps that Pattern and drops this
    // one, so every caller gets the same object.
    auto [it, inserted] = patterns.try_emplace(key, std::move(compiled));
    return *it->second;
}

bool RegexTest(QStringView text, QStringView pattern)
{
    // A pattern that fails to compile is not cached, so it is compiled, and throws PatternError,
    // again on each call.
    return Pattern::cached(pattern).test(text);
}

} // namespace rs
