#pragma once

#include "ui/options/optiondialog.h"

class QLabel;

namespace rs {

class DecimalLineEdit;

// Which of the two sections a price or quantity dialog edits: the product's own (basic-information page of the
// assistant) or the one of every sale-attribute combination.
enum class RuleTarget { Product, SaleAttributes };

// "全部产品", "手工筛选的产品": the range of a price or quantity rule.
const QStringList &ruleRangeItems();

// "修改价格（淘宝助理基本信息页面)" / "有销售属性修改价格（淘宝助理销售属性页面)": a price rule and its list.
class PriceRuleDialog final : public OptionDialog
{
    Q_OBJECT

public:
    PriceRuleDialog(SettingsStore &settings, WindowPrompter &prompter, RuleTarget target, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    const RuleTarget m_target;
    QComboBox *m_operateComboBox;
    DecimalLineEdit *m_currencyLineEdit;
    QComboBox *m_operate1ComboBox;
    QLabel *m_rangeLabel;
    QComboBox *m_rangeComboBox;
    QLabel *m_noteLabel;
    FilterFrame *m_filterFrame;
};

} // namespace rs
