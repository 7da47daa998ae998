/*
 * Checks how the main log of the log tabs joins lines handed over in batches. Each case clears the
 * main log, feeds its batches in order through appendLines with 0 as the first argument, and
 * compares the whole plain text. A line ending in CR LF must leave exactly one empty line after
 * it, whether it ends a batch, sits inside one or splits a line.
 */
#include "uifixture.h"

#include "ui/main/logtabs.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

struct LogCase
{
    const char *name;
    QList<QStringList> batches; // as the run hands them to the window
    QString shown;
};

// gtest calls PrintTo to describe a failing parameter, so only the case name is printed, not the
// batches.
void PrintTo(const LogCase &c, std::ostream *os)
{
    *os << c.name;
}

class MainLogLines : public WindowTest, public ::testing::WithParamInterface<LogCase>
{
};

TEST_P(MainLogLines, KeepTheEmptyLineAfterALineEndingInCrLf)
{
    ASSERT_TRUE(openWindow());
    auto *logs = m_window->findChild<LogTabs *>();
    logs->mainLog()->clear();
    for (const QStringList &batch : GetParam().batches)
        logs->appendLines(0, batch);
    EXPECT_EQ(logs->mainLog()->toPlainText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Window, MainLogLines,
    ::testing::Values(LogCase{"PlainLines", {{u"a"_s, u"b"_s}, {u"c"_s}}, u"a\nb\nc"_s},
                      LogCase{"CrLfInsideABatch", {{u"a\r\n"_s, u"b"_s}}, u"a\n\nb"_s},
                      LogCase{"CrLfLastInABatch", {{u"a"_s, u"b\r\n"_s}, {u"c"_s}}, u"a\nb\n\nc"_s},
                      LogCase{"CrLfInTheMiddleOfALine", {{u"a\r\nb"_s}, {u"c\r\n"_s}, {u"d"_s}}, u"a\nb\nc\n\nd"_s},
                      // The summary's own empty line stays one line.
                      LogCase{"EmptyLine", {{u"a"_s, QString()}, {u"b"_s}}, u"a\n\nb"_s}),
    [](const ::testing::TestParamInfo<LogCase> &param) { return std::string(param.param.name); });

} // namespace

} // namespace rs::test
