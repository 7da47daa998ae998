#pragma once

#include <QTabWidget>

class QAction;
class QPlainTextEdit;

namespace rs {

class WindowPrompter;

// The log area: the tab "下载信息" with the main log and one tab "线程 n" per product worker, with the pop-up menu
// shared by every log box.
class LogTabs final : public QTabWidget
{
    Q_OBJECT

public:
    explicit LogTabs(WindowPrompter &prompter, QWidget *parent = nullptr);

    QPlainTextEdit *mainLog() const { return m_mainLog; }
    // 0 the main log, n the log of worker n; nullptr when there is none.
    QPlainTextEdit *log(int logNo) const;
    int workerCount() const { return static_cast<int>(m_workerLogs.size()); }

    void appendLines(int logNo, const QStringList &lines);
    // Removes the worker tabs and makes `count` new ones.
    void setWorkerCount(int count);
    // A busy worker's tab caption ends with "...".
    void setWorkerBusy(int workerNo, bool busy);
    void clearBusyMarks();

    QAction *exportAction() const { return m_exportAction; }
    QAction *clearAction() const { return m_clearAction; }
    QAction *clearAllAction() const { return m_clearAllAction; }
    QAction *copyAction() const { return m_copyAction; }
    QAction *selectAllAction() const { return m_selectAllAction; }

private:
    QPlainTextEdit *newLog(const QString &name);
    QPlainTextEdit *focusedLog() const;
    void exportFocused();

    WindowPrompter &m_prompter;
    QPlainTextEdit *m_mainLog;
    QList<QPlainTextEdit *> m_workerLogs;
    QAction *m_exportAction;
    QAction *m_clearAction;
    QAction *m_clearAllAction;
    QAction *m_copyAction;
    QAction *m_selectAllAction;
};

} // namespace rs
