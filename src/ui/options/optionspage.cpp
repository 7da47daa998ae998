/*
 * The "选项" page edits the updateInfo part of the whole settings file: download runs, product
 * attributes, pictures, the message log and the task run after downloading. Builder functions fill
 * the member controls and return group boxes; each option-dialog button is stored by kind in
 * m_optionButtons and only emits optionDialogRequested, leaving the opening to whoever receives
 * it. updateDependents enables or hides controls from the state of others and runs at
 * construction, after a load and from controlEdited. loadControls maps stored values into the
 * controls, bringing out-of-range ones into range, storeControls copies them back, and restore
 * resets the file after a question.
 */
#include "ui/options/optionspage.h"

#include "foundation/settings/settingsstore.h"
#include "shell/messages.h"
#include "ui/main/windowprompter.h"
#include "ui/options/numberlineedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Builds a widget with the given constructor arguments and gives it an object name.
template <typename Widget, typename... Args> Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

QComboBox *namedCombo(const QString &name, const QStringList &items)
{
    auto *box = named<QComboBox>(name);
    box->addItems(items);
    return box;
}

// Widgets packed to the left, with a stretch taking the rest of the row.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

} // namespace

OptionsPage::OptionsPage(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : QWidget(parent), SettingsForm(settings, prompter, SettingsGroup::WholeFile)
{
    m_saveButton = named<QPushButton>(u"saveButton"_s, u"&S保 存"_s);
    m_restoreButton = named<QPushButton>(u"restoreButton"_s, u"&R还 原"_s);
    m_proxyButton = named<QPushButton>(u"proxyButton"_s, u"&W代理设置"_s);
    m_otherOptionsButton = named<QPushButton>(u"otherOptionsButton"_s, u"&H其它设置"_s);

    auto *noteLabel = new QLabel(u"注意：以下选项更改之后，请点击保存才有效！"_s);
    noteLabel->setStyleSheet(u"color: red;"_s);
    auto *hintLabel = new QLabel(u"温馨提示：如需要修改选项，请在开始下载之前，先到这里设置相关选项！"_s);

    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    // The run group spans rows 0 and 1 of the left column, the product and image groups stack on
    // the right, the message and description groups share row 2, and the finish group spans both
    // columns.
    grid->addWidget(buildRunGroup(), 0, 0, 2, 1);
    grid->addWidget(buildProductGroup(), 0, 1);
    grid->addWidget(buildImageGroup(), 1, 1);
    grid->addWidget(buildMessageGroup(), 2, 0);
    grid->addWidget(buildDescriptionGroup(), 2, 1);
    grid->addWidget(buildFinishGroup(), 3, 0, 1, 2);
    // The empty row 4 takes the extra height, keeping the groups at the top.
    grid->setRowStretch(4, 1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    // The content resizes with the scroll area, and scroll bars appear only when the area is
    // smaller than the content needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto *buttonLayout = new QHBoxLayout;
    for (QPushButton *button : {m_saveButton, m_restoreButton, m_proxyButton, m_otherOptionsButton})
        buttonLayout->addWidget(button);
    buttonLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hintLabel);
    layout->addWidget(noteLabel);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttonLayout);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_restoreButton, &QPushButton::clicked, this, &OptionsPage::restore);
    connect(m_proxyButton, &QPushButton::clicked, this, &OptionsPage::proxyRequested);
    connect(m_otherOptionsButton, &QPushButton::clicked, this, &OptionsPage::otherOptionsRequested);
    // These connections need the line edits and check boxes that the build functions created
    // above, so they must come after them.
    connect(m_startPageLineEdit, &QLineEdit::textChanged, this, [this] { correctPageRange(true); });
    connect(m_endPageLineEdit, &QLineEdit::textChanged, this, [this] { correctPageRange(false); });
    // Ticking or unticking the description pictures does the same to the link replacement.
    connect(m_downloadImageCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { m_replaceImageCheckBox->setChecked(on); });
    trackChanges(this);
    // Sets the enabled and visible states for the unloaded controls before any load.
    updateDependents();
}

QWidget *OptionsPage::buildRunGroup()
{
    // Each field takes (default, maximum): the start page defaults to 1 and the end page to
    // 100000, both capped at 100000.
    m_startPageLineEdit = new NumberLineEdit(1, 100000);
    m_endPageLineEdit = new NumberLineEdit(100000, 100000);
    m_pageNumLineEdit = new NumberLineEdit(40, 99999999);
    // Thread counts default to 5 and are capped at 20.
    m_listThreadLineEdit = new NumberLineEdit(5, 20);
    m_productThreadLineEdit = new NumberLineEdit(5, 20);
    m_listErrorLineEdit = new NumberLineEdit(5, 999);
    m_babyErrorLineEdit = new NumberLineEdit(5, 999);
    m_pageTimeoutLineEdit = new NumberLineEdit(60, 10000);
    m_imageTimeoutLineEdit = new NumberLineEdit(120, 10000);
    m_startPageLineEdit->setObjectName(u"startPageLineEdit"_s);
    m_endPageLineEdit->setObjectName(u"endPageLineEdit"_s);
    m_pageNumLineEdit->setObjectName(u"pageNumLineEdit"_s);
    m_listThreadLineEdit->setObjectName(u"listThreadLineEdit"_s);
    m_productThreadLineEdit->setObjectName(u"productThreadLineEdit"_s);
    m_listErrorLineEdit->setObjectName(u"listErrorLineEdit"_s);
    m_babyErrorLineEdit->setObjectName(u"babyErrorLineEdit"_s);
    m_pageTimeoutLineEdit->setObjectName(u"pageTimeoutLineEdit"_s);
    m_imageTimeoutLineEdit->setObjectName(u"imageTimeoutLineEdit"_s);
    m_realTimeDisplayCheckBox = named<QCheckBox>(u"realTimeDisplayCheckBox"_s, u"下载列表时实时显示产品列表"_s);
    m_autoDetectMulCheckBox = named<QCheckBox>(u"autoDetectMulCheckBox"_s, u"下载列表 完毕自动检测重复产品"_s);
    m_onlyNewCheckBox = named<QCheckBox>(u"onlyNewCheckBox"_s, u"只采集新产品（跳过以前已导出的产品）"_s);

    auto *group = new QGroupBox(u"下载设置"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({new QLabel(u"下载产品列表从第"_s), m_startPageLineEdit, new QLabel(u"页到第"_s),
                           m_endPageLineEdit, new QLabel(u"页"_s)}));
    layout->addLayout(row({new QLabel(u"搜索列表单页显示数据量"_s), m_pageNumLineEdit}));
    layout->addLayout(row({new QLabel(u"下载列表 线程数为"_s), m_listThreadLineEdit, new QLabel(u"(1-20)"_s)}));
    layout->addLayout(row({new QLabel(u"下载产品 线程数为"_s), m_productThreadLineEdit, new QLabel(u"(1-20)"_s)}));
    layout->addLayout(row({new QLabel(u"列表页面读取失败重试"_s), m_listErrorLineEdit, new QLabel(u"次"_s)}));
    layout->addLayout(row({new QLabel(u"产品页面读取失败重试"_s), m_babyErrorLineEdit, new QLabel(u"次"_s)}));
    layout->addLayout(row({new QLabel(u"读取页面超时时间"_s), m_pageTimeoutLineEdit, new QLabel(u"秒"_s)}));
    layout->addLayout(row({new QLabel(u"下载图片超时时间"_s), m_imageTimeoutLineEdit, new QLabel(u"秒"_s)}));
    layout->addWidget(m_realTimeDisplayCheckBox);
    layout->addWidget(m_autoDetectMulCheckBox);
    layout->addWidget(m_onlyNewCheckBox);
    layout->addStretch();
    return group;
}

QWidget *OptionsPage::buildProductGroup()
{
    m_propsCheckBox = named<QCheckBox>(u"propsCheckBox"_s, u"下载产品属性（该项会影响下载速度）"_s);
    m_autoKeyProCheckBox = named<QCheckBox>(u"autoKeyProCheckBox"_s, u"自动将空缺的关键属性补充完整"_s);
    m_salePropsCheckBox = named<QCheckBox>(u"salePropsCheckBox"_s, u"下载销售属性"_s);
    m_retailPriceRadioButton = named<QRadioButton>(u"retailPriceRadioButton"_s, u"以建议零售价为基准"_s);
    m_tradePriceRadioButton = named<QRadioButton>(u"tradePriceRadioButton"_s, u"以批发价为基准"_s);
    // Owned by the page, the button group makes the two price-base radio buttons exclusive.
    auto *priceGroup = new QButtonGroup(this);
    priceGroup->addButton(m_retailPriceRadioButton);
    priceGroup->addButton(m_tradePriceRadioButton);
    m_baseNumberLineEdit = new NumberLineEdit(999, 999999);
    m_baseNumberLineEdit->setObjectName(u"baseNumberLineEdit"_s);

    QPushButton *price = addOptionButton(OptionDialogKind::PriceRule, u"priceButton"_s, u"&G修改价格"_s);
    QPushButton *quantity = addOptionButton(OptionDialogKind::QuantityRule, u"quantityButton"_s, u"&K修改数量"_s);
    // Registered like the other option buttons but hidden from the start.
    quantity->setHidden(true);
    QPushButton *customFields =
        addOptionButton(OptionDialogKind::CustomFields, u"customFieldsButton"_s, u"&Z自定义字段"_s);
    QPushButton *salePrice = addOptionButton(OptionDialogKind::SalePriceRule, u"salePriceButton"_s, u"&P修改价格"_s);
    QPushButton *saleQuantity =
        addOptionButton(OptionDialogKind::SaleQuantityRule, u"saleQuantityButton"_s, u"&N修改数量"_s);
    QPushButton *saleOptions = addOptionButton(OptionDialogKind::SaleOptions, u"saleOptionsButton"_s, u"&X选项"_s);

    auto *group = new QGroupBox(u"设置产品类目属性相关"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_propsCheckBox);
    layout->addWidget(m_autoKeyProCheckBox);
    layout->addLayout(row({m_salePropsCheckBox, salePrice, saleQuantity, saleOptions}));
    layout->addLayout(row({new QLabel(u"价格基准："_s), m_retailPriceRadioButton, m_tradePriceRadioButton}));
    layout->addLayout(row({new QLabel(u"宝贝数量："_s), m_baseNumberLineEdit, price, quantity, customFields}));
    auto *mapping = new QPushButton(u"类目属性对应管理"_s);
    mapping->setObjectName(u"mappingManagementButton"_s);
    connect(mapping, &QPushButton::clicked, this, &OptionsPage::mappingManagementRequested);
    layout->addLayout(row({mapping}));
    auto *aliCategories = named<QPushButton>(u"aliCategoryUpdateButton"_s, u"更新阿里巴巴类目..."_s);
    auto *tbCategories = named<QPushButton>(u"tbCategoryUpdateButton"_s, u"更新淘宝类目..."_s);
    // One signal for both category updates, told apart by the site.
    connect(aliCategories, &QPushButton::clicked, this, [this] { Q_EMIT categoryUpdateRequested(Site::Alibaba); });
    connect(tbCategories, &QPushButton::clicked, this, [this] { Q_EMIT categoryUpdateRequested(Site::Taobao); });
    layout->addLayout(row({new QLabel(u"类目："_s), aliCategories, tbCategories}));
    return group;
}

QWidget *OptionsPage::buildImageGroup()
{
    // The item order is the stored value: updateDependents and loadControls treat index 2,
    // "空白不下载", as downloading no main pictures.
    m_imageModeComboBox =
        namedCombo(u"imageModeComboBox"_s, {u"全部下载(最多5张)"_s, u"只下载第一张图片"_s, u"空白不下载"_s});
    // Index 1 is stored as imageDirName 1, anything else shows index 0.
    m_imageDirNameComboBox = namedCombo(u"imageDirNameComboBox"_s, {u"与CSV文件同名"_s, u"images"_s});
    m_downloadImageCheckBox = named<QCheckBox>(u"downloadImageCheckBox"_s, u"下载描述图片"_s);
    m_replaceImageCheckBox = named<QCheckBox>(u"replaceImageCheckBox"_s, u"替换图片链接(HTML源代码)"_s);

    m_descPictureFailLabel = named<QLabel>(u"descPictureFailLabel"_s, u"无法下载的图片"_s);
    QPushButton *mainDownload =
        addOptionButton(OptionDialogKind::MainPictureDownload, u"mainPictureDownloadButton"_s, u"&V下载选项"_s);
    QPushButton *mainNaming =
        addOptionButton(OptionDialogKind::MainPictureNaming, u"mainPictureNamingButton"_s, u"&O图片命名"_s);
    QPushButton *range =
        addOptionButton(OptionDialogKind::DescPictureRange, u"descPictureRangeButton"_s, u"&F下载范围"_s);
    QPushButton *savePath =
        addOptionButton(OptionDialogKind::DescPictureSavePath, u"descPictureSavePathButton"_s, u"&M保存路径"_s);
    QPushButton *naming =
        addOptionButton(OptionDialogKind::DescPictureNaming, u"descPictureNamingButton"_s, u"&U图片命名"_s);
    QPushButton *other =
        addOptionButton(OptionDialogKind::DescPictureOther, u"descPictureOtherButton"_s, u"&J其它选项"_s);
    QPushButton *fail = addOptionButton(OptionDialogKind::DescPictureFail, u"descPictureFailButton"_s, u"&L失败选项"_s);
    QPushButton *replace =
        addOptionButton(OptionDialogKind::DescPictureReplace, u"descPictureReplaceButton"_s, u"&0替换选项"_s);

    auto *group = new QGroupBox(u"图片设置"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({new QLabel(u"产品标题图片："_s), m_imageModeComboBox, mainDownload, mainNaming}));
    layout->addLayout(row({new QLabel(u"图片文件夹："_s), m_imageDirNameComboBox}));
    layout->addLayout(row({m_downloadImageCheckBox, range, savePath, naming, other}));
    layout->addLayout(row({m_replaceImageCheckBox, replace}));
    layout->addLayout(row({m_descPictureFailLabel, fail}));
    return group;
}

QWidget *OptionsPage::buildDescriptionGroup()
{
    QPushButton *batchEdit =
        addOptionButton(OptionDialogKind::DescBatchEdit, u"descBatchEditButton"_s, u"&E批量编辑"_s);
    QPushButton *deletePictures =
        addOptionButton(OptionDialogKind::DescDeletePictures, u"descDeletePicturesButton"_s, u"&C删除图片"_s);
    QPushButton *other = addOptionButton(OptionDialogKind::DescOther, u"descOtherButton"_s, u"&B其它选项"_s);

    auto *group = new QGroupBox(u"宝贝描述设置"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({batchEdit, deletePictures, other}));
    return group;
}

// The kind is the key under which updateDependents finds the button; a click only emits
// optionDialogRequested with that kind.
QPushButton *OptionsPage::addOptionButton(OptionDialogKind kind, const QString &name, const QString &caption)
{
    auto *button = named<QPushButton>(name, caption);
    m_optionButtons.insert(kind, button);
    connect(button, &QPushButton::clicked, this, [this, kind] { Q_EMIT optionDialogRequested(kind); });
    return button;
}

QWidget *OptionsPage::buildMessageGroup()
{
    // Index 1, "仅保留", shows the record count and its label and check box.
    m_downMessageComboBox = namedCombo(u"downMessageComboBox"_s, {u"全部保留"_s, u"仅保留"_s});
    m_messClearLineEdit = new NumberLineEdit(40, 10000);
    m_messClearLineEdit->setObjectName(u"messClearLineEdit"_s);
    m_messClearLabel = named<QLabel>(u"messClearLabel"_s, u"条记录，其它都删除"_s);
    m_messAllCheckBox = named<QCheckBox>(u"messAllCheckBox"_s, u"包含所有线程信息"_s);

    auto *group = new QGroupBox(u"下载信息"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({m_downMessageComboBox, m_messClearLineEdit, m_messClearLabel, m_messAllCheckBox}));
    return group;
}

QWidget *OptionsPage::buildFinishGroup()
{
    // Index 0, "未选择", means no task; the stored finishTask is the index.
    m_taskComboBox = namedCombo(u"taskComboBox"_s, {u"未选择"_s, u"关闭计算机"_s, u"重启计算机"_s, u"注销用户名"_s,
                                                    u"锁定计算机"_s, u"计算机待机"_s, u"计算机休眠"_s});
    m_lapseCheckBox = named<QCheckBox>(u"lapseCheckBox"_s, u"执行任务前"_s);
    m_lapseTimeLineEdit = new NumberLineEdit(10, 10000);
    m_lapseTimeLineEdit->setObjectName(u"lapseTimeLineEdit"_s);
    m_lapseTimeLabel = named<QLabel>(u"lapseTimeLabel"_s, u"秒进行倒计时提示"_s);
    auto *warningLabel = new QLabel(u"时间为0将不给出提示，立即执行，请小心使用！"_s);
    warningLabel->setStyleSheet(u"color: red;"_s);

    auto *group = new QGroupBox(u"设置下载产品完成执行任务"_s);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(row({new QLabel(u"请选择执行任务"_s), m_taskComboBox}));
    layout->addLayout(row({m_lapseCheckBox, m_lapseTimeLineEdit, m_lapseTimeLabel}));
    layout->addWidget(warningLabel);
    return group;
}

void OptionsPage::controlEdited()
{
    updateDependents();
}

void OptionsPage::updateDependents()
{
    // The delay tick box, field and label apply only when a task is chosen.
    const bool task = m_taskComboBox->currentIndex() > 0;
    m_lapseCheckBox->setEnabled(task);
    m_lapseTimeLineEdit->setEnabled(task);
    m_lapseTimeLabel->setEnabled(task);
    m_autoKeyProCheckBox->setEnabled(m_propsCheckBox->isChecked());
    const bool sale = m_salePropsCheckBox->isChecked();
    for (const OptionDialogKind kind :
         {OptionDialogKind::SalePriceRule, OptionDialogKind::SaleQuantityRule, OptionDialogKind::SaleOptions})
        m_optionButtons.value(kind)->setEnabled(sale);
    // Index 2 is "空白不下载", so the folder choice and both main-picture buttons are disabled when no
    // main pictures are taken.
    const bool mainPictures = m_imageModeComboBox->currentIndex() != 2;
    m_imageDirNameComboBox->setEnabled(mainPictures);
    m_optionButtons.value(OptionDialogKind::MainPictureDownload)->setEnabled(mainPictures);
    m_optionButtons.value(OptionDialogKind::MainPictureNaming)->setEnabled(mainPictures);
    const bool descPictures = m_downloadImageCheckBox->isChecked();
    for (const OptionDialogKind kind :
         {OptionDialogKind::DescPictureRange, OptionDialogKind::DescPictureOther, OptionDialogKind::DescPictureSavePath,
          OptionDialogKind::DescPictureNaming, OptionDialogKind::DescPictureFail})
        m_optionButtons.value(kind)->setEnabled(descPictures);
    m_replaceImageCheckBox->setEnabled(descPictures);
    m_descPictureFailLabel->setEnabled(descPictures);
    // The replacement options need both the description pictures and the replacement ticked.
    m_optionButtons.value(OptionDialogKind::DescPictureReplace)
        ->setEnabled(descPictures && m_replaceImageCheckBox->isChecked());
    const bool keepSome = m_downMessageComboBox->currentIndex() == 1;
    // These are hidden rather than disabled when all messages are kept.
    m_messClearLineEdit->setVisible(keepSome);
    m_messClearLabel->setVisible(keepSome);
    m_messAllCheckBox->setVisible(keepSome);
}

// Keeps start ≤ end by moving the field that was not edited last toward the other is not what
// happens: the edited field is pulled back instead. With start 1, end 150, typing start 200 sets
// start to 150; with start 10, typing end 5 sets end to 10. setValue fires textChanged again, and
// that second call returns at once because the pair is now in order.
void OptionsPage::correctPageRange(bool startEdited)
{
    const int start = m_startPageLineEdit->value();
    const int end = m_endPageLineEdit->value();
    if (end >= start)
        return;
    if (startEdited)
        m_startPageLineEdit->setValue(end);
    else
        m_endPageLineEdit->setValue(start);
}

void OptionsPage::loadControls(const SettingsValues &values)
{
    const UpdateInfo &u = values.updateInfo;
    // Out-of-range stored tasks are clamped: 9 with seven items shows index 6, -3 shows index 0.
    m_taskComboBox->setCurrentIndex(std::clamp(u.finishTask, 0, m_taskComboBox->count() - 1));
    m_lapseCheckBox->setChecked(u.lapseTips);
    m_lapseTimeLineEdit->setValue(u.lapseTime);
    // The end first, so that the range check does not see a half-loaded pair.
    m_endPageLineEdit->setValue(u.endPage);
    m_startPageLineEdit->setValue(u.startPage);
    // The end is set again because its first setting could have been raised: old start 500, stored
    // 100–200 sets end 200 raised to 500, then start 100, then end 200.
    m_endPageLineEdit->setValue(u.endPage);
    m_pageNumLineEdit->setValue(u.pageNum);
    m_listThreadLineEdit->setValue(u.dbListThreadNum);
    m_productThreadLineEdit->setValue(u.dbThreadNum);
    m_listErrorLineEdit->setValue(u.listError);
    m_babyErrorLineEdit->setValue(u.babyError);
    m_pageTimeoutLineEdit->setValue(u.pageTimeout);
    m_imageTimeoutLineEdit->setValue(u.imageTimeout);
    m_messClearLineEdit->setValue(u.clearMessForNum);
    // Any stored value other than 1 shows "全部保留".
    m_downMessageComboBox->setCurrentIndex(u.downMessage == 1 ? 1 : 0);
    m_messAllCheckBox->setChecked(u.messAll);
    m_salePropsCheckBox->setChecked(u.isSalePros);
    m_propsCheckBox->setChecked(u.isProperty);
    m_autoKeyProCheckBox->setChecked(u.autoKeyPro);
    (u.basePrice ? m_retailPriceRadioButton : m_tradePriceRadioButton)->setChecked(true);
    m_baseNumberLineEdit->setValue(u.baseNumber);
    // Stored modes other than 0 and 1 show index 2, no main pictures.
    m_imageModeComboBox->setCurrentIndex(u.downLoadImageMode == 0 || u.downLoadImageMode == 1 ? u.downLoadImageMode
                                                                                              : 2);
    m_imageDirNameComboBox->setCurrentIndex(u.imageDirName == 1 ? 1 : 0);
    // Ticking "下载描述图片" ticks the replacement too; the stored value of the replacement comes after it.
    m_downloadImageCheckBox->setChecked(u.downLoadImage);
    m_replaceImageCheckBox->setChecked(u.replaceImage);
    m_realTimeDisplayCheckBox->setChecked(u.realTimeDisplay);
    m_autoDetectMulCheckBox->setChecked(u.autoDetectMul);
    m_onlyNewCheckBox->setChecked(u.onlyNewProducts);
    // Brings the enabled and visible states in line with the loaded values.
    updateDependents();
}

QWidget *OptionsPage::storeControls(SettingsValues &values) const
{
    UpdateInfo &u = values.updateInfo;
    u.finishTask = m_taskComboBox->currentIndex();
    u.lapseTips = m_lapseCheckBox->isChecked();
    u.lapseTime = m_lapseTimeLineEdit->value();
    u.startPage = m_startPageLineEdit->value();
    u.endPage = m_endPageLineEdit->value();
    u.pageNum = m_pageNumLineEdit->value();
    u.dbListThreadNum = m_listThreadLineEdit->value();
    u.dbThreadNum = m_productThreadLineEdit->value();
    u.listError = m_listErrorLineEdit->value();
    u.babyError = m_babyErrorLineEdit->value();
    u.pageTimeout = m_pageTimeoutLineEdit->value();
    u.imageTimeout = m_imageTimeoutLineEdit->value();
    u.clearMessForNum = m_messClearLineEdit->value();
    // The index is stored directly: 0 keeps all messages, 1 keeps only the given count.
    u.downMessage = m_downMessageComboBox->currentIndex();
    u.messAll = m_messAllCheckBox->isChecked();
    u.isSalePros = m_salePropsCheckBox->isChecked();
    u.isProperty = m_propsCheckBox->isChecked();
    u.autoKeyPro = m_autoKeyProCheckBox->isChecked();
    // Stored true only while the retail price base is ticked.
    u.basePrice = m_retailPriceRadioButton->isChecked();
    u.baseNumber = m_baseNumberLineEdit->value();
    u.downLoadImageMode = m_imageModeComboBox->currentIndex();
    u.imageDirName = m_imageDirNameComboBox->currentIndex();
    u.downLoadImage = m_downloadImageCheckBox->isChecked();
    u.replaceImage = m_replaceImageCheckBox->isChecked();
    u.realTimeDisplay = m_realTimeDisplayCheckBox->isChecked();
    u.autoDetectMul = m_autoDetectMulCheckBox->isChecked();
    u.onlyNewProducts = m_onlyNewCheckBox->isChecked();
    return nullptr;
}

QString OptionsPage::taskText() const
{
    return m_taskComboBox->currentText();
}

// Asks first and does nothing on no; otherwise BackupAndReset backs up and resets the settings
// file. On success the page reloads from the reset values, emits restored and shows the backup
// path; on failure it shows an error with the contact text.
void OptionsPage::restore()
{
    if (!prompter().question(u"是否需要将软件所有的选项还原到最初(默认)的设置？"_s))
        return;
    if (settings().BackupAndReset()) {
        // Loads from the store's values after the reset, not from the controls' previous state.
        load(*settings().values());
        Q_EMIT restored();
        prompter().information(
            u"还原成功，所有选项已经恢复到默认设置！原来的选项全部备份在：\r\n"_s +
            QDir::toNativeSeparators(settings().backupPath()) + u"\r\n\r\n"_s +
            u"如果您需要查看原来的设置，只要把settings_bak.ini改成settings.ini，然后重启软件即可！"_s);
    } else {
        prompter().error(u"还原失败，请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s +
                         Messages::contactBlock());
    }
    // Runs after success and failure alike, but not when the question is declined.
    clearChanged();
}

} // namespace rs
