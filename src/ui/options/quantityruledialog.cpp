/*
 * Edits one of two quantity rules, chosen once by RuleTarget. Product uses values.number,
 * SettingsGroup::Number and NumberFilterList; the other target uses the saleNumber counterparts.
 * The rule is made of an operation combo, a number field and a range combo, and a list editor
 * holds the products it applies to. updateEnabled chains them: the number and range need an
 * operation, and the list needs that operation plus range item 1. storeControls refuses a number
 * that is not whole, leaving the stored rule unchanged.
 */
#include "ui/options/quantityruledialog.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/decimallineedit.h"
#include "ui/options/filterframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Returns a writable reference into `values`; any target other than Product selects saleNumber.
QuantitySettings &quantityRule(SettingsValues &values, RuleTarget target)
{
    return target == RuleTarget::Product ? values.number : values.saleNumber;
}

} // namespace

QuantityRuleDialog::QuantityRuleDialog(SettingsStore &settings, WindowPrompter &prompter, RuleTarget target,
                                       QWidget *parent)
    : OptionDialog(settings, prompter,
                   target == RuleTarget::Product ? SettingsGroup::Number : SettingsGroup::SaleNumber,
                   target == RuleTarget::Product ? u"修改数量（淘宝助理基本信息页面)"_s
                                                 : u"有销售属性修改数量（淘宝助理销售属性页面)"_s,
                   u"help/Help.asp#EditNumber"_s, parent),
      m_target(target),
      m_operateComboBox(
          choiceComboBox(u"operateComboBox"_s, {u"保持不变"_s, u"加"_s, u"减"_s, u"乘"_s, u"除"_s, u"自定义数量"_s})),
      m_numberLineEdit(new DecimalLineEdit(0, 9999999999.0, 0)), m_rangeLabel(new QLabel(u"修改范围："_s)),
      m_rangeComboBox(choiceComboBox(u"rangeComboBox"_s, ruleRangeItems())),
      m_noteLabel(wrappedNoteLabel(u"请在下面输入需要修改数量的产品地址或关键字（一行一个产品地址或关键字）"_s)),
      m_filterFrame(addListEditor([target] {
          return target == RuleTarget::Product ? SettingsList::NumberFilterList : SettingsList::SaleNumberFilterList;
      }))
{
    setObjectName(target == RuleTarget::Product ? u"quantityRuleDialog"_s : u"saleQuantityRuleDialog"_s);
    m_numberLineEdit->setObjectName(u"numberLineEdit"_s);
    m_filterFrame->setObjectName(u"filterFrame"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"修改方式："_s), 0, 0);
    grid->addWidget(m_operateComboBox, 0, 1);
    grid->addWidget(m_numberLineEdit, 0, 2);
    grid->addWidget(m_rangeLabel, 1, 0);
    grid->addWidget(m_rangeComboBox, 1, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addWidget(m_noteLabel);
    contentLayout()->addWidget(m_filterFrame, 1);

    for (QComboBox *comboBox : {m_operateComboBox, m_rangeComboBox})
        connect(comboBox, &QComboBox::currentIndexChanged, this, &QuantityRuleDialog::updateEnabled);
    updateEnabled();
}

void QuantityRuleDialog::updateEnabled()
{
    // Index 0 leaves quantities unchanged, so the number and the range only matter for the other
    // items.
    const bool operate = m_operateComboBox->currentIndex() > 0;
    m_numberLineEdit->setEnabled(operate);
    m_rangeLabel->setEnabled(operate);
    m_rangeComboBox->setEnabled(operate);
    // For example, operation index 1 with range index 0 enables the number and the range but not
    // the list. Switching the range to index 1 enables the list too.
    const bool listed = operate && m_rangeComboBox->currentIndex() == 1;
    m_noteLabel->setEnabled(listed);
    m_filterFrame->setEnabled(listed);
}

void QuantityRuleDialog::loadControls(const SettingsValues &values)
{
    // This picks the rule inline instead of using quantityRule, because `values` is const here.
    const QuantitySettings &rule = m_target == RuleTarget::Product ? values.number : values.saleNumber;
    setComboValue(m_operateComboBox, rule.operate);
    setComboValue(m_rangeComboBox, rule.range);
    m_numberLineEdit->setText(QString::number(rule.value));
    updateEnabled();
}

QWidget *QuantityRuleDialog::storeControls(SettingsValues &values) const
{
    // When the text is not a whole number, the field itself is returned so the form can show the
    // save error and focus it. This happens before anything in `values` is touched.
    const std::optional<int> value = m_numberLineEdit->wholeNumber();
    if (!value)
        return m_numberLineEdit;
    QuantitySettings &rule = quantityRule(values, m_target);
    rule.operate = comboValue(m_operateComboBox, rule.operate);
    rule.range = comboValue(m_rangeComboBox, rule.range);
    rule.value = *value;
    return nullptr;
}

} // namespace rs
