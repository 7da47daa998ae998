/*
 * Table test of runButtons, which maps a run mode and a paused flag to the enabled state of the
 * main window's run controls, whether the boxes are read-only, and the pause button's caption.
 * Each of the five rows packs nine flags in one fixed order, and the test builds the actual flags
 * in that same order, so a single EXPECT_EQ compares a whole row.
 */
#include "ui/main/runbuttons.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

struct StateCase
{
    const char *name;
    RunMode mode;
    bool paused;
    // singlePage, downloadList, addProduct, clearList, downloadProducts, pause, stop, deleteSelection, readOnly
    std::array<bool, 9> expected;
    // A UTF-16 literal, converted with QString::fromUtf16 for the comparison.
    const char16_t *pauseCaption;
};

class RunButtonStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(RunButtonStates, FollowTheStateTable)
{
    const StateCase &c = GetParam();
    const RunButtons b = runButtons(c.mode, c.paused);
    const std::array<bool, 9> actual{b.singlePage, b.downloadList,     b.addProduct,
                                     b.clearList,  b.downloadProducts, b.pause,
                                     b.stop,       b.deleteSelection,  b.boxesReadOnly};
    EXPECT_EQ(actual, c.expected);
    EXPECT_EQ(b.pauseCaption, QString::fromUtf16(c.pauseCaption));
}

// Pausing re-enables add, clear and delete but never the download buttons, and switches the
// caption; product runs keep single page enabled and make the boxes read-only. The last argument
// names each instance after its row, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, RunButtonStates,
    ::testing::Values(
        StateCase{"Idle", RunMode::Idle, false, {true, true, true, true, true, false, false, true, false}, u"&P暂停"},
        StateCase{
            "ListRun", RunMode::List, false, {false, false, false, false, false, true, true, false, false}, u"&P暂停"},
        StateCase{"ProductRun",
                  RunMode::Product,
                  false,
                  {true, false, false, false, false, true, true, false, true},
                  u"&P暂停"},
        StateCase{
            "ListPaused", RunMode::List, true, {false, false, true, true, false, true, true, true, false}, u"&H继续"},
        StateCase{"ProductPaused",
                  RunMode::Product,
                  true,
                  {true, false, true, true, false, true, true, true, true},
                  u"&H继续"}),
    [](const ::testing::TestParamInfo<StateCase> &param) { return std::string(param.param.name); });

} // namespace

} // namespace rs::test
