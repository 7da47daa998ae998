#pragma once

#include <QFileDialog>

class QCheckBox;

namespace rs {

// The save dialog of "导出产品列表": the type list of the formats and, under it, "防止表格公式" (on when the
// dialog opens), which applies to the text formats only and is enabled while one of them is chosen. Qt's own
// dialog, since a desktop's dialog cannot carry the option.
class ExportFileDialog final : public QFileDialog
{
    Q_OBJECT

public:
    explicit ExportFileDialog(const QStringList &filters, QWidget *parent = nullptr);

    // The chosen entry of the type list, by position.
    int filterIndex() const;
    bool guardFormulas() const;
    QCheckBox *guardFormulasCheckBox() const { return m_guardFormulasCheckBox; }

private:
    void onFilterSelected(const QString &filter);

    QStringList m_filters;
    QCheckBox *m_guardFormulasCheckBox;
};

} // namespace rs
