/*
 * Tests progressLine and terminalWidth: the 22-character bar of the share done, the figures that
 * follow it, and cutting the line to a terminal's width, where wide characters count as two
 * columns.
 */
#include "cli/progressline.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// A product-stage progress. Written, skipped and failed all count as done, as the bar cases below
// show.
RunProgress products(qint64 toDo, int written, int skipped, int failed)
{
    RunProgress progress;
    progress.kind = RunProgress::Kind::Product;
    progress.productsToDo = toDo;
    progress.written = written;
    progress.skipped = skipped;
    progress.failed = failed;
    return progress;
}

RunProgress pages(int read, int toRead, int found)
{
    RunProgress progress;
    progress.kind = RunProgress::Kind::List;
    progress.pagesRead = read;
    progress.pagesToRead = toRead;
    progress.productsFound = found;
    return progress;
}

TEST(ProgressLine, BarShowsTheShareDone)
{
    struct Case
    {
        RunProgress progress;
        QString bar;
    };
    // The bar has twenty cells. 12+1+2 = 15 done of 60 fills 20*15/60 = 5 cells. 2 of 3 gives
    // 13.3, shown as 13 cells. More done than counted stays at 20, and a count of 0 gives an empty
    // bar.
    const Case cases[] = {
        {products(60, 0, 0, 0), u"[--------------------]"_s},
        {products(60, 12, 1, 2), u"[#####---------------]"_s},
        {products(60, 60, 0, 0), u"[####################]"_s},
        {products(3, 1, 0, 1), u"[#############-------]"_s},
        {products(0, 0, 0, 0), u"[--------------------]"_s},
        {products(10, 12, 0, 0), u"[####################]"_s}, // more finished than counted at the start
        {pages(0, 0, 0), u"[--------------------]"_s},         // the page count is not known yet
        {pages(3, 12, 57), u"[#####---------------]"_s},
    };
    for (const Case &c : cases) {
        // At 400 columns the line is whole. Its first 22 characters are the bar, one separator
        // follows, and the figures start at index 23.
        const QString line = progressLine(c.progress, {}, 400);
        EXPECT_EQ(line.left(22).toStdString(), c.bar.toStdString()) << line.toStdString();
        EXPECT_EQ(line.mid(23).toStdString(), progressFigures(c.progress, {}, false).toStdString());
    }
}

TEST(ProgressLine, IsCutToTheTerminalsWidthCountingWideCharacters)
{
    const RunProgress progress = products(60, 12, 1, 2);
    const QString whole = progressLine(progress, {35.0, 83}, 400);
    // The widths sit around the edges: nothing, one column, the bar plus separator (23 to 25), and
    // the whole line's width and one more.
    for (const int columns : {0, 1, 10, 23, 24, 25, 40, 80, 81, terminalWidth(whole), terminalWidth(whole) + 1}) {
        const QString line = progressLine(progress, {35.0, 83}, columns);
        // One column is always left unused, so the line fits in columns - 1, and in 0 when columns
        // is 0.
        EXPECT_LE(terminalWidth(line), std::max(0, columns - 1)) << columns;
        EXPECT_TRUE(whole.startsWith(line)) << columns;
        // Nothing is cut that would have fitted: the next character would not.
        if (line.size() < whole.size()) {
            EXPECT_GT(terminalWidth(whole.left(line.size() + 1)), columns - 1) << columns;
        }
    }
    // With one column beyond its width, the whole line fits uncut.
    EXPECT_EQ(progressLine(progress, {35.0, 83}, terminalWidth(whole) + 1), whole);
}

TEST(ProgressLine, WideCharactersTakeTwoColumns)
{
    // "产品 15/60：" is 2+2 for the two characters, 1 for the space, 5 for "15/60" and 2 for the
    // full-width colon.
    const std::pair<QString, int> cases[] = {
        {u""_s, 0}, {u"abc"_s, 3}, {u"产品"_s, 4}, {u"产品 15/60："_s, 2 + 2 + 1 + 5 + 2}, {u"[#-]"_s, 4},
    };
    for (const auto &[text, width] : cases)
        EXPECT_EQ(terminalWidth(text), width) << text.toStdString();
}

} // namespace
