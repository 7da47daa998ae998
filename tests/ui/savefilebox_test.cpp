// The save-file box: while "随【CSV文件保存位置】的改变而改变" is on, the description pictures follow the save file
// to its folder, and the path is saved at once.

#include "uifixture.h"

#include "shell/engine.h"

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

struct FollowCase
{
    const char *name;
    bool follow;
};

class SaveFileBox : public WindowTest, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(SaveFileBox, MovesTheDescriptionPicturePathOnlyWhileItFollowsTheSaveFile)
{
    const QString ownPath = m_dir.filePath(u"pictures/"_s);
    writeSettings({{u"SAVEIMAGE/DescImagePathAsCSV"_s, GetParam().follow ? u"1"_s : u"0"_s},
                   {u"SAVEIMAGE/DescImagePath"_s, ownPath}});
    ASSERT_TRUE(openWindow());
    TempDir elsewhere;
    m_window->setSaveFile(elsewhere.filePath(u"goods.csv"_s));

    const QString expected = GetParam().follow ? elsewhere.path() + u'/' : ownPath;
    EXPECT_EQ(m_engine->settings().values()->saveImage.descImagePath, expected);
    EXPECT_EQ(settingsValue(u"SAVEIMAGE/DescImagePath"_s), expected);
    EXPECT_TRUE(m_prompter.texts(u"error"_s).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Choices, SaveFileBox,
                         ::testing::Values(FollowCase{"Following", true}, FollowCase{"Fixed", false}),
                         [](const ::testing::TestParamInfo<FollowCase> &info_) {
                             return std::string(info_.param.name);
                         });

} // namespace

} // namespace rs::test
