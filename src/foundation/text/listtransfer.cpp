/*
 * Imports and exports line lists as GBK text files, and turns every outcome into a ListFileResult
 * with a caption and a user message. Import reads the whole file, decodes it from GBK and splits
 * it into lines. Export settles the final name, asks before replacing an existing file, creates
 * the folder, then writes all lines through a save file.
 */
#include "foundation/text/listtransfer.h"

#include "foundation/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

const QString Caption = u"提示"_s;

// Lines as a string list reads them: broken at CR LF, LF or CR; a break at the very end starts no further line.
void appendLines(QStringList &lines, const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // For "a\r\nb\n", "a" is taken at the CR and the LF is skipped. "b" is taken at the LF,
        // and no empty line follows.
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
}

ListFileResult exportFailed(const QString &reason)
{
    return {false, false, Caption, u"导出失败！原因："_s + reason + u"\r\n请重试，仍有问题请联系软件开发商！"_s};
}

} // namespace

QString importListFilter()
{
    return u"文本文档(*.txt);;所有文件 (*)"_s;
}

QString exportListFilter()
{
    return u"文本文档 (*.txt);;所有文件(*.*) (*)"_s;
}

ListFileResult ImportList(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    // This is checked before opening, so a missing path or a folder gets its own message.
    if (!QFileInfo(fileName).isFile())
        return {false, false, Caption, u"文件不存在，请重新选择！"_s};
    if (!file.open(QIODevice::ReadOnly))
        return {false, false, Caption, u"导入失败！原因："_s + file.errorString()};
    const QByteArray bytes = file.readAll();
    // An empty result cannot tell a failed read from an empty file, so the device error decides.
    if (file.error() != QFileDevice::NoError)
        return {false, false, Caption, u"导入失败！原因："_s + file.errorString()};
    appendLines(lines, fromGbk(bytes));
    return {true, false, {}, {}};
}

ListFileResult ExportList(const QString &fileName, const QStringList &lines, const OverwriteQuestion &askOverwrite)
{
    QString target = fileName;
    // "list" becomes "list.txt". "notestxt" already ends with "txt" and is kept as it is.
    if (target.right(3).compare(u"txt", Qt::CaseInsensitive) != 0)
        target += u".txt"_s;
    // The question is asked about the file that would really be replaced, the name with ".txt" added included.
    if (QFileInfo::exists(target)) {
        // A missing callback counts as a refusal.
        if (!askOverwrite || !askOverwrite(Caption, u"文件已存在，是否覆盖?"_s))
            return {false, true, {}, {}};
    }
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        return exportFailed(u"无法创建文件夹 "_s + QDir::toNativeSeparators(info.absolutePath()));
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toGbk(line);
        bytes += "\r\n";
    }
    QSaveFile file(target);
    // Nothing reaches the target unless every step succeeds and commit replaces it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return exportFailed(file.errorString());
    return {true, false, Caption, u"导出成功！"_s};
}

} // namespace rs
