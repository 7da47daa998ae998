/*
 * Checks that SystemReason turns common file errno values into fixed Chinese phrases and gives
 * other numbers a distinct, non-empty system text.
 */
#include "foundation/text/systemreason.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

struct ReasonCase
{
    int number;
    const char16_t *words;
};

// GoogleTest calls this to print a parameter, so failures show the errno number instead of raw
// bytes.
void PrintTo(const ReasonCase &c, std::ostream *os)
{
    *os << "errno " << c.number;
}

class SystemReasonTest : public ::testing::TestWithParam<ReasonCase>
{
};

TEST_P(SystemReasonTest, NamesTheCommonFileErrorsInWords)
{
    EXPECT_EQ(SystemReason(GetParam().number), QString::fromUtf16(GetParam().words));
}

// EACCES and EPERM share one phrase.
INSTANTIATE_TEST_SUITE_P(Errors, SystemReasonTest,
                         ::testing::Values(ReasonCase{EISDIR, u"是一个文件夹"}, ReasonCase{EACCES, u"权限不够"},
                                           ReasonCase{EPERM, u"权限不够"}, ReasonCase{ENOSPC, u"磁盘已满"},
                                           ReasonCase{EFBIG, u"文件超过了允许的大小"},
                                           ReasonCase{EROFS, u"磁盘是只读的"},
                                           ReasonCase{ENOTDIR, u"路径中有一项不是文件夹"},
                                           ReasonCase{EWOULDBLOCK, u"另一个程序正在使用此文件"}));

TEST(SystemReason, OtherNumbersGetTheSystemsOwnText)
{
    // EPIPE has no phrase of its own, so its text must come from elsewhere yet differ from the
    // EISDIR phrase.
    EXPECT_FALSE(SystemReason(EPIPE).isEmpty());
    EXPECT_NE(SystemReason(EPIPE), SystemReason(EISDIR));
}

} // namespace
} // namespace rs
