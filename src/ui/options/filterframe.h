#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace rs {

class WindowPrompter;

// The list editor shared by the option dialogs: one list in a multi-line box, with import, export and clear.
class FilterFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit FilterFrame(WindowPrompter &prompter, QWidget *parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList &lines);

    QPlainTextEdit *textEdit() const { return m_textEdit; }
    void importList();
    void exportList();

private:
    WindowPrompter &m_prompter;
    QPlainTextEdit *m_textEdit;
    QPushButton *m_importButton;
    QPushButton *m_exportButton;
    QPushButton *m_clearButton;
};

} // namespace rs
