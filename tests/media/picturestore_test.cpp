// The picture files of a run: names reserved and numbered per name, bytes written through a temporary file that
// takes the name, and never a write through a link, whether the link stands at the picture's name or is the folder.

#include "media/picturestore.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Reads the whole file, or gives empty bytes when it cannot be opened, so a missing file never
// equals a non-empty expectation.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sorted names of everything in the folder, hidden and system entries included, so a temporary or
// unused file cannot escape a check.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Callable on any open file, so that a fill of the store can hand its file on.
auto bytesFill(const QByteArray &bytes)
{
    // A short write becomes a failure, so the store sees a fill that did not finish.
    return [bytes](PictureFile &file) -> Result<void> {
        if (file.write(bytes) != bytes.size())
            return fail(u"short write"_s);
        return {};
    };
}

// --- Names ----------------------------------------------------------------------------------------------------------

struct NamingCase
{
    const char *name;
    QStringList existing; // files in the folder before
    QString base;
    QString extension;
    PictureNumbering numbering;
    // First number tried when numbering; the Always case starting at 10 gives 9_10, 9_11, 9_12.
    int firstNumber;
    QStringList expected; // the names of three reservations in a row
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const NamingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PictureNaming : public ::testing::TestWithParam<NamingCase>
{
};

TEST_P(PictureNaming, TakesTheFirstFreeCandidatesAndNeverSharesOne)
{
    const NamingCase &c = GetParam();
    test::TempDir dir;
    // These files exist before the store does, so the store can only learn of them from the folder
    // itself.
    for (const QString &name : c.existing)
        ASSERT_TRUE(writeFile(dir.filePath(name), "x"));
    PictureStore store;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const ReservedFile file = store.reserve(dir.path(), c.base, c.extension, c.numbering, c.firstNumber);
        EXPECT_TRUE(file.created) << file.error.toStdString();
        // The path is the folder, a slash, the name and the extension: name a_1 with .jpg gives
        // <dir>/a_1.jpg.
        EXPECT_EQ(file.path, dir.path() + u'/' + file.name + c.extension);
        // Reserving creates the file at once, which is what keeps any later reservation off that
        // name.
        EXPECT_TRUE(QFileInfo(file.path).isFile());
        names += file.name;
    }
    EXPECT_EQ(names, c.expected);
}

// Worked rows: with a.jpg and a_2.jpg present, OnCollision gives a_1, then skips a_2 for a_3 and
// a_4. Files with another extension do not count. Under Always, t_1 and t_2 already there push the
// first name to t_3.
INSTANTIATE_TEST_SUITE_P(Cases, PictureNaming,
                         testing::Values(NamingCase{"NameFirstThenNumbers",
                                                    {},
                                                    u"a"_s,
                                                    u".jpg"_s,
                                                    PictureNumbering::OnCollision,
                                                    1,
                                                    {u"a"_s, u"a_1"_s, u"a_2"_s}},
                                         NamingCase{"AlwaysNumberedFromTheFirstNumber",
                                                    {},
                                                    u"9"_s,
                                                    u".tbi"_s,
                                                    PictureNumbering::Always,
                                                    10,
                                                    {u"9_10"_s, u"9_11"_s, u"9_12"_s}},
                                         NamingCase{"ExistingFilesAreSkipped",
                                                    {u"a.jpg"_s, u"a_2.jpg"_s},
                                                    u"a"_s,
                                                    u".jpg"_s,
                                                    PictureNumbering::OnCollision,
                                                    1,
                                                    {u"a_1"_s, u"a_3"_s, u"a_4"_s}},
                                         NamingCase{"OtherExtensionsDoNotCollide",
                                                    {u"a.png"_s, u"a_1.png"_s},
                                                    u"a"_s,
                                                    u".jpg"_s,
                                                    PictureNumbering::OnCollision,
                                                    1,
                                                    {u"a"_s, u"a_1"_s, u"a_2"_s}},
                                         NamingCase{"NumberedNamesOfAnotherRuleCollide",
                                                    {u"t_1.tbi"_s, u"t_2.tbi"_s},
                                                    u"t"_s,
                                                    u".tbi"_s,
                                                    PictureNumbering::Always,
                                                    1,
                                                    {u"t_3"_s, u"t_4"_s, u"t_5"_s}}),
                         [](const testing::TestParamInfo<NamingCase> &p) { return std::string(p.param.name); });

TEST(PictureNames, TwoThousandOfOneNameCostOneCreateEach)
{
    test::TempDir dir;
    PictureStore store;
    constexpr int Count = 2000;
    for (int i = 0; i < Count; ++i) {
        // No firstNumber is passed, and the names show numbering then starts at 1.
        const ReservedFile file = store.reserve(dir.path(), u"same"_s, u".jpg"_s, PictureNumbering::OnCollision);
        ASSERT_TRUE(file.created) << i;
        ASSERT_EQ(file.name, i == 0 ? u"same"_s : u"same_"_s + QString::number(i));
    }
    // Each of the 2000 names is created on the first try, so the store continues from the last
    // number it gave instead of probing again from the start.
    EXPECT_EQ(store.createAttempts(), Count);
}

TEST(PictureNames, EveryNameOfAFolderIsCountedApart)
{
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"other"_s));
    PictureStore store;
    for (int i = 0; i < 50; ++i) {
        // Numbering is kept apart for each folder and base name: x and y in one folder and x in
        // other each run their own sequence.
        ASSERT_TRUE(store.reserve(dir.path(), u"x"_s, u".tbi"_s, PictureNumbering::Always).created);
        ASSERT_TRUE(store.reserve(dir.path(), u"y"_s, u".tbi"_s, PictureNumbering::Always).created);
        ASSERT_TRUE(store.reserve(dir.filePath(u"other"_s), u"x"_s, u".tbi"_s, PictureNumbering::Always).created);
    }
    EXPECT_EQ(store.createAttempts(), 150);
    // 50 x files, 50 y files and the folder other make 101 entries.
    EXPECT_EQ(entries(dir.path()).size(), 101);
    EXPECT_EQ(entries(dir.filePath(u"other"_s)).size(), 50);
}

TEST(PictureNames, AReleasedNameIsTakenAgain)
{
    test::TempDir dir;
    PictureStore store;
    const ReservedFile first = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    const ReservedFile second = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_EQ(second.name, u"p_1"_s);
    // Release deletes the reserved file and frees its name, so the next reservation takes p_1
    // again before moving on to p_2.
    store.release(second);
    EXPECT_FALSE(QFileInfo::exists(second.path));
    EXPECT_EQ(store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision).name, u"p_1"_s);
    EXPECT_EQ(store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision).name, u"p_2"_s);
    EXPECT_TRUE(QFileInfo(first.path).isFile());
}

TEST(PictureNames, AFileMadeMeanwhileUnderTheNextNumberIsSkipped)
{
    test::TempDir dir;
    PictureStore store;
    ASSERT_EQ(store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision).name, u"p"_s);
    // A file appears at the next candidate after the store's last reservation; the store must skip
    // it without overwriting it.
    ASSERT_TRUE(writeFile(dir.filePath(u"p_1.jpg"_s), "someone else's"));
    EXPECT_EQ(store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision).name, u"p_2"_s);
    EXPECT_EQ(fileBytes(dir.filePath(u"p_1.jpg"_s)), "someone else's");
}

TEST(PictureNames, AFolderThatTakesNoFilesGivesTheFirstCandidateUncreated)
{
    test::TempDir dir;
    PictureStore store;
    // The folder does not exist, so nothing is created. The first candidate still comes back with
    // its name, its path and an error, and no create attempt is counted.
    const ReservedFile file =
        store.reserve(dir.filePath(u"missing"_s), u"n"_s, u".tbi"_s, PictureNumbering::Always, 10);
    EXPECT_FALSE(file.created);
    EXPECT_EQ(file.name, u"n_10"_s);
    EXPECT_EQ(file.path, dir.filePath(u"missing/n_10.tbi"_s));
    EXPECT_FALSE(file.error.isEmpty());
    EXPECT_EQ(store.createAttempts(), 0);
}

// --- Bytes ----------------------------------------------------------------------------------------------------------

TEST(PictureWrite, TheBytesTakeTheReservedNameAndNothingElseStays)
{
    test::TempDir dir;
    // Three fixed leading bytes followed by 100000 filler bytes.
    const QByteArray bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(100000, 'j');
    QString path;
    {
        PictureStore store;
        const ReservedFile file = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
        path = file.path;
        QString seenName;
        // The fill sees a device named after the reserved path, yet the file at that path stays
        // empty until the write completes.
        const Result<void> written = store.write(file, [&](PictureFile &device) -> Result<void> {
            seenName = device.fileName();
            // While the bytes arrive, the name holds the empty reservation.
            EXPECT_EQ(QFileInfo(file.path).size(), 0);
            return bytesFill(bytes)(device);
        });
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(seenName, file.path);
        EXPECT_EQ(fileBytes(file.path), bytes);
    }
    // After the store is destroyed, the picture keeps its bytes and nothing else remains beside
    // it.
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(entries(dir.path()), QStringList{u"p.jpg"_s});
}

TEST(PictureWrite, AFailedFillLeavesTheReservationAndNoTemporaryFile)
{
    test::TempDir dir;
    PictureStore store;
    const ReservedFile file = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    // The fill writes part of its bytes and then fails; its error text must come back unchanged.
    const Result<void> written = store.write(file, [](PictureFile &device) -> Result<void> {
        device.write("half a picture");
        return fail(u"下载失败"_s);
    });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), u"下载失败"_s);
    EXPECT_EQ(entries(dir.path()), QStringList{u"p.jpg"_s});
    // The reservation stays, still empty, so the name remains taken and the half-written bytes are
    // gone.
    EXPECT_EQ(QFileInfo(file.path).size(), 0);
}

TEST(PictureWrite, AFileThatWasNotReservedIsRefused)
{
    test::TempDir dir;
    PictureStore store;
    const ReservedFile file =
        store.reserve(dir.filePath(u"missing"_s), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    bool filled = false;
    // For a reservation that was never created, the fill is not called and the write returns the
    // reservation's own error.
    const Result<void> written = store.write(file, [&](PictureFile &) -> Result<void> {
        filled = true;
        return {};
    });
    EXPECT_FALSE(written);
    EXPECT_FALSE(filled);
    EXPECT_EQ(written.error(), file.error);
}

// What stands at a reserved name when its bytes arrive, put there by someone else meanwhile.
enum class AtTheName { Nothing, Folder };

struct AtTheNameCase
{
    const char *name;
    AtTheName standing;
    bool written;        // the picture takes the name
    QStringList entries; // of the folder afterwards
};

void PrintTo(const AtTheNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplacedReservation : public ::testing::TestWithParam<AtTheNameCase>
{
};

TEST_P(ReplacedReservation, ThePictureTakesAFreedNameAndLeavesAFolderAlone)
{
    const AtTheNameCase &c = GetParam();
    test::TempDir dir;
    PictureStore store;
    const ReservedFile file = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(file.created);
    // The reservation is removed behind the store's back; in the Folder case a folder then takes
    // its name.
    ASSERT_TRUE(QFile::remove(file.path));
    if (c.standing == AtTheName::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(u"p.jpg"_s));
    }
    const QByteArray bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(3000, 'r');
    const Result<void> written = store.write(file, bytesFill(bytes));
    // A removed reservation is simply replaced by the picture. A folder at the name makes the
    // write fail and the folder stays as it was.
    EXPECT_EQ(bool(written), c.written) << written.error().toStdString();
    EXPECT_EQ(entries(dir.path()), c.entries);
    if (c.written) {
        EXPECT_EQ(fileBytes(file.path), bytes);
    } else {
        EXPECT_TRUE(QFileInfo(file.path).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedReservation,
                         testing::Values(AtTheNameCase{"RemovedReservation", AtTheName::Nothing, true, {u"p.jpg"_s}},
                                         AtTheNameCase{"FolderInItsPlace", AtTheName::Folder, false, {u"p.jpg"_s}}),
                         [](const testing::TestParamInfo<AtTheNameCase> &p) { return std::string(p.param.name); });

// --- Files reused -----------------------------------------------------------------------------------------------

ino_t inodeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST(PictureReuse, TheNextPictureOfAFolderTakesTheFileThatReservedThePreviousOne)
{
    test::TempDir dir;
    const QByteArray bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(4000, 'u');
    {
        PictureStore store;
        const ReservedFile first = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
        // Inode of the empty reservation file, so it can be recognised later under another name.
        const ino_t reservation = inodeOf(first.path);
        ASSERT_NE(reservation, 0u);
        ASSERT_TRUE(store.write(first, bytesFill(bytes)));
        for (int i = 1; i <= 20; ++i) {
            const ReservedFile next = store.reserve(dir.path(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
            ASSERT_TRUE(store.write(next, bytesFill(bytes)));
            EXPECT_EQ(fileBytes(next.path), bytes);
            if (i == 1) {
                // The first picture's reservation file is left unused after its bytes arrive, and
                // the next picture's write takes that same inode.
                EXPECT_EQ(inodeOf(next.path), reservation);
            }
            // The pictures and one unused file, however many pictures.
            EXPECT_EQ(entries(dir.path()).size(), i + 2);
        }
    }
    QStringList expected{u"p.jpg"_s};
    for (int i = 1; i <= 20; ++i)
        expected << u"p_%1.jpg"_s.arg(i);
    expected.sort();
    // Once the store is destroyed the unused file is gone, leaving p.jpg and p_1.jpg to p_20.jpg.
    EXPECT_EQ(entries(dir.path()), expected);
}

TEST(PictureReuse, TheFirstPictureOfAFolderTakesTheFileAnotherFolderLeft)
{
    test::TempDir dir;
    const QString a = dir.filePath(u"a"_s);
    const QString b = dir.filePath(u"b"_s);
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QDir().mkpath(b));
    const QByteArray bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(4000, 'b');
    {
        PictureStore store;
        const ReservedFile first = store.reserve(a, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
        const ino_t reservation = inodeOf(first.path);
        ASSERT_TRUE(store.write(first, bytesFill(bytes)));
        ASSERT_EQ(entries(a).size(), 2); // the picture and the file its reservation left

        const ReservedFile second = store.reserve(b, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
        ASSERT_TRUE(store.write(second, bytesFill(bytes)));
        // The first picture in b reuses the file left in a, which leaves a holding only its
        // picture.
        EXPECT_EQ(inodeOf(second.path), reservation);
        EXPECT_EQ(fileBytes(second.path), bytes);
        EXPECT_EQ(entries(a), QStringList{u"p.jpg"_s});
    }
    EXPECT_EQ(entries(a), QStringList{u"p.jpg"_s});
    EXPECT_EQ(entries(b), QStringList{u"p.jpg"_s});
}

// --- Folders kept open ----------------------------------------------------------------------------------------------

int openDescriptors()
{
    // Counts this process's open descriptors through the entries of /proc/self/fd, so the test
    // depends on a system that provides that folder.
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// How a picture goes to a folder that was removed and made again after the store last wrote to it.
enum class Step { Reserve, WriteReserved, Copy };

struct RemadeFolderCase
{
    const char *name;
    Step step;
};

void PrintTo(const RemadeFolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class RemadeFolder : public ::testing::TestWithParam<RemadeFolderCase>
{
};

TEST_P(RemadeFolder, TakesThePictureInTheNewFolder)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"product"_s);
    const QString source = dir.filePath(u"source.jpg"_s);
    const QByteArray bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(2000, 'm');
    ASSERT_TRUE(writeFile(source, bytes));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto store = std::make_unique<PictureStore>();
    const ReservedFile first = store->reserve(folder, u"first"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(store->write(first, bytesFill(bytes)));
    ReservedFile second;
    // Only WriteReserved reserves the second name before the folder is removed, so that
    // reservation was made in the old folder.
    if (GetParam().step == Step::WriteReserved)
        second = store->reserve(folder, u"second"_s, u".jpg"_s, PictureNumbering::OnCollision);

    // As the product run does with a product folder left empty, and a later product of the same name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));

    // Each step must land in the newly made folder, not in the removed one the store last wrote
    // to.
    switch (GetParam().step) {
    case Step::Reserve:
        second = store->reserve(folder, u"second"_s, u".jpg"_s, PictureNumbering::OnCollision);
        ASSERT_TRUE(second.created) << second.error.toStdString();
        ASSERT_TRUE(store->write(second, bytesFill(bytes)));
        break;
    case Step::WriteReserved: {
        const Result<void> written = store->write(second, bytesFill(bytes));
        ASSERT_TRUE(written) << written.error().toStdString();
        break;
    }
    case Step::Copy:
        ASSERT_TRUE(store->copy(source, folder, u"second.jpg"_s));
        break;
    }
    store.reset();
    // After the store is destroyed, the new folder holds only second.jpg; first.jpg went with the
    // old folder.
    EXPECT_EQ(entries(folder), QStringList{u"second.jpg"_s});
    EXPECT_EQ(fileBytes(folder + u"/second.jpg"_s), bytes);
}

INSTANTIATE_TEST_SUITE_P(Steps, RemadeFolder,
                         testing::Values(RemadeFolderCase{"Reserve", Step::Reserve},
                                         RemadeFolderCase{"WriteAReservationMadeBefore", Step::WriteReserved},
                                         RemadeFolderCase{"Copy", Step::Copy}),
                         [](const testing::TestParamInfo<RemadeFolderCase> &p) { return std::string(p.param.name); });

TEST(PictureFolders, ManyFoldersHoldABoundedNumberOfDescriptorsAndNoneAfterTheStore)
{
    test::TempDir dir;
    const int before = openDescriptors();
    {
        PictureStore store;
        // Three times as many folders as the store keeps open, so older folders must be let go as
        // new ones come.
        for (int i = 0; i < 3 * PictureStore::KeptFolders; ++i) {
            const QString folder = dir.filePath(QString::number(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            const ReservedFile file = store.reserve(folder, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
            ASSERT_TRUE(store.write(file, bytesFill("\xFF\xD8 picture")));
            // The limit is checked after every folder, not only at the end.
            ASSERT_LE(openDescriptors(), before + PictureStore::KeptFolders + 1) << "after folder " << i;
        }
        EXPECT_TRUE(store.syncWritten());
    }
    // Destroying the store closes every folder it held, back to the count from before.
    EXPECT_EQ(openDescriptors(), before);
    for (int i = 0; i < 3 * PictureStore::KeptFolders; ++i)
        EXPECT_EQ(entries(dir.filePath(QString::number(i))), QStringList{u"p.jpg"_s}) << "folder " << i;
}

// --- Links ----------------------------------------------------------------------------------------------------------

class PictureLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A file outside the pictures folder whose content must never change, plus the pictures
        // folder under test.
        ASSERT_TRUE(writeFile(m_victim, "the victim's own file"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"pictures"_s));
    }
    QString pictures() const { return m_dir.filePath(u"pictures"_s); }
    void expectVictimUnchanged() const { EXPECT_EQ(fileBytes(m_victim), "the victim's own file"); }

    test::TempDir m_dir;
    test::TempDir m_elsewhere;
    // m_elsewhere is declared before m_victim, so it is constructed first and its path is ready
    // for this initialiser.
    QString m_victim = m_elsewhere.filePath(u"private.key"_s);
    PictureStore m_store;
    QByteArray m_picture = QByteArray("\xFF\xD8\xFF") + QByteArray(5000, 'k');
};

TEST_F(PictureLinks, ALinkAtThePictureNameIsLeftAloneAndTheNextNumberTaken)
{
    // A symbolic link to the outside file stands at p.jpg before any reservation is made.
    ASSERT_TRUE(QFile::link(m_victim, pictures() + u"/p.jpg"_s));
    const ReservedFile file = m_store.reserve(pictures(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(file.created);
    EXPECT_EQ(file.name, u"p_1"_s);
    ASSERT_TRUE(m_store.write(file, bytesFill(m_picture)));
    expectVictimUnchanged();
    // The link itself stays in place, and the picture goes to p_1 instead.
    EXPECT_TRUE(QFileInfo(pictures() + u"/p.jpg"_s).isSymLink());
    EXPECT_EQ(fileBytes(file.path), m_picture);
}

TEST_F(PictureLinks, ALinkPutInPlaceOfTheReservationIsNotWrittenThrough)
{
    const ReservedFile file = m_store.reserve(pictures(), u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(file.created);
    ASSERT_TRUE(QFile::remove(file.path));
    // After reserving, the reservation is swapped for a link to the outside file.
    ASSERT_TRUE(QFile::link(m_victim, file.path));
    ASSERT_TRUE(m_store.write(file, bytesFill(m_picture)));
    expectVictimUnchanged();
    // The picture replaces the link itself rather than writing into its target.
    EXPECT_FALSE(QFileInfo(file.path).isSymLink());
    EXPECT_EQ(fileBytes(file.path), m_picture);
}

// What the unused file a picture left in its folder became before the next picture, changed by someone else.
enum class UnusedBecame { Link, HardLink, FileWithBytes };

struct UnusedFileCase
{
    const char *name;
    UnusedBecame became;
};

void PrintTo(const UnusedFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChangedUnusedFile : public PictureLinks, public ::testing::WithParamInterface<UnusedFileCase>
{
};

TEST_P(ChangedUnusedFile, IsNotWrittenThroughAndItsNameGoes)
{
    const QString folder = pictures();
    const ReservedFile first = m_store.reserve(folder, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(m_store.write(first, bytesFill(m_picture)));
    // After one write the folder holds the picture and exactly one unused file, under whatever
    // name the store chose.
    QStringList unused = entries(folder);
    unused.removeAll(u"p.jpg"_s);
    ASSERT_EQ(unused.size(), 1) << unused.join(u' ').toStdString();
    const QString unusedPath = folder + u'/' + unused.first();
    const QString emptyVictim = m_elsewhere.filePath(u"empty.log"_s);
    ASSERT_TRUE(QFile::remove(unusedPath));
    switch (GetParam().became) {
    case UnusedBecame::Link:
        ASSERT_TRUE(QFile::link(m_victim, unusedPath));
        break;
    case UnusedBecame::HardLink:
        // Empty, as an unused file is: only its second name tells it apart.
        ASSERT_TRUE(writeFile(emptyVictim, {}));
        // ::link makes unusedPath a second name for the same file as emptyVictim.
        ASSERT_EQ(::link(QFile::encodeName(emptyVictim).constData(), QFile::encodeName(unusedPath).constData()), 0);
        break;
    case UnusedBecame::FileWithBytes:
        ASSERT_TRUE(writeFile(unusedPath, "someone's bytes"));
        break;
    }

    const ReservedFile second = m_store.reserve(folder, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    ASSERT_TRUE(m_store.write(second, bytesFill(m_picture)));
    expectVictimUnchanged();
    if (GetParam().became == UnusedBecame::HardLink) {
        // Writing through the hard link would have given emptyVictim bytes.
        EXPECT_EQ(QFileInfo(emptyVictim).size(), 0);
    }
    EXPECT_EQ(fileBytes(second.path), m_picture);
    // Whatever the unused file became, its name is gone from the folder afterwards.
    EXPECT_FALSE(entries(folder).contains(unused.first()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedUnusedFile,
                         testing::Values(UnusedFileCase{"ALink", UnusedBecame::Link},
                                         UnusedFileCase{"AHardLinkToAnEmptyFile", UnusedBecame::HardLink},
                                         UnusedFileCase{"AFileWithBytes", UnusedBecame::FileWithBytes}),
                         [](const testing::TestParamInfo<UnusedFileCase> &p) { return std::string(p.param.name); });

TEST_F(PictureLinks, AFolderThatIsALinkIsRefusedWithItsReason)
{
    const QString linked = m_dir.filePath(u"linked"_s);
    // The folder path is itself a link to the other temporary folder.
    ASSERT_TRUE(QFile::link(m_elsewhere.path(), linked));
    const ReservedFile file = m_store.reserve(linked, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    EXPECT_FALSE(file.created);
    EXPECT_TRUE(file.error.contains(u"符号链接"_s)) << file.error.toStdString();
    EXPECT_TRUE(file.error.contains(linked)) << file.error.toStdString();
    EXPECT_FALSE(m_store.write(file, bytesFill(m_picture)));
    // Nothing was created through the link.
    EXPECT_EQ(entries(m_elsewhere.path()), QStringList{u"private.key"_s});
    // pictureFolderError gives the same reason by itself, and empty text for a plain folder.
    EXPECT_EQ(pictureFolderError(linked), file.error);
    EXPECT_TRUE(pictureFolderError(pictures()).isEmpty());
}

TEST_F(PictureLinks, AFolderOfAnotherUserIsRefused)
{
    // Giving a folder to another owner needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user takes the super-user";
    const QString foreign = m_dir.filePath(u"foreign"_s);
    ASSERT_TRUE(QDir().mkpath(foreign));
    // Hands the folder to another user and group, by numeric id.
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    const ReservedFile file = m_store.reserve(foreign, u"p"_s, u".jpg"_s, PictureNumbering::OnCollision);
    EXPECT_FALSE(file.created);
    EXPECT_TRUE(file.error.contains(u"其他用户"_s)) << file.error.toStdString();
    // The refused folder is left empty: no reservation file was made in it.
    EXPECT_TRUE(entries(foreign).isEmpty());
}

} // namespace
} // namespace rs
