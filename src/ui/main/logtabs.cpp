/*
 * Manages the log tab widget: the main log is fixed in the first tab, and setWorkerCount rebuilds
 * the worker logs from scratch. Every log box is made by newLog and carries the same five
 * QActions, owned by LogTabs, as its right-click menu. Each action works on focusedLog, the box of
 * the current tab. Logs are addressed by number through log(): 0 is the main log and n is the n-th
 * worker.
 */
#include "ui/main/logtabs.h"

#include "foundation/text/listtransfer.h"
#include "ui/main/windowprompter.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace rs {

LogTabs::LogTabs(WindowPrompter &prompter, QWidget *parent)
    : QTabWidget(parent), m_prompter(prompter), m_exportAction(new QAction(u"导出信息"_s, this)),
      m_clearAction(new QAction(u"清空信息"_s, this)), m_clearAllAction(new QAction(u"全部清空"_s, this)),
      m_copyAction(new QAction(u"复制"_s, this)), m_selectAllAction(new QAction(u"全选"_s, this))
{
    setObjectName(u"logTabWidget"_s);
    m_mainLog = newLog(u"mainLogPlainTextEdit"_s);
    addTab(m_mainLog, u"下载信息"_s);

    connect(m_exportAction, &QAction::triggered, this, &LogTabs::exportFocused);
    // Clear, copy and select all act on the current tab's box. Only the visible box can show a
    // menu, so that box is the one that was right-clicked.
    connect(m_clearAction, &QAction::triggered, this, [this] { focusedLog()->clear(); });
    connect(m_clearAllAction, &QAction::triggered, this, [this] {
        m_mainLog->clear();
        for (QPlainTextEdit *workerLog : std::as_const(m_workerLogs))
            workerLog->clear();
    });
    connect(m_copyAction, &QAction::triggered, this, [this] { focusedLog()->copy(); });
    connect(m_selectAllAction, &QAction::triggered, this, [this] { focusedLog()->selectAll(); });
}

QPlainTextEdit *LogTabs::newLog(const QString &name)
{
    auto *box = new QPlainTextEdit;
    box->setObjectName(name);
    // Read-only with undo turned off, because text only ever arrives through appendLines and so
    // needs no undo history.
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    // ActionsContextMenu makes the widget's actions its right-click menu, in place of the edit
    // box's own menu.
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    box->addActions({m_exportAction, m_clearAction, m_clearAllAction, m_copyAction, m_selectAllAction});
    return box;
}

QPlainTextEdit *LogTabs::log(int logNo) const
{
    if (logNo == 0)
        return m_mainLog;
    // Worker n sits at index n - 1. A number past the last worker gives nullptr, which callers
    // treat as nothing to do.
    return logNo <= m_workerLogs.size() ? m_workerLogs.at(logNo - 1) : nullptr;
}

QPlainTextEdit *LogTabs::focusedLog() const
{
    auto *current = qobject_cast<QPlainTextEdit *>(currentWidget());
    return current ? current : m_mainLog;
}

void LogTabs::appendLines(int logNo, const QStringList &lines)
{
    QPlainTextEdit *box = log(logNo);
    // An empty batch is dropped so that no empty paragraph is appended.
    if (!box || lines.isEmpty())
        return;
    // Lines may carry their own CR LF; the box holds plain line breaks. A line that ends in one is followed by an
    // empty line, also when it is the last of the batch.
    QString text = lines.join(u'\n');
    text.remove(u'\r');
    box->appendPlainText(text);
}

void LogTabs::setWorkerCount(int count)
{
    // Each tab is found by its widget, because the indices shift as tabs are removed. deleteLater
    // leaves the freeing to the event loop.
    for (QPlainTextEdit *workerLog : std::as_const(m_workerLogs)) {
        removeTab(indexOf(workerLog));
        workerLog->deleteLater();
    }
    m_workerLogs.clear();
    for (int no = 1; no <= count; ++no) {
        QPlainTextEdit *box = newLog(u"workerLogPlainTextEdit"_s + QString::number(no));
        m_workerLogs.append(box);
        addTab(box, u"线程 "_s + QString::number(no));
    }
}

void LogTabs::setWorkerBusy(int workerNo, bool busy)
{
    QPlainTextEdit *box = log(workerNo);
    // Log 0 is the main log, whose caption never gets a busy mark.
    if (!box || workerNo == 0)
        return;
    // A busy worker 2 gives the caption "线程 2...", and an idle one gives "线程 2".
    setTabText(indexOf(box), u"线程 "_s + QString::number(workerNo) + (busy ? u"..."_s : QString()));
}

void LogTabs::clearBusyMarks()
{
    for (int no = 1; no <= m_workerLogs.size(); ++no)
        setWorkerBusy(no, false);
}

void LogTabs::exportFocused()
{
    const QString fileName = m_prompter.saveFileName({}, {u"文本文档(*.txt)"_s, u"所有文件 (*)"_s}).fileName;
    if (fileName.isEmpty())
        return;
    QStringList lines;
    const QPlainTextEdit *box = focusedLog();
    // Each text block is one paragraph of the box, so the file gets one line per logged line.
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    const ListFileResult result = ExportList(
        fileName, lines, [this](const QString &, const QString &question) { return m_prompter.question(question); });
    // A cancelled export, or one that returns no message, shows nothing. Otherwise the result
    // chooses between an information box and an error box.
    if (result.cancelled || result.message.isEmpty())
        return;
    if (result.ok)
        m_prompter.information(result.message, result.caption);
    else
        m_prompter.error(result.message);
}

} // namespace rs
