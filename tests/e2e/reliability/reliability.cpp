/*
 * Helpers for the reliability tests. Free functions read the product run's closing summary, count
 * a live process's open descriptors and threads through /proc, and build the links and address of
 * a generated soak shop. Another helper adds one fault rule of each kind to the test site.
 * ReliabilityTest's methods check the program's results against what was listed: the database's
 * exported links, the rows of the save file, the links still pending, and every file left in the
 * data folder.
 */
#include "reliability.h"

#include "foundation/database/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rs::test {

std::optional<RunSummary> productSummary(const CommandResult &run)
{
    // Compiled once; the trailing $ rejects a line with anything after the failure count.
    static const QRegularExpression line(u" : 程序执行完毕，共下载 (\\d+) 个产品, 成功 (\\d+) 个，失败 (\\d+) 个$"_s);
    // The first matching line wins, so "… 共下载 10 个产品, 成功 9 个，失败 1 个" gives 10, 9 and 1 in that
    // order; a run that never printed the line gives nullopt.
    for (const QString &text : run.out) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            return RunSummary{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    }
    return std::nullopt;
}

// If the process has ended, the /proc folders list nothing and no count is raised.
ResourceSample sampleResources(qint64 pid)
{
    const QString proc = u"/proc/"_s + QString::number(pid);
    ResourceSample sample;
    const QString fds = proc + u"/fd/"_s;
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        // QFileInfo follows the descriptor's link, so a descriptor open on a directory is counted
        // apart from the others.
        if (QFileInfo(fds + fd).isDir())
            ++sample.folders;
        else
            ++sample.descriptors;
    }
    sample.threads = static_cast<int>(QDir(proc + u"/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    return sample;
}

QStringList soakShopLinks(int pages, int per)
{
    QStringList links;
    // Links run page by page; 9000000000000 + page*1000 + index makes page 2, index 3 into offer
    // 9000000002003, which stays unique while per is below 1000.
    for (int page = 1; page <= pages; ++page) {
        for (int index = 1; index <= per; ++index)
            links.append(u"http://detail.1688.com/offer/%1.html"_s.arg(9000000000000LL + page * 1000 + index));
    }
    return links;
}

QString soakShop(int pages, int per)
{
    return u"http://soak%1x%2.1688.com/"_s.arg(pages).arg(per);
}

void addFaultsOfEveryKind(double share, int seed)
{
    // The first rule that fires wins, so each of the n rules takes the share that leaves `share` in all.
    QList<SiteFault> faults;
    SiteFault status;
    status.kind = u"status"_s;
    status.status = 500;
    faults.append(status);
    // Copied from status, so it keeps the "status" kind and changes only the code and the body.
    SiteFault unavailable = status;
    unavailable.status = 503;
    unavailable.body = u"<html>服务器繁忙</html>"_s;
    faults.append(unavailable);
    SiteFault reset;
    reset.kind = u"reset"_s;
    faults.append(reset);
    SiteFault cut;
    cut.kind = u"cut"_s;
    faults.append(cut);
    SiteFault slow;
    slow.kind = u"slow"_s;
    slow.chunkBytes = 8192;
    slow.delayMs = 3;
    faults.append(slow);
    SiteFault delay;
    delay.kind = u"delay"_s;
    delay.delayMs = 100;
    faults.append(delay);
    SiteFault notPicture;
    notPicture.kind = u"notpicture"_s;
    faults.append(notPicture);

    // With n rules that each fire at rate p, the chance that none fires is (1-p)^n; setting that
    // to 1-share gives p. For share 0.3 and the 7 rules here, p = 1 - 0.7^(1/7) ≈ 0.0497.
    const double each = 1.0 - std::pow(1.0 - share, 1.0 / double(faults.size()));
    for (qsizetype i = 0; i < faults.size(); ++i) {
        SiteFault fault = faults.at(i);
        fault.share = each;
        // Each rule gets its own seed, seed + i, rather than one seed shared by all of them.
        fault.seed = seed + int(i);
        site().addFault(fault);
    }
}

QMap<QString, QString> ReliabilityTest::defaultSettings() const
{
    QMap<QString, QString> keys = ProductCommandTest::defaultSettings();
    keys.insert(u"UPDATEINFO/DownLoadImageMode"_s, u"0"_s);
    keys.insert(u"UPDATEINFO/IsSalePros"_s, u"1"_s);
    keys.insert(u"UPDATEINFO/ImageTimeout"_s, u"20"_s);
    return keys;
}

QString ReliabilityTest::descPictureFolder() const
{
    return QDir(m_data.path()).absolutePath() + u"/out/goods_描述图片"_s;
}

QStringList ReliabilityTest::recordedLinks() const
{
    QStringList links;
    Database db;
    // If the database cannot be opened, the failure is recorded and an empty list is returned; the
    // test goes on.
    if (const Result<void> opened = db.open(databasePath()); !opened) {
        ADD_FAILURE() << "cannot open the database: " << opened.error().toStdString();
        return links;
    }
    Statement statement = db.prepare(u"SELECT Link FROM ExportedProducts ORDER BY ID"_s);
    while (statement.next())
        links.append(statement.text(0));
    EXPECT_TRUE(statement.ok()) << statement.error().toStdString();
    return links;
}

QStringList ReliabilityTest::savedLinks(QString *error) const
{
    // The save file is always read in the V4 layout; error, when given, receives the reader's
    // message.
    const SaveFileContent content = readSaveFile(saveFile(), Layout::V4);
    if (error)
        *error = content.error;
    return content.links(Layout::V4);
}

// links is taken by value so that sorting leaves the caller's list untouched; the comparison
// ignores order but still counts a duplicate.
void ReliabilityTest::expectWrittenExactly(QStringList links, const QString &context) const
{
    QStringList written = savedLinks();
    std::sort(written.begin(), written.end());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(written, links) << context.toStdString();
}

// Every listed link must be either written exactly once or pending exactly once, never both, and
// no link may appear that was never listed.
void ReliabilityTest::expectEachProductWrittenOnceOrPending(const QStringList &all) const
{
    QString error;
    const QStringList written = savedLinks(&error);
    // An unreadable save file stops the check here, before any link is judged.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList pending = babyLinks();
    const QSet<QString> known(all.begin(), all.end());
    QSet<QString> seen;
    for (const QString &link : written) {
        EXPECT_FALSE(seen.contains(link)) << "written twice: " << link.toStdString();
        EXPECT_TRUE(known.contains(link)) << "written but never listed: " << link.toStdString();
        EXPECT_FALSE(pending.contains(link)) << "written and still pending: " << link.toStdString();
        seen.insert(link);
    }
    for (const QString &link : pending) {
        EXPECT_TRUE(known.contains(link)) << "pending but never listed: " << link.toStdString();
        EXPECT_EQ(pending.count(link), 1) << "pending twice: " << link.toStdString();
    }
    for (const QString &link : all)
        EXPECT_TRUE(seen.contains(link) || pending.contains(link)) << "lost: " << link.toStdString();
}

namespace {

bool wholeJpeg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A picture counts as whole only if it has both the JPEG start marker and the end marker; a
    // download cut short lacks the end.
    return bytes.startsWith("\xFF\xD8\xFF") && bytes.endsWith("\xFF\xD9");
}

} // namespace

void ReliabilityTest::expectFilesInTheirFolders(TornPictures torn) const
{
    // Rows name description pictures by their path in the description, main pictures as "name:" in 新图片.
    QString rows;
    if (torn == TornPictures::AllowedWhenNoRowNamesThem)
        rows = readSaveFile(saveFile(), Layout::V4).rawRows.join(u'\n');
    // A description picture is named with its product's folder: products share picture names, and another
    // product's row naming its own whole copy says nothing of this one.
    const auto whole = [&](const QFileInfo &info) {
        // Picture a.jpg in folder 123 is looked for as /123/a.jpg", the quote ending the path; a
        // main picture is looked for by its base name followed by a colon.
        const QString named = u'/' + info.dir().dirName() + u'/' + info.fileName() + u'"';
        return wholeJpeg(info.absoluteFilePath()) ||
               (torn == TornPictures::AllowedWhenNoRowNamesThem && !rows.contains(named) &&
                !rows.contains(info.completeBaseName() + u':'));
    };
    // The canonical path is used so that the canonicalFilePath prefix check below matches even
    // when the data path goes through a link.
    const QString root = QDir(m_data.path()).canonicalPath();
    const QString mainFolder = root + u"/out/goods"_s;
    const QString descFolder = root + u"/out/goods_描述图片"_s;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = info.absoluteFilePath();
        const QString relative = path.mid(root.size() + 1);
        EXPECT_FALSE(info.isSymLink()) << relative.toStdString();
        EXPECT_TRUE(info.canonicalFilePath().startsWith(root + u'/')) << relative.toStdString();
        if (info.isDir())
            continue;
        const QString folder = info.absolutePath();
        // Files in settings and stage are not checked at all.
        if (folder == root + u"/settings"_s || folder == root + u"/stage"_s)
            continue;
        if (folder == root) {
            EXPECT_TRUE(info.fileName().startsWith(u"DB.MDB"_s) || info.fileName() == u"ruoshan.lock"_s)
                << relative.toStdString();
            continue;
        }
        if (path == root + u"/out/goods.csv"_s)
            continue;
        // A picture is saved under a temporary name first; a killed run leaves that behind, named by no row.
        static const QRegularExpression temporary(u"\\.(tbi|jpg)\\.[A-Za-z0-9]{6}$"_s);
        // A temporary name is tolerated only when torn pictures are allowed, and only in the main
        // folder or one level below the description folder.
        if (torn == TornPictures::AllowedWhenNoRowNamesThem && temporary.match(info.fileName()).hasMatch() &&
            (folder == mainFolder || QFileInfo(folder).absolutePath() == descFolder)) {
            continue;
        }
        if (folder == mainFolder) {
            EXPECT_TRUE(info.fileName().endsWith(u".tbi"_s)) << relative.toStdString();
            EXPECT_TRUE(whole(info)) << "not a whole picture: " << relative.toStdString();
            continue;
        }
        // Description pictures may lie in the description folder itself or in a folder directly
        // inside it.
        if (folder == descFolder || QFileInfo(folder).absolutePath() == descFolder) {
            EXPECT_TRUE(whole(info)) << "not a whole picture: " << relative.toStdString();
            continue;
        }
        ADD_FAILURE() << "a file outside the folders of its kind: " << relative.toStdString();
    }
}

// Searches both picture folders recursively. Any file that is empty or carries a temporary name
// counts, with a wider set of extensions than the check above plus qt_temp names.
QStringList ReliabilityTest::unfinishedPictures() const
{
    static const QRegularExpression temporary(
        u"\\.(tbi|jpg|jpeg|png|gif|bmp)\\.[A-Za-z0-9]{6}$|^qt_temp\\.[A-Za-z0-9]{6}$"_s);
    QStringList found;
    for (const QString &folder : {mainPictureFolder(), descPictureFolder()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.size() == 0 || temporary.match(info.fileName()).hasMatch())
                found.append(info.absoluteFilePath());
        }
    }
    return found;
}

} // namespace rs::test
