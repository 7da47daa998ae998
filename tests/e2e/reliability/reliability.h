#pragma once

#include "productcommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rs::test {

// The figures of the summary line " : 程序执行完毕，共下载 C 个产品, 成功 S 个，失败 F 个".
struct RunSummary
{
    int claimed = 0;
    int succeeded = 0;
    int failed = 0;
};
std::optional<RunSummary> productSummary(const CommandResult &run);

// The open descriptors and threads of a running process, sampled while it runs. Descriptors of folders are counted
// apart: the picture store keeps the folders it writes to open, up to its bound.
struct ResourceSample
{
    int descriptors = 0; // all but folders
    int folders = 0;
    int threads = 0;
};
ResourceSample sampleResources(qint64 pid);

// The links of a generated shop with pictures (tests/site/routes/reliability.py), in list order.
QStringList soakShopLinks(int pages, int per);
QString soakShop(int pages, int per);

// Every fault kind of the local site for all requests, together about `share` of them.
void addFaultsOfEveryKind(double share, int seed);

// Product runs against the local site with pictures on: main, sale and description pictures.
class ReliabilityTest : public ProductCommandTest
{
protected:
    QMap<QString, QString> defaultSettings() const override;

    QString mainPictureFolder() const { return m_data.filePath(QStringLiteral("out/goods")); }
    QString descPictureFolder() const;

    // The save file as the strict reader sees it, with the link of every row.
    QStringList savedLinks(QString *error = nullptr) const;
    // The links of the export record (table ExportedProducts), one per entry.
    QStringList recordedLinks() const;
    // Checks that every product of `all` is in the save file exactly once or still in the list, never both, and
    // that the list holds nothing else.
    void expectEachProductWrittenOnceOrPending(const QStringList &all) const;
    // The save file holds these products, each once, in any order.
    void expectWrittenExactly(QStringList links, const QString &context = {}) const;
    // Walks the data folder: every file lies in the folder its kind belongs to, and every picture is whole (or,
    // after killed runs, every picture that a row of the save file names; the temporary files of pictures being
    // saved at the kill are left over then).
    enum class TornPictures { Forbidden, AllowedWhenNoRowNamesThem };
    void expectFilesInTheirFolders(TornPictures torn = TornPictures::Forbidden) const;
    // The files in the picture folders that are empty or carry the temporary name of a picture being saved.
    QStringList unfinishedPictures() const;
};

} // namespace rs::test
