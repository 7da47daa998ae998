/*
 * Shows the four description clean-up switches as check boxes and copies them to and from
 * DescOption. The switches function and m_checkBoxes share one order, so index i ties a box to its
 * flag; a switch added to one must be added to the other at the same position.
 */
#include "ui/options/descotherdialog.h"

#include "foundation/settings/settingsstore.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

std::array<bool *, 4> switches(DescOption &option)
{
    return {&option.deleteImageLink, &option.deleteFlashLink, &option.deleteWangLink, &option.descDefineModule};
}

} // namespace

DescOtherDialog::DescOtherDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::DescOption, u"宝贝描述其它选项设置"_s,
                   u"help/EditDesc.asp#Other"_s, parent),
      m_checkBoxes{namedCheckBox(u"deleteImageLinkCheckBox"_s, u"删除跳转链接(包含文字、图片跳转)"_s),
                   namedCheckBox(u"deleteFlashLinkCheckBox"_s, u"删除Flash代码"_s),
                   namedCheckBox(u"deleteWangLinkCheckBox"_s, u"删除旺旺代码"_s),
                   namedCheckBox(u"descDefineModuleCheckBox"_s, u"下载宝贝描述自定义模块"_s)}
{
    setObjectName(u"descOtherDialog"_s);
    for (QCheckBox *checkBox : m_checkBoxes)
        contentLayout()->addWidget(checkBox);
    contentLayout()->addStretch();
}

void DescOtherDialog::loadControls(const SettingsValues &values)
{
    // This is a copy because switches needs a non-const DescOption to take the flags' addresses.
    DescOption option = values.descOption;
    const auto flags = switches(option);
    for (std::size_t i = 0; i < flags.size(); ++i)
        m_checkBoxes[i]->setChecked(*flags[i]);
}

QWidget *DescOtherDialog::storeControls(SettingsValues &values) const
{
    const auto flags = switches(values.descOption);
    // Every flag is overwritten from its box, and none can fail, so nullptr is returned.
    for (std::size_t i = 0; i < flags.size(); ++i)
        *flags[i] = m_checkBoxes[i]->isChecked();
    return nullptr;
}

} // namespace rs
