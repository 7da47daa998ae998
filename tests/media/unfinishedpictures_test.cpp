// What a killed run leaves of the pictures it was saving, and what the next run start removes: only reserved empty
// picture files and the temporary files of pictures, in the picture folder and the product folders below it.

#include "media/picturefiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct LeftFile
{
    const char *path; // below the picture folder
    int size;
    bool removed;
};

void PrintTo(const LeftFile &c, std::ostream *os)
{
    *os << c.path << " (" << c.size << " bytes)";
}

const LeftFile LeftFiles[] = {
    // A name reserved by a picture that never got its bytes.
    {"a1b2.tbi", 0, true},
    {"pictures-a/photo.jpg", 0, true},
    {"pictures-a/PHOTO.PNG", 0, true},
    {"pictures-a/banner.gif", 0, true},
    // The temporary files a picture's bytes go to, or a copy's.
    {"a1b2.tbi.Xy12Z9", 4096, true},
    {"a1b2.tbi.abcdef", 0, true},
    {"pictures-a/photo.jpeg.Q1w2E3", 10, true},
    {"pictures-a/qt_temp.ab12CD", 10, true},
    // Whole pictures stay, and so does everything not named like a picture being saved.
    {"whole.tbi", 10, false},
    {"pictures-a/whole.jpg", 10, false},
    {"notes.txt", 0, false},
    {"empty", 0, false},
    {"a1b2.tbi.bak", 10, false},
    {"a1b2.tbi.abcde", 10, false},
    {"a1b2.tbi.abcdefg", 10, false},
    {"a1b2.txt.Xy12Z9", 10, false},
    {"a1b2.tbi.Xy-2Z9", 10, false},
    {"pictures-a/qt_temp.ab12C", 10, false},
    // Deeper than a product folder is no picture folder of the run.
    {"pictures-a/deeper/photo.jpg", 0, false},
    {"pictures-a/deeper/photo.jpg.Xy12Z9", 10, false},
};

class UnfinishedPictures : public testing::TestWithParam<LeftFile>
{
};

TEST_P(UnfinishedPictures, AreRemovedAndNothingElse)
{
    const LeftFile &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.path));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(c.size, 'x'));
    file.close();

    EXPECT_EQ(removeUnfinishedPictures(dir.path(), 1), c.removed ? 1 : 0);
    EXPECT_EQ(QFile::exists(path), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Files, UnfinishedPictures, testing::ValuesIn(LeftFiles));

// The main picture folder has no product folders: what lies below it is not looked at.
TEST(UnfinishedPicturesOfAFlatFolder, LeaveItsSubfoldersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"sub"_s)));
    for (const QString &name : {u"left.tbi"_s, u"sub/left.tbi"_s}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(removeUnfinishedPictures(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"left.tbi"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"sub/left.tbi"_s)));
}

TEST(UnfinishedPicturesOfAFlatFolder, AMissingFolderIsNoError)
{
    QTemporaryDir dir;
    EXPECT_EQ(removeUnfinishedPictures(dir.filePath(u"none"_s), 1), 0);
    EXPECT_EQ(removeUnfinishedPictures(QString(), 1), 0);
}

} // namespace
