/*
 * Reads and writes list files as GBK text split into lines, and maps each SettingsList to its file
 * name. Reading goes through readSettingsFile, so a missing file gives an empty list rather than
 * an error. Writing goes through QSaveFile, so a write that fails before commit leaves the
 * previous file as it was.
 */
#include "foundation/settings/listfile.h"

#include "foundation/settings/settingsfile.h"
#include "foundation/settings/settingslists.h"
#include "foundation/text/gbk.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace rs {

Result<QStringList> LoadList(const QString &path)
{
    const Result<QByteArray> read = readSettingsFile(path);
    if (!read)
        return fail(read.error());
    const QByteArray &bytes = read.value();
    QStringList lines;
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    // Each pass takes the bytes up to the next CR or LF as one entry, then steps past that ending,
    // counting CR LF as a single ending. For "a\r\nb" the first pass yields "a" and moves to index
    // 3, and the second yields "b". The input "a\n\nb" yields "a", "" and "b". A final line ending
    // adds no empty entry.
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        lines.append(fromGbk(QByteArrayView(bytes).sliced(pos, end - pos)));
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return lines;
}

Result<void> SaveList(const QString &path, const QStringList &list)
{
    // When the list is empty and no file exists, success is returned and nothing is created. When
    // the list is empty and the file exists, the loop writes no bytes and the commit leaves the
    // file empty.
    if (list.isEmpty() && !QFile::exists(path))
        return {};
    QByteArray bytes;
    for (const QString &line : list) {
        bytes += toGbk(line);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    // The user's alone, whatever the umask, like settings.ini.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        // Read before cancelWriting so that the reported reason is the one from the step that
        // failed.
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(error);
    }
    return {};
}

QString listFileName(SettingsList list)
{
    static const std::array<QString, SettingsListCount> names{
        u"AddressList.txt"_s,          u"ImageFilterList.txt"_s,     u"ImageDeleteList.txt"_s,
        u"PriceFilterList.txt"_s,      u"SalePriceFilterList.txt"_s, u"NumberFilterList.txt"_s,
        u"SaleNumberFilterList.txt"_s, u"PT1ReplaceList.txt"_s,      u"PT2ReplaceList.txt"_s,
        u"TZ1ReplaceList.txt"_s,       u"TZ2ReplaceList.txt"_s,      u"TZ3ReplaceList.txt"_s,
        u"DelContent1List.txt"_s,      u"DelContent2List.txt"_s,     u"AddContent1List.txt"_s,
        u"AddContent2List.txt"_s,      u"NewContentList.txt"_s,      u"ZZ1ReplaceList.txt"_s,
        u"ZZ2ReplaceList.txt"_s,       u"ImageChar1List.txt"_s,      u"ImageChar2List.txt"_s,
        u"TbiChar1List.txt"_s,         u"TbiChar2List.txt"_s,        u"TbiChar3List.txt"_s,
        u"TbiChar4List.txt"_s,         u"TitleChar1List.txt"_s,      u"TitleChar2List.txt"_s,
        u"BabyTITLEChar1List.txt"_s,   u"BabyTITLEChar2List.txt"_s,
    };
    // Indexed by the enumerator's value, so the names must stay in the order of SettingsList.
    return names[static_cast<std::size_t>(list)];
}

} // namespace rs
