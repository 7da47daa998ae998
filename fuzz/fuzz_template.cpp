// The pattern dialect's template expansion and collection, as the user's pattern edits and the program's own
// readers use them. The input is an option byte, then pattern, text and template separated by NUL bytes, each in
// GBK as the list files hold them. The option byte chooses the collect options.

#include "fuzzsupport.h"

#include "foundation/text/pattern.h"

#include <QRegularExpression>

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

QStringList splitLines(const QString &text)
{
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    return text.split(breaks);
}

void expand(const Pattern &pattern, QStringView text, QStringView tmpl, unsigned bits)
{
    const bool plainTemplate = !tmpl.contains(u'$') && !tmpl.contains(u'\\');
    std::optional<Match> first;
    int matches = 0;
    pattern.forEachMatch(text, [&](const Match &m) {
        if (!first)
            first = m;
        const QString expanded = ExpandTemplate(tmpl, m);
        if (plainTemplate)
            check(expanded == tmpl, "a template without $ or backslash is itself", expanded);
        check(ExpandTemplate(u"$0", m) == m.captured(0) && ExpandTemplate(u"$&", m) == m.captured(0),
              "$0 and $& are the whole match");
        check(m.capturedStart() >= 0 && m.capturedEnd() <= text.size() && m.capturedStart() <= m.capturedEnd(),
              "a match lies inside the text");
        return ++matches < 1000;
    });

    CollectOptions options;
    if (bits & 1)
        options |= CollectOption::StripBreaks;
    if (bits & 2)
        options |= CollectOption::FirstOnly;
    const QString collected = RegexCollect(text, pattern, tmpl, options | CollectOption::SeparateLines);
    const QStringList lines = RegexCollectLines(text, pattern, tmpl, options);
    if (!first) {
        check(collected.isEmpty() && lines.isEmpty(), "no match collects nothing");
    } else {
        check(lines == splitLines(collected), "the collected lines are the collected text split at its breaks",
              collected);
        if ((bits & 3) == 2)
            check(RegexCollect(text, pattern, tmpl, CollectOption::FirstOnly) == ExpandTemplate(tmpl, *first),
                  "the first piece is the first match expanded");
    }

    const QString replaced = pattern.replace(text, tmpl, (bits & 4) != 0);
    if (!first)
        check(replaced == text, "a text without a match is left alone");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OptionByte input = takeOptionByte(inputBytes(data, size));
    const QList<QByteArrayView> parts = splitParts(input.rest, 3);
    const QString patternText = fromGbk(parts[0]);
    const QString text = fromGbk(parts[1]);
    const QString tmpl = fromGbk(parts[2]);
    try {
        const Pattern pattern(patternText);
        expand(pattern, text, tmpl, input.bits);
    } catch (const PatternError &) {
        // A pattern that does not compile, or a match past the limits, is the user's error with its message.
    }
    return 0;
}
