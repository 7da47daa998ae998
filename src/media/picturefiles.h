#pragma once

#include <QString>

namespace rs {

enum class PictureNumbering {
    OnCollision, // the name itself, else name_1, name_2, ... when a file of that name exists
    Always,      // name_N from the first number on, the first N without a file
};

// A file name taken for a picture: an empty file created exclusively at `path`, so that no other worker (or
// product) can choose the same name until the file is removed again. Made by PictureStore::reserve.
struct ReservedFile final
{
    QString name;         // the name without extension, numbered when needed
    QString path;         // folder + "/" + name + extension
    bool created = false; // false when the folder does not take files: `path` is the first candidate then
    QString error;        // why not, when not created
    QString folder;
    QString extension;
    QString key;   // the folder, name and numbering whose numbers it counts among
    int index = 0; // its place among the candidates of `key`
};

// What a picture being saved leaves behind when the program is killed: the empty file that reserved its name (no
// picture the program keeps is empty), the temporary file its bytes go to before they take the name, or an empty
// temporary file kept for the next picture of its folder. Temporary files are named as the picture store and
// QSaveFile name them, the picture's name, a dot and six letters or digits, or "qt_temp." and six (Qt's copies).
// Only picture names count: .tbi, .jpg, .jpeg, .gif, .bmp and .png, in any case.
bool isUnfinishedPicture(const QString &fileName, qint64 size);

// Removes the unfinished pictures of a run's picture folder and, with `subfolderDepth` 1, of the product folders
// directly below it; files of other names, and deeper folders, stay. Returns how many were removed.
int removeUnfinishedPictures(const QString &folder, int subfolderDepth = 0);

} // namespace rs
