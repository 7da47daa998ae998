#pragma once

#include "foundation/settings/settingsvalues.h"
#include "ui/options/optiondialog.h"

#include <array>

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTimeEdit;

namespace rs {

class DecimalLineEdit;

// "自定义字段": product fields fixed for every product instead of taken from its page (description, validity,
// shipping costs, location, discount, warranty, invoice, shop window, upload state, merchant code) and the four
// time filters. A modeless window; "关键词过滤" opens the title replacement window for product titles.
class CustomFieldsDialog final : public OptionDialog
{
    Q_OBJECT

public:
    // One row per time filter: 发布时间, 上架时间, 修改时间, 下架时间.
    struct TimeRow
    {
        QComboBox *op1;
        QDateEdit *date1;
        QTimeEdit *time1;
        QComboBox *join;
        QComboBox *op2;
        QDateEdit *date2;
        QTimeEdit *time2;
    };
    static constexpr int TimeRowCount = 4;

    CustomFieldsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

Q_SIGNALS:
    void titleFilterRequested();

private:
    struct Choice
    {
        QString key;
        QComboBox *comboBox;
        int UserDefine::*member;
        QLabel *hint; // nullptr: none
    };

    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    // The rows of the fields, each with its caption and what goes beside it.
    QGridLayout *buildFields();
    QWidget *buildCostFields();
    QComboBox *buildProvinceField();
    // The link beside a choice that explains where its source data comes from; `key` names the choice.
    QLabel *sourceHint(const QString &key, const QString &defaultText);
    QGroupBox *buildTimeFilters();
    QComboBox *comboBox(const QString &key) const; // by settings key: UserDetail, UDValiDate, ShipCost, ...
    QComboBox *addChoice(const QString &key, int UserDefine::*member, const QStringList &items, QLabel *hint = nullptr);
    void updateCosts();
    void updateHints();
    void fillCities(const QString &province);
    void rebuildSecondComparison(int row);
    void updateTimeRow(int row);

    std::vector<Choice> m_choices;
    DecimalLineEdit *m_postalLineEdit;
    DecimalLineEdit *m_expressLineEdit;
    DecimalLineEdit *m_emsLineEdit;
    std::array<QLabel *, 3> m_costLabels;
    QComboBox *m_provinceComboBox;
    QComboBox *m_cityComboBox;
    std::array<TimeRow, TimeRowCount> m_timeRows;
    QPushButton *m_titleFilterButton;
};

} // namespace rs
