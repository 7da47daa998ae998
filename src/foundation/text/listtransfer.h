#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace rs {

// File-dialog filters of the list editors' import and export.
QString importListFilter();
QString exportListFilter();

// The outcome of an import or export: a message for the user (caption and text) when there is one to show.
struct ListFileResult
{
    bool ok = false;
    bool cancelled = false; // the user declined to overwrite: nothing written, nothing to show
    QString caption;
    QString message;
};

// Appends the lines of a GBK text file to lines. A missing file gives "文件不存在，请重新选择！" (caption "提示") and
// changes nothing.
ListFileResult ImportList(const QString &fileName, QStringList &lines);

// Asked with caption and question before an existing file is replaced; true means replace.
using OverwriteQuestion = std::function<bool(const QString &caption, const QString &question)>;

// Writes lines as GBK text, CR LF after each line. ".txt" is appended unless the name ends with "txt" in any
// letter case; missing folders are created; an existing file is replaced only after askOverwrite agreed. The file
// is replaced whole or not at all. Reports "导出成功！" or "导出失败！原因：" with the reason.
ListFileResult ExportList(const QString &fileName, const QStringList &lines, const OverwriteQuestion &askOverwrite);

} // namespace rs
