#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace rs {

class Engine;
class WindowPrompter;
struct SiteHosts;

// The index of the first line that is no product page address, or -1 when every line is one. An empty text is
// one empty line.
int firstBadProductLine(const QStringList &lines, const SiteHosts &hosts);

// "添加产品下载链接": product addresses typed or imported one a line, stored as products titled "待定".
class ManualEntryDialog final : public QDialog
{
    Q_OBJECT

public:
    ManualEntryDialog(Engine &engine, WindowPrompter &prompter, const QString &saveFile, QWidget *parent = nullptr);

    QPlainTextEdit *textEdit() const { return m_textEdit; }
    void importLines();
    void exportLines();
    void addProducts();

Q_SIGNALS:
    void productsAdded(qint64 lastId);

private:
    QStringList lines() const;
    QString wrongAddressText() const;

    Engine &m_engine;
    WindowPrompter &m_prompter;
    QString m_saveFile;
    QPlainTextEdit *m_textEdit;
};

} // namespace rs
