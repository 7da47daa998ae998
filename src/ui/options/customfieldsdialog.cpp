#include "ui/options/customfieldsdialog.h"

#include "foundation/settings/settingsstore.h"
#include "product/rules/locations.h"
#include "ui/main/windowprompter.h"
#include "ui/options/decimallineedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

constexpr int UserDefineGroup = 4;
constexpr int BuyerPays = 2;

TimeFilter UserDefine::*const TimeFilters[CustomFieldsDialog::TimeRowCount] = {
    &UserDefine::createTime, &UserDefine::listTime, &UserDefine::modified, &UserDefine::delistTime};
const QString TimeRowNames[CustomFieldsDialog::TimeRowCount] = {u"Createtime"_s, u"listtime"_s, u"modified"_s,
                                                                u"Delisttime"_s};
const QString TimeRowCaptions[CustomFieldsDialog::TimeRowCount] = {u"发布时间"_s, u"上架时间"_s, u"修改时间"_s,
                                                                   u"下架时间"_s};

QLabel *makeHintLabel(const QString &objectName, const QString &text)
{
    auto *label = new QLabel(u"<a href=\"#\" style=\"color: green;\">%1</a>"_s.arg(text.toHtmlEscaped()));
    label->setObjectName(objectName);
    return label;
}

} // namespace

CustomFieldsDialog::CustomFieldsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, UserDefineGroup, u"自定义字段"_s, u"help/Help.asp#CustomFields"_s, parent),
      m_postalLineEdit(new DecimalLineEdit(10, 9999, 2)), m_expressLineEdit(new DecimalLineEdit(10, 9999, 2)),
      m_emsLineEdit(new DecimalLineEdit(20, 9999, 2)), m_costLabels{new QLabel(u"平邮(&O)"_s),
                                                                    new QLabel(u"快递(&F)"_s), new QLabel(u"&EMS"_s)},
      m_provinceComboBox(choiceComboBox(u"provinceComboBox"_s, {})),
      m_cityComboBox(choiceComboBox(u"cityComboBox"_s, {})), m_titleFilterButton(new QPushButton(u"关键词过滤"_s))
{
    setObjectName(u"customFieldsDialog"_s);
    setCaptionedMessages(true);
    m_postalLineEdit->setObjectName(u"postalLineEdit"_s);
    m_expressLineEdit->setObjectName(u"expressLineEdit"_s);
    m_emsLineEdit->setObjectName(u"emsLineEdit"_s);
    m_titleFilterButton->setObjectName(u"titleFilterButton"_s);
    m_titleFilterButton->setAutoDefault(false);
    m_costLabels[0]->setBuddy(m_postalLineEdit);
    m_costLabels[1]->setBuddy(m_expressLineEdit);
    m_costLabels[2]->setBuddy(m_emsLineEdit);

    contentLayout()->addWidget(wrappedNoteLabel(
        u"这里您可以自定义部分产品信息字段，让下载过程一并完成。选择“源数据”的字段按产品页面的内容下载，"
        u"其它选择对所有下载的产品都生效。"_s));

    const QString sourceHint = u"调用接口可准确获取源数据，默认为“%1”"_s;
    auto *fields = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        fields->addWidget(new QLabel(caption), row, 0);
        fields->addWidget(field, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2, 1, 4);
        ++row;
    };
    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_titleFilterButton);
    titleLayout->addStretch();
    addRow(u"宝贝标题"_s, titleRow);
    addRow(u"产品描述"_s, addChoice(u"UserDetail"_s, &UserDefine::userDetail, {u"源数据"_s, u"空白"_s, u"产品链接"_s}));
    QLabel *validityHint = makeHintLabel(u"UDValiDateHintLabel"_s, sourceHint.arg(u"7天"_s));
    addRow(u"有 效 期"_s,
           addChoice(u"UDValiDate"_s, &UserDefine::udValiDate, {u"源数据"_s, u"7天"_s, u"14天"_s}, validityHint),
           validityHint);

    auto *costs = new QWidget;
    auto *costLayout = new QHBoxLayout(costs);
    costLayout->setContentsMargins(0, 0, 0, 0);
    DecimalLineEdit *const costEdits[3] = {m_postalLineEdit, m_expressLineEdit, m_emsLineEdit};
    for (int i = 0; i < 3; ++i) {
        costLayout->addWidget(m_costLabels[i]);
        costLayout->addWidget(costEdits[i]);
    }
    costLayout->addStretch();
    addRow(u"运费设定"_s, addChoice(u"ShipCost"_s, &UserDefine::shipCost, {u"源数据"_s, u"卖家承担"_s, u"买家承担"_s}),
           costs);

    m_provinceComboBox->addItems(provinceList());
    auto *city = new QWidget;
    auto *cityLayout = new QHBoxLayout(city);
    cityLayout->setContentsMargins(0, 0, 0, 0);
    cityLayout->addWidget(new QLabel(u"所在城市"_s));
    cityLayout->addWidget(m_cityComboBox);
    cityLayout->addStretch();
    addRow(u"产品所在地"_s, m_provinceComboBox, city);

    QLabel *discountHint = makeHintLabel(u"UDdiscountHintLabel"_s, sourceHint.arg(u"不参与"_s));
    addRow(u"会员打折"_s,
           addChoice(u"UDdiscount"_s, &UserDefine::udDiscount, {u"源数据"_s, u"不参与会员打折"_s, u"参与会员打折"_s},
                     discountHint),
           discountHint);
    // The warranty and invoice hints exist but are never shown: the page gives both.
    QLabel *guaranteeHint = makeHintLabel(u"UDguaranteeHintLabel"_s, sourceHint.arg(u"无"_s));
    QLabel *invoiceHint = makeHintLabel(u"UDinvoiceHintLabel"_s, sourceHint.arg(u"无"_s));
    guaranteeHint->hide();
    invoiceHint->hide();
    addRow(u"保修"_s, addChoice(u"UDguarantee"_s, &UserDefine::udGuarantee, {u"源数据"_s, u"无"_s, u"有"_s}),
           guaranteeHint);
    addRow(u"发票"_s, addChoice(u"UDinvoice"_s, &UserDefine::udInvoice, {u"源数据"_s, u"无"_s, u"有"_s}), invoiceHint);
    QLabel *windowHint = makeHintLabel(u"UDshopwindowHintLabel"_s, sourceHint.arg(u"否"_s));
    addRow(u"橱窗推荐"_s,
           addChoice(u"UDshopwindow"_s, &UserDefine::udShopWindow, {u"源数据"_s, u"是"_s, u"否"_s}, windowHint),
           windowHint);
    addRow(u"上传状态"_s, addChoice(u"UDapprovestatus"_s, &UserDefine::udApproveStatus, {u"出售中"_s, u"仓库中"_s}));
    QLabel *outerHint = makeHintLabel(u"UDOuteridHintLabel"_s, sourceHint.arg(u"空白"_s));
    addRow(u"商家编码"_s, addChoice(u"UDOuterid"_s, &UserDefine::udOuterId, {u"源数据"_s, u"空白不下载"_s}, outerHint),
           outerHint);
    fields->setColumnStretch(6, 1);
    contentLayout()->addLayout(fields);

    auto *timeBox = new QGroupBox(u"时间过滤"_s);
    auto *timeGrid = new QGridLayout(timeBox);
    for (int i = 0; i < TimeRowCount; ++i) {
        TimeRow &r = m_timeRows[i];
        const QString name = TimeRowNames[i];
        r.op1 = choiceComboBox(name + u"_op1ComboBox"_s, {QString(), u">"_s, u">="_s, u"<"_s, u"<="_s});
        r.date1 = new QDateEdit;
        r.time1 = new QTimeEdit;
        r.join = choiceComboBox(name + u"_joinComboBox"_s, {QString(), u"并且"_s, u"或者"_s});
        r.op2 = choiceComboBox(name + u"_op2ComboBox"_s, {});
        r.date2 = new QDateEdit;
        r.time2 = new QTimeEdit;
        for (QDateEdit *date : {r.date1, r.date2}) {
            date->setCalendarPopup(true);
            date->setDisplayFormat(u"yyyy-MM-dd"_s);
        }
        for (QTimeEdit *time : {r.time1, r.time2})
            time->setDisplayFormat(u"HH:mm:ss"_s);
        r.date1->setObjectName(name + u"_Date1DateEdit"_s);
        r.time1->setObjectName(name + u"_Time1TimeEdit"_s);
        r.date2->setObjectName(name + u"_Date2DateEdit"_s);
        r.time2->setObjectName(name + u"_Time2TimeEdit"_s);
        timeGrid->addWidget(new QLabel(TimeRowCaptions[i]), i, 0);
        int column = 1;
        for (QWidget *widget :
             std::initializer_list<QWidget *>{r.op1, r.date1, r.time1, r.join, r.op2, r.date2, r.time2})
            timeGrid->addWidget(widget, i, column++);
        connect(r.op1, &QComboBox::currentIndexChanged, this, [this, i] {
            rebuildSecondComparison(i);
            updateTimeRow(i);
        });
        connect(r.join, &QComboBox::currentIndexChanged, this, [this, i] { updateTimeRow(i); });
        rebuildSecondComparison(i);
        updateTimeRow(i);
    }
    timeGrid->setColumnStretch(8, 1);
    contentLayout()->addWidget(timeBox);

    connect(comboBox(u"ShipCost"_s), &QComboBox::currentIndexChanged, this, &CustomFieldsDialog::updateCosts);
    connect(m_provinceComboBox, &QComboBox::currentIndexChanged, this,
            [this] { fillCities(m_provinceComboBox->currentText()); });
    connect(m_titleFilterButton, &QPushButton::clicked, this, &CustomFieldsDialog::titleFilterRequested);
    for (QLabel *hint : {validityHint, discountHint, windowHint, outerHint, guaranteeHint, invoiceHint})
        connect(hint, &QLabel::linkActivated, this,
                [this] { this->prompter().openHelp(u"help/Help.asp#SourceData"_s); });
    updateCosts();
    updateHints();
}

QComboBox *CustomFieldsDialog::addChoice(const QString &key, int UserDefine::*member, const QStringList &items,
                                         QLabel *hint)
{
    QComboBox *box = choiceComboBox(key + u"ComboBox"_s, items);
    m_choices.push_back({key, box, member, hint});
    if (hint)
        connect(box, &QComboBox::currentIndexChanged, this, &CustomFieldsDialog::updateHints);
    return box;
}

QComboBox *CustomFieldsDialog::comboBox(const QString &key) const
{
    for (const Choice &choice : m_choices) {
        if (choice.key == key)
            return choice.comboBox;
    }
    return nullptr;
}

QLabel *CustomFieldsDialog::hintLabel(const QString &key) const
{
    return findChild<QLabel *>(key + u"HintLabel"_s);
}

void CustomFieldsDialog::updateCosts()
{
    const bool buyerPays = comboBox(u"ShipCost"_s)->currentIndex() == BuyerPays;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_postalLineEdit, m_expressLineEdit, m_emsLineEdit,
                                                            m_costLabels[0], m_costLabels[1], m_costLabels[2]})
        widget->setEnabled(buyerPays);
}

void CustomFieldsDialog::updateHints()
{
    for (const Choice &choice : m_choices) {
        if (choice.hint)
            choice.hint->setVisible(choice.comboBox->currentIndex() == 0);
    }
}

void CustomFieldsDialog::fillCities(const QString &province)
{
    m_cityComboBox->clear();
    m_cityComboBox->addItems(citiesOf(province));
    m_cityComboBox->setCurrentIndex(m_cityComboBox->count() > 0 ? 0 : -1);
}

void CustomFieldsDialog::rebuildSecondComparison(int row)
{
    QComboBox *op2 = m_timeRows[row].op2;
    const QSignalBlocker blocker(op2);
    op2->clear();
    const int op1 = m_timeRows[row].op1->currentIndex();
    // The second bound always limits the time from the other side.
    if (op1 == 1 || op1 == 2)
        op2->addItems({u"<"_s, u"<="_s});
    else if (op1 == 3 || op1 == 4)
        op2->addItems({u">"_s, u">="_s});
    op2->setCurrentIndex(op2->count() > 0 ? 0 : -1);
}

void CustomFieldsDialog::updateTimeRow(int row)
{
    const TimeRow &r = m_timeRows[row];
    const int op1 = r.op1->currentIndex();
    const bool first = op1 >= 1 && op1 <= 4;
    for (QWidget *widget : std::initializer_list<QWidget *>{r.date1, r.time1, r.join})
        widget->setVisible(first);
    const bool second = first && (r.join->currentIndex() == 1 || r.join->currentIndex() == 2);
    for (QWidget *widget : std::initializer_list<QWidget *>{r.op2, r.date2, r.time2})
        widget->setVisible(second);
}

void CustomFieldsDialog::loadControls(const SettingsValues &values)
{
    const UserDefine &user = values.userDefine;
    for (const Choice &choice : m_choices)
        setComboValue(choice.comboBox, user.*choice.member);
    m_postalLineEdit->setCurrency(user.postalCost);
    m_expressLineEdit->setCurrency(user.expressCost);
    m_emsLineEdit->setCurrency(user.emsCost);
    updateCosts();
    {
        // The city list follows the stored province text, also when no item of the province list equals it.
        const QSignalBlocker blocker(m_provinceComboBox);
        m_provinceComboBox->setCurrentIndex(user.udProvince.isEmpty() ? 0
                                                                      : m_provinceComboBox->findText(user.udProvince));
    }
    fillCities(user.udProvince);
    if (!user.udCity.isEmpty())
        m_cityComboBox->setCurrentIndex(m_cityComboBox->findText(user.udCity));
    updateHints();
    for (int i = 0; i < TimeRowCount; ++i) {
        const TimeFilter &filter = user.*TimeFilters[i];
        TimeRow &r = m_timeRows[i];
        setComboValue(r.join, filter.join);
        setComboValue(r.op1, filter.op1);
        rebuildSecondComparison(i);
        setComboValue(r.op2, filter.op2);
        r.date1->setDate(filter.date1);
        r.date2->setDate(filter.date2);
        r.time1->setTime(filter.time1);
        r.time2->setTime(filter.time2);
        updateTimeRow(i);
    }
}

QWidget *CustomFieldsDialog::storeControls(SettingsValues &values) const
{
    const std::optional<qint64> postal = m_postalLineEdit->currency();
    const std::optional<qint64> express = m_expressLineEdit->currency();
    const std::optional<qint64> ems = m_emsLineEdit->currency();
    if (!postal)
        return m_postalLineEdit;
    if (!express)
        return m_expressLineEdit;
    if (!ems)
        return m_emsLineEdit;
    UserDefine &user = values.userDefine;
    for (const Choice &choice : m_choices)
        user.*choice.member = comboValue(choice.comboBox, user.*choice.member);
    user.postalCost = *postal;
    user.expressCost = *express;
    user.emsCost = *ems;
    if (m_provinceComboBox->currentIndex() != 0) {
        user.udProvince = m_provinceComboBox->currentText();
        user.udCity = m_cityComboBox->currentText();
    } else {
        user.udProvince.clear();
        user.udCity.clear();
    }
    for (int i = 0; i < TimeRowCount; ++i) {
        TimeFilter &filter = user.*TimeFilters[i];
        const TimeRow &r = m_timeRows[i];
        filter.op1 = comboValue(r.op1, filter.op1);
        filter.join = comboValue(r.join, filter.join);
        filter.op2 = comboValue(r.op2, filter.op2);
        filter.date1 = r.date1->date();
        filter.date2 = r.date2->date();
        filter.time1 = r.time1->time();
        filter.time2 = r.time2->time();
    }
    return nullptr;
}

} // namespace rs
