/*
 * Builds the export save dialog on Qt's own widget-based file dialog and adds the formula guard
 * checkbox as a full-width row under its grid. Choosing a type list entry enables the box for the
 * csv and txt entries only. Callers read the chosen entry's position and the box's state after the
 * dialog closes.
 */
#include "ui/listing/exportfiledialog.h"

#include <QCheckBox>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The type list entries whose format is text that a spreadsheet reads cell by cell.
bool isTextFormat(const QString &filter)
{
    return filter.contains(u"*.csv"_s) || filter.contains(u"*.txt"_s);
}

} // namespace

ExportFileDialog::ExportFileDialog(const QStringList &filters, QWidget *parent)
    : QFileDialog(parent), m_filters(filters), m_guardFormulasCheckBox(new QCheckBox(u"防止表格公式"_s))
{
    // The checkbox is added below to the dialog's grid layout, which Qt's own dialog has.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(filters);

    m_guardFormulasCheckBox->setObjectName(u"guardFormulasCheckBox"_s);
    m_guardFormulasCheckBox->setChecked(true);
    m_guardFormulasCheckBox->setToolTip(
        u"产品名称和链接来自网页：以 =、+、-、@ 开头的内容在表格软件中会被当作公式执行。"
        u"勾选后这些内容前加单引号，按文字显示。"_s);
    // If the layout is not a grid, the checkbox is never shown but still answers guardFormulas.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_guardFormulasCheckBox, grid->rowCount(), 0, 1, grid->columnCount());
    connect(this, &QFileDialog::filterSelected, this, &ExportFileDialog::onFilterSelected);
    // Sets the enabled state for the entry chosen at start.
    onFilterSelected(selectedNameFilter());
}

int ExportFileDialog::filterIndex() const
{
    // An entry not in the list (indexOf gives -1) counts as the first.
    return static_cast<int>(std::max<qsizetype>(0, m_filters.indexOf(selectedNameFilter())));
}

bool ExportFileDialog::guardFormulas() const
{
    return m_guardFormulasCheckBox->isChecked();
}

void ExportFileDialog::onFilterSelected(const QString &filter)
{
    // Disabling keeps the checked state, and guardFormulas still reports it.
    m_guardFormulasCheckBox->setEnabled(isTextFormat(filter));
}

} // namespace rs
