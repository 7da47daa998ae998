#pragma once

#include <QString>

namespace rs {

enum class PictureNumbering {
    OnCollision, // the name itself, else name_1, name_2, ... when a file of that name exists
    Always,      // name_N from the first number on, the first N without a file
};

// A file name taken for a picture: an empty file created exclusively at `path`, so that no other worker (or
// product) can choose the same name until the file is removed again.
struct ReservedFile final
{
    QString name; // the name without extension, numbered when needed
    QString path; // folder + "/" + name + extension
    bool created = false; // false when the folder does not take files: `path` is the first candidate then
};

ReservedFile reservePictureFile(const QString &folder, const QString &name, const QString &extension,
                                PictureNumbering numbering, int firstNumber = 1);

} // namespace rs
