/*
 * Finds and deletes leftovers of interrupted picture saves. These are empty files with a picture
 * name, and temporary files made of a picture name or "qt_temp" plus a dot and six letters or
 * digits. The walk only descends into subfolders as deep as asked.
 */
#include "media/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs {

bool isUnfinishedPicture(const QString &fileName, qint64 size)
{
    static const QRegularExpression picture(u"^.+\\.(tbi|jpg|jpeg|gif|bmp|png)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression temporary(u"^(.+\\.(tbi|jpg|jpeg|gif|bmp|png)|qt_temp)\\.[A-Za-z0-9]{6}$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    // Size matters only for real picture names. "a.jpg" of 0 bytes counts, "a.jpg" of 5 bytes does
    // not, and "a.jpg.Ab12Cd" counts at any size.
    if (size == 0 && picture.match(fileName).hasMatch())
        return true;
    return temporary.match(fileName).hasMatch();
}

int removeUnfinishedPictures(const QString &folder, int subfolderDepth)
{
    // An empty path would make QDir list the current directory, so it is refused here.
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Depth 1 visits the direct subfolders with depth 0, which stops any deeper walk.
            if (subfolderDepth > 0)
                removed += removeUnfinishedPictures(entry.filePath(), subfolderDepth - 1);
        } else if (isUnfinishedPicture(entry.fileName(), entry.size()) && QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

} // namespace rs
