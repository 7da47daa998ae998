/*
 * The options dialog for the UserDefine settings group: combo-box fields, shipping costs, product
 * location and four time filters. Each combo made by addChoice is recorded in m_choices with its
 * settings key, hint and pointer to an int member of UserDefine, so loadControls and storeControls
 * walk one list. Cost edits are enabled only while the buyer pays, the province drives the city
 * list, and each time row's first operator decides the second operator's items and which widgets
 * show. storeControls writes nothing and returns the first invalid cost edit, or nullptr once all
 * is stored.
 */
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

// Index of the buyer-pays item among the ShipCost items (source data, seller, buyer).
constexpr int BuyerPays = 2;

// Row i of the time filters uses entry i of this array and of the names and captions below.
TimeFilter UserDefine::*const TimeFilters[CustomFieldsDialog::TimeRowCount] = {
    &UserDefine::createTime, &UserDefine::listTime, &UserDefine::modified, &UserDefine::delistTime};
const QString TimeRowNames[CustomFieldsDialog::TimeRowCount] = {u"Createtime"_s, u"listtime"_s, u"modified"_s,
                                                                u"Delisttime"_s};
const QString TimeRowCaptions[CustomFieldsDialog::TimeRowCount] = {u"发布时间"_s, u"上架时间"_s, u"修改时间"_s,
                                                                   u"下架时间"_s};

// Widgets side by side in one cell of the field grid.
QWidget *inlineRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return row;
}

// The field grid: a caption, the field and what goes beside it, one row each.
class FieldGrid
{
public:
    // Hands out grid rows in the order addRow is called.
    explicit FieldGrid(QGridLayout *grid) : m_grid(grid) {}

    void addRow(const QString &caption, QWidget *field, QWidget *beside = nullptr)
    {
        m_grid->addWidget(new QLabel(caption), m_row, 0);
        m_grid->addWidget(field, m_row, 1);
        // beside spans columns 2 to 5; column 6 is the stretch column.
        if (beside)
            m_grid->addWidget(beside, m_row, 2, 1, 4);
        ++m_row;
    }

private:
    QGridLayout *m_grid;
    int m_row = 0;
};

CustomFieldsDialog::TimeRow makeTimeRow(const QString &name)
{
    CustomFieldsDialog::TimeRow r;
    // Index 0 (blank) means no filter; indexes 1 to 4 are >, >=, <, <=, which
    // rebuildSecondComparison and updateTimeRow rely on.
    r.op1 = choiceComboBox(name + u"_op1ComboBox"_s, {QString(), u">"_s, u">="_s, u"<"_s, u"<="_s});
    r.date1 = new QDateEdit;
    r.time1 = new QTimeEdit;
    // Index 0 means no second comparison; 1 and 2 are the "and" and "or" joins.
    r.join = choiceComboBox(name + u"_joinComboBox"_s, {QString(), u"并且"_s, u"或者"_s});
    // Starts empty; rebuildSecondComparison fills it from op1.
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
    return r;
}

} // namespace

CustomFieldsDialog::CustomFieldsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::UserDefine, u"自定义字段"_s, u"help/Help.asp#CustomFields"_s,
                   parent),
      m_postalLineEdit(new DecimalLineEdit(10, 9999, 2)), m_expressLineEdit(new DecimalLineEdit(10, 9999, 2)),
      m_emsLineEdit(new DecimalLineEdit(20, 9999, 2)), m_costLabels{new QLabel(u"平邮(&O)"_s),
                                                                    new QLabel(u"快递(&F)"_s), new QLabel(u"&EMS"_s)},
      m_provinceComboBox(choiceComboBox(u"provinceComboBox"_s, {})),
      m_cityComboBox(choiceComboBox(u"cityComboBox"_s, {})), m_titleFilterButton(new QPushButton(u"关键词过滤"_s))
{
    setObjectName(u"customFieldsDialog"_s);
    setCaptionedMessages(true);
    contentLayout()->addWidget(wrappedNoteLabel(
        u"这里您可以自定义部分产品信息字段，让下载过程一并完成。选择“源数据”的字段按产品页面的内容下载，"
        u"其它选择对所有下载的产品都生效。"_s));
    // buildFields must run before updateCosts, which looks up the ShipCost combo by key and would
    // get nullptr without it.
    contentLayout()->addLayout(buildFields());
    contentLayout()->addWidget(buildTimeFilters());
    connect(m_titleFilterButton, &QPushButton::clicked, this, &CustomFieldsDialog::titleFilterRequested);
    // Sets the enabled and visible states for the initial combo indexes, before any settings are
    // loaded.
    updateCosts();
    updateHints();
}

QGridLayout *CustomFieldsDialog::buildFields()
{
    auto *grid = new QGridLayout;
    FieldGrid fields(grid);
    m_titleFilterButton->setObjectName(u"titleFilterButton"_s);
    m_titleFilterButton->setAutoDefault(false);
    fields.addRow(u"宝贝标题"_s, inlineRow({m_titleFilterButton}));
    fields.addRow(u"产品描述"_s,
                  addChoice(u"UserDetail"_s, &UserDefine::userDetail, {u"源数据"_s, u"空白"_s, u"产品链接"_s}));
    // Created first so the same label can go both to addChoice and beside the field.
    QLabel *validityHint = sourceHint(u"UDValiDate"_s, u"7天"_s);
    fields.addRow(u"有 效 期"_s,
                  addChoice(u"UDValiDate"_s, &UserDefine::udValiDate, {u"源数据"_s, u"7天"_s, u"14天"_s}, validityHint),
                  validityHint);
    QComboBox *shipCost = addChoice(u"ShipCost"_s, &UserDefine::shipCost, {u"源数据"_s, u"卖家承担"_s, u"买家承担"_s});
    connect(shipCost, &QComboBox::currentIndexChanged, this, &CustomFieldsDialog::updateCosts);
    fields.addRow(u"运费设定"_s, shipCost, buildCostFields());
    fields.addRow(u"产品所在地"_s, buildProvinceField(), inlineRow({new QLabel(u"所在城市"_s), m_cityComboBox}));
    QLabel *discountHint = sourceHint(u"UDdiscount"_s, u"不参与"_s);
    fields.addRow(u"会员打折"_s,
                  addChoice(u"UDdiscount"_s, &UserDefine::udDiscount,
                            {u"源数据"_s, u"不参与会员打折"_s, u"参与会员打折"_s}, discountHint),
                  discountHint);
    // The warranty and invoice hints exist but are never shown: the page gives both.
    QLabel *guaranteeHint = sourceHint(u"UDguarantee"_s, u"无"_s);
    QLabel *invoiceHint = sourceHint(u"UDinvoice"_s, u"无"_s);
    // They are not passed to addChoice either, so updateHints never shows them.
    guaranteeHint->hide();
    invoiceHint->hide();
    fields.addRow(u"保修"_s, addChoice(u"UDguarantee"_s, &UserDefine::udGuarantee, {u"源数据"_s, u"无"_s, u"有"_s}),
                  guaranteeHint);
    fields.addRow(u"发票"_s, addChoice(u"UDinvoice"_s, &UserDefine::udInvoice, {u"源数据"_s, u"无"_s, u"有"_s}),
                  invoiceHint);
    QLabel *windowHint = sourceHint(u"UDshopwindow"_s, u"否"_s);
    fields.addRow(u"橱窗推荐"_s,
                  addChoice(u"UDshopwindow"_s, &UserDefine::udShopWindow, {u"源数据"_s, u"是"_s, u"否"_s}, windowHint),
                  windowHint);
    // No source-data item here and so no hint.
    fields.addRow(u"上传状态"_s,
                  addChoice(u"UDapprovestatus"_s, &UserDefine::udApproveStatus, {u"出售中"_s, u"仓库中"_s}));
    QLabel *outerHint = sourceHint(u"UDOuterid"_s, u"空白"_s);
    fields.addRow(u"商家编码"_s,
                  addChoice(u"UDOuterid"_s, &UserDefine::udOuterId, {u"源数据"_s, u"空白不下载"_s}, outerHint),
                  outerHint);
    // Column 6 takes the spare width, keeping the fields left-aligned.
    grid->setColumnStretch(6, 1);
    return grid;
}

QWidget *CustomFieldsDialog::buildCostFields()
{
    m_postalLineEdit->setObjectName(u"postalLineEdit"_s);
    m_expressLineEdit->setObjectName(u"expressLineEdit"_s);
    m_emsLineEdit->setObjectName(u"emsLineEdit"_s);
    // Buddies let the labels' accelerators move focus to the edits.
    m_costLabels[0]->setBuddy(m_postalLineEdit);
    m_costLabels[1]->setBuddy(m_expressLineEdit);
    m_costLabels[2]->setBuddy(m_emsLineEdit);
    return inlineRow(
        {m_costLabels[0], m_postalLineEdit, m_costLabels[1], m_expressLineEdit, m_costLabels[2], m_emsLineEdit});
}

QComboBox *CustomFieldsDialog::buildProvinceField()
{
    // loadControls and storeControls treat index 0 of this list as no province.
    m_provinceComboBox->addItems(provinceList());
    // Every change of province refills the city list.
    connect(m_provinceComboBox, &QComboBox::currentIndexChanged, this,
            [this] { fillCities(m_provinceComboBox->currentText()); });
    return m_provinceComboBox;
}

QLabel *CustomFieldsDialog::sourceHint(const QString &key, const QString &defaultText)
{
    const QString text = u"调用接口可准确获取源数据，默认为“%1”"_s.arg(defaultText);
    // The text is HTML-escaped before it goes inside the link; the click opens the help page
    // through the prompter rather than the href.
    auto *label = new QLabel(u"<a href=\"#\" style=\"color: green;\">%1</a>"_s.arg(text.toHtmlEscaped()));
    label->setObjectName(key + u"HintLabel"_s);
    connect(label, &QLabel::linkActivated, this, [this] { prompter().openHelp(u"help/Help.asp#SourceData"_s); });
    return label;
}

QGroupBox *CustomFieldsDialog::buildTimeFilters()
{
    auto *box = new QGroupBox(u"时间过滤"_s);
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < TimeRowCount; ++i) {
        // Stores the new row in m_timeRows and binds r to the stored copy.
        const TimeRow &r = m_timeRows[i] = makeTimeRow(TimeRowNames[i]);
        grid->addWidget(new QLabel(TimeRowCaptions[i]), i, 0);
        int column = 1;
        for (QWidget *widget :
             std::initializer_list<QWidget *>{r.op1, r.date1, r.time1, r.join, r.op2, r.date2, r.time2})
            grid->addWidget(widget, i, column++);
        // The second operator's items are rebuilt before the visibility update.
        connect(r.op1, &QComboBox::currentIndexChanged, this, [this, i] {
            rebuildSecondComparison(i);
            updateTimeRow(i);
        });
        connect(r.join, &QComboBox::currentIndexChanged, this, [this, i] { updateTimeRow(i); });
        // Gives each row its initial op2 items and visibility before any settings are loaded.
        rebuildSecondComparison(i);
        updateTimeRow(i);
    }
    // Column 8 follows the seven widgets in columns 1 to 7.
    grid->setColumnStretch(8, 1);
    return box;
}

QComboBox *CustomFieldsDialog::addChoice(const QString &key, int UserDefine::*member, const QStringList &items,
                                         QLabel *hint)
{
    QComboBox *box = choiceComboBox(key + u"ComboBox"_s, items);
    // member points at the int field of UserDefine that this combo loads and stores.
    m_choices.push_back({key, box, member, hint});
    // Only choices with a hint trigger updateHints.
    if (hint)
        connect(box, &QComboBox::currentIndexChanged, this, &CustomFieldsDialog::updateHints);
    return box;
}

QComboBox *CustomFieldsDialog::comboBox(const QString &key) const
{
    // Linear search over the recorded choices; an unknown key gives nullptr.
    for (const Choice &choice : m_choices) {
        if (choice.key == key)
            return choice.comboBox;
    }
    return nullptr;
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
    // A hint shows only while its combo is on index 0, the source-data item.
    for (const Choice &choice : m_choices) {
        if (choice.hint)
            choice.hint->setVisible(choice.comboBox->currentIndex() == 0);
    }
}

void CustomFieldsDialog::fillCities(const QString &province)
{
    m_cityComboBox->clear();
    m_cityComboBox->addItems(citiesOf(province));
    // Selects the first city, or nothing when the province has no cities.
    m_cityComboBox->setCurrentIndex(m_cityComboBox->count() > 0 ? 0 : -1);
}

void CustomFieldsDialog::rebuildSecondComparison(int row)
{
    QComboBox *op2 = m_timeRows[row].op2;
    // No currentIndexChanged leaves op2 while it is cleared and refilled.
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
    // The date, time and join show only when a first operator is chosen.
    const bool first = op1 >= 1 && op1 <= 4;
    for (QWidget *widget : std::initializer_list<QWidget *>{r.date1, r.time1, r.join})
        widget->setVisible(first);
    // The second comparison shows only with a first operator and a join.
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
    // The cost edits follow the loaded ShipCost value.
    updateCosts();
    {
        // The city list follows the stored province text, also when no item of the province list equals it.
        const QSignalBlocker blocker(m_provinceComboBox);
        // The blocker stops currentIndexChanged from refilling the cities from the combo's text;
        // an empty province selects index 0, an unknown one gives -1.
        m_provinceComboBox->setCurrentIndex(user.udProvince.isEmpty() ? 0
                                                                      : m_provinceComboBox->findText(user.udProvince));
    }
    fillCities(user.udProvince);
    // An unknown stored city gives index -1; an empty one keeps the first city.
    if (!user.udCity.isEmpty())
        m_cityComboBox->setCurrentIndex(m_cityComboBox->findText(user.udCity));
    updateHints();
    for (int i = 0; i < TimeRowCount; ++i) {
        const TimeFilter &filter = user.*TimeFilters[i];
        TimeRow &r = m_timeRows[i];
        // join goes first, so the op1 handler that a change of index triggers sees it. The
        // explicit rebuild still runs when op1 kept its index, so op2 holds the right items before
        // its value is set.
        setComboValue(r.join, filter.join);
        setComboValue(r.op1, filter.op1);
        rebuildSecondComparison(i);
        setComboValue(r.op2, filter.op2);
        r.date1->setDate(filter.date1);
        r.date2->setDate(filter.date2);
        r.time1->setTime(filter.time1);
        r.time2->setTime(filter.time2);
        // Visibility for the loaded operators and join.
        updateTimeRow(i);
    }
}

QWidget *CustomFieldsDialog::storeControls(SettingsValues &values) const
{
    const std::optional<qint64> postal = m_postalLineEdit->currency();
    const std::optional<qint64> express = m_expressLineEdit->currency();
    const std::optional<qint64> ems = m_emsLineEdit->currency();
    // Invalid costs stop the store before anything is written, so values stay untouched.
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
    // Index 0 stores no location, clearing both province and city.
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
    // nullptr tells the caller that everything was stored.
    return nullptr;
}

} // namespace rs
