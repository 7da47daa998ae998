#include "media/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

bool createNew(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

} // namespace

ReservedFile reservePictureFile(const QString &folder, const QString &name, const QString &extension,
                                PictureNumbering numbering, int firstNumber)
{
    const auto candidate = [&](int number) {
        if (number < 0)
            return name;
        return name + u'_' + QString::number(number);
    };
    int number = numbering == PictureNumbering::Always ? firstNumber : -1;
    const int last = (numbering == PictureNumbering::Always ? firstNumber : 0) + 100000;
    for (; number <= last; number = number < 0 ? 1 : number + 1) {
        const QString itemName = candidate(number);
        const QString path = folder + u'/' + itemName + extension;
        if (createNew(path))
            return {itemName, path, true};
        // A name that is not taken but cannot be created: the folder is the problem, not the name.
        if (!QFileInfo::exists(path))
            break;
    }
    const QString itemName = candidate(numbering == PictureNumbering::Always ? firstNumber : -1);
    return {itemName, folder + u'/' + itemName + extension, false};
}

bool isUnfinishedPicture(const QString &fileName, qint64 size)
{
    static const QRegularExpression picture(u"^.+\\.(tbi|jpg|jpeg|gif|bmp|png)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression temporary(u"^(.+\\.(tbi|jpg|jpeg|gif|bmp|png)|qt_temp)\\.[A-Za-z0-9]{6}$"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    if (size == 0 && picture.match(fileName).hasMatch())
        return true;
    return temporary.match(fileName).hasMatch();
}

int removeUnfinishedPictures(const QString &folder, int subfolderDepth)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (subfolderDepth > 0)
                removed += removeUnfinishedPictures(entry.filePath(), subfolderDepth - 1);
        } else if (isUnfinishedPicture(entry.fileName(), entry.size()) && QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

} // namespace rs
