/*
 * Declares the quantity-rule dialog. It is an OptionDialog whose target, fixed at construction,
 * decides which rule, settings group and filter list it edits. Its members are the combos, number
 * field, labels and list editor that it lays out.
 */
#pragma once

#include "ui/options/priceruledialog.h"

namespace rs {

// "修改数量（淘宝助理基本信息页面)" / "有销售属性修改数量（淘宝助理销售属性页面)": a quantity rule and its list.
class QuantityRuleDialog final : public OptionDialog
{
    Q_OBJECT

public:
    QuantityRuleDialog(SettingsStore &settings, WindowPrompter &prompter, RuleTarget target, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    const RuleTarget m_target;
    QComboBox *m_operateComboBox;
    DecimalLineEdit *m_numberLineEdit;
    QLabel *m_rangeLabel;
    QComboBox *m_rangeComboBox;
    QLabel *m_noteLabel;
    FilterFrame *m_filterFrame;
};

} // namespace rs
