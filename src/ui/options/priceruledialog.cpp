/*
 * Builds the price-rule dialog for either the product price or the sale-attribute price: the
 * operation and its amount, the rounding mode, the range and an editable list of product addresses
 * or keywords. The target picks the settings group, caption, object name, the PriceSettings record
 * that is loaded and stored and the list the filter frame edits. updateEnabled runs on every combo
 * change and after loading, so only the controls the current choices use are enabled.
 */
#include "ui/options/priceruledialog.h"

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

PriceSettings &priceRule(SettingsValues &values, RuleTarget target)
{
    return target == RuleTarget::Product ? values.price : values.salePrice;
}

} // namespace

// The function-local static is built on the first call and the same list is returned after that;
// index 1 is the choice that enables the filter list in updateEnabled.
const QStringList &ruleRangeItems()
{
    static const QStringList items{u"全部产品"_s, u"手工筛选的产品"_s};
    return items;
}

PriceRuleDialog::PriceRuleDialog(SettingsStore &settings, WindowPrompter &prompter, RuleTarget target, QWidget *parent)
    : OptionDialog(settings, prompter, target == RuleTarget::Product ? SettingsGroup::Price : SettingsGroup::SalePrice,
                   target == RuleTarget::Product ? u"修改价格（淘宝助理基本信息页面)"_s
                                                 : u"有销售属性修改价格（淘宝助理销售属性页面)"_s,
                   u"help/Help.asp#EditPrice"_s, parent),
      m_target(target),
      m_operateComboBox(
          choiceComboBox(u"operateComboBox"_s, {u"保持不变"_s, u"加"_s, u"减"_s, u"乘"_s, u"除"_s, u"自定义价格"_s})),
      m_currencyLineEdit(new DecimalLineEdit(0, 999999999, 3)),
      m_operate1ComboBox(choiceComboBox(
          u"operate1ComboBox"_s, {u"保持不变"_s, u"四舍五入取整"_s, u"取整（去掉小数）"_s, u"取整（有小数则加1）"_s})),
      m_rangeLabel(new QLabel(u"修改范围："_s)), m_rangeComboBox(choiceComboBox(u"rangeComboBox"_s, ruleRangeItems())),
      m_noteLabel(wrappedNoteLabel(u"请在下面输入需要修改价格的产品地址或关键字（一行一个产品地址或关键字）"_s)),
      m_filterFrame(addListEditor([target] {
          return target == RuleTarget::Product ? SettingsList::PriceFilterList : SettingsList::SalePriceFilterList;
      }))
{
    setObjectName(target == RuleTarget::Product ? u"priceRuleDialog"_s : u"salePriceRuleDialog"_s);
    m_currencyLineEdit->setObjectName(u"currencyLineEdit"_s);
    m_filterFrame->setObjectName(u"filterFrame"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"修改方式："_s), 0, 0);
    grid->addWidget(m_operateComboBox, 0, 1);
    grid->addWidget(m_currencyLineEdit, 0, 2);
    grid->addWidget(new QLabel(u"取整方式："_s), 1, 0);
    grid->addWidget(m_operate1ComboBox, 1, 1);
    grid->addWidget(m_rangeLabel, 2, 0);
    grid->addWidget(m_rangeComboBox, 2, 1);
    grid->setColumnStretch(3, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addWidget(m_noteLabel);
    contentLayout()->addWidget(m_filterFrame, 1);

    for (QComboBox *comboBox : {m_operateComboBox, m_operate1ComboBox, m_rangeComboBox})
        connect(comboBox, &QComboBox::currentIndexChanged, this, &PriceRuleDialog::updateEnabled);
    updateEnabled();
}

void PriceRuleDialog::updateEnabled()
{
    // Each control depends on the ones above: the amount needs an operation, the range matters
    // once an operation or a rounding mode is chosen, and the list only when the range is also the
    // hand-filtered one. For example 保持不变 with 四舍五入取整 enables the range but leaves the amount
    // disabled.
    const bool operate = m_operateComboBox->currentIndex() > 0;
    const bool ranged = operate || m_operate1ComboBox->currentIndex() > 0;
    m_currencyLineEdit->setEnabled(operate);
    m_rangeLabel->setEnabled(ranged);
    m_rangeComboBox->setEnabled(ranged);
    const bool listed = ranged && m_rangeComboBox->currentIndex() == 1;
    m_noteLabel->setEnabled(listed);
    m_filterFrame->setEnabled(listed);
}

void PriceRuleDialog::loadControls(const SettingsValues &values)
{
    const PriceSettings &rule = m_target == RuleTarget::Product ? values.price : values.salePrice;
    setComboValue(m_operateComboBox, rule.operate);
    setComboValue(m_operate1ComboBox, rule.operate1);
    setComboValue(m_rangeComboBox, rule.range);
    m_currencyLineEdit->setCurrency(rule.value);
    updateEnabled();
}

QWidget *PriceRuleDialog::storeControls(SettingsValues &values) const
{
    // The amount is checked first: if it cannot be read the line edit is returned and nothing in
    // values changes, not even the combo values.
    const std::optional<qint64> value = m_currencyLineEdit->currency();
    if (!value)
        return m_currencyLineEdit;
    PriceSettings &rule = priceRule(values, m_target);
    rule.operate = comboValue(m_operateComboBox, rule.operate);
    rule.operate1 = comboValue(m_operate1ComboBox, rule.operate1);
    rule.range = comboValue(m_rangeComboBox, rule.range);
    rule.value = *value;
    return nullptr;
}

} // namespace rs
