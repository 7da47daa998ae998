#include "media/picturefiles.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace rs
