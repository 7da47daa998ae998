/*
 * Edits the DescImageOption settings for description pictures: skipping pictures that already
 * exist, and copying the main and sale pictures into the description folder, each with a range
 * choice. The controls are laid out once, and the base OptionDialog fills them through
 * loadControls and reads them back through storeControls. updateEnabled ties each range combo box
 * to its copy check box. It runs on every toggle and after each load.
 */
#include "ui/options/descpictureotherdialog.h"

#include "foundation/settings/settingsstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

DescPictureOtherDialog::DescPictureOtherDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::DescImageOption, u"产品描述图片其它选项"_s,
                   u"help/DownDescImage.asp#Other"_s, parent),
      m_noRepeatCheckBox(namedCheckBox(u"noRepeatCheckBox"_s, u"遇到已经存在的图片不再重复下载"_s)),
      m_copyTitleCheckBox(namedCheckBox(u"copyTitleCheckBox"_s, u"将“产品图片”下载一份到“产品描述图片”文件夹下"_s)),
      m_copyTitleRangeComboBox(choiceComboBox(u"copyTitleRangeComboBox"_s, {u"全部下载"_s, u"只下载第一张图片"_s})),
      m_copySaleCheckBox(namedCheckBox(u"copySaleCheckBox"_s, u"将“销售属性图片”下载一份到“产品描述图片”文件夹下"_s)),
      m_copySaleRangeComboBox(choiceComboBox(u"copySaleRangeComboBox"_s, {u"全部下载"_s, u"只下载第一张图片"_s}))
{
    setObjectName(u"descPictureOtherDialog"_s);
    auto *grid = new QGridLayout;
    // The no-repeat box spans both columns of row 0, so rows 1 and 2 can pair each copy box with
    // its range combo box.
    grid->addWidget(m_noRepeatCheckBox, 0, 0, 1, 2);
    grid->addWidget(m_copyTitleCheckBox, 1, 0);
    grid->addWidget(m_copyTitleRangeComboBox, 1, 1);
    grid->addWidget(m_copySaleCheckBox, 2, 0);
    grid->addWidget(m_copySaleRangeComboBox, 2, 1);
    // Column 2 holds no widget and takes all the extra width, which keeps the controls packed to
    // the left.
    grid->setColumnStretch(2, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();

    // A toggle of either copy box re-evaluates both combo boxes. The call below sets the initial
    // enabled state before any settings are loaded.
    for (QCheckBox *checkBox : {m_copyTitleCheckBox, m_copySaleCheckBox})
        connect(checkBox, &QCheckBox::toggled, this, &DescPictureOtherDialog::updateEnabled);
    updateEnabled();
}

void DescPictureOtherDialog::updateEnabled()
{
    m_copyTitleRangeComboBox->setEnabled(m_copyTitleCheckBox->isChecked());
    m_copySaleRangeComboBox->setEnabled(m_copySaleCheckBox->isChecked());
}

void DescPictureOtherDialog::loadControls(const SettingsValues &values)
{
    const DescImageOption &option = values.descImageOption;
    m_noRepeatCheckBox->setChecked(option.noRepeatImage);
    m_copyTitleCheckBox->setChecked(option.copyTitleImage);
    setComboValue(m_copyTitleRangeComboBox, option.copyTitleImageRange);
    m_copySaleCheckBox->setChecked(option.copySaleImage);
    setComboValue(m_copySaleRangeComboBox, option.copySaleImageRange);
    // setChecked emits toggled only when the state actually changes, so the explicit call keeps
    // the combo boxes in step with whatever was loaded.
    updateEnabled();
}

QWidget *DescPictureOtherDialog::storeControls(SettingsValues &values) const
{
    DescImageOption &option = values.descImageOption;
    option.noRepeatImage = m_noRepeatCheckBox->isChecked();
    option.copyTitleImage = m_copyTitleCheckBox->isChecked();
    // The range is stored even while its check box is off, so a disabled combo box keeps its
    // choice for the next time the box is ticked.
    option.copyTitleImageRange = comboValue(m_copyTitleRangeComboBox, option.copyTitleImageRange);
    option.copySaleImage = m_copySaleCheckBox->isChecked();
    option.copySaleImageRange = comboValue(m_copySaleRangeComboBox, option.copySaleImageRange);
    return nullptr;
}

} // namespace rs
