/*
 * One dialog class serves two purposes: choosing which description pictures to download and which
 * to delete. Purpose picks the settings group, title, help page, object name and the SettingsList
 * behind the keyword list editor. Through sections, it also picks which trio of SettingsValues
 * parts (range, types, properties) is read and written. The delete form adds a check box that
 * enables or disables the whole conditions panel. updateEnabled enables the keyword list only for
 * a keyword rule other than "全部图片".
 */
#include "ui/options/imagerangedialog.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/filterframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The members are references into one SettingsValues, so the struct is valid only while that
// object lives.
struct RangeSections
{
    ImageRange &range;
    ImageTypes &types;
    ImageProperties &properties;
};

// Any purpose other than Download selects the delete sections.
RangeSections sections(SettingsValues &values, ImageRangeDialog::Purpose purpose)
{
    if (purpose == ImageRangeDialog::Purpose::Download)
        return {values.downLoadImageRange, values.downLoadImageType, values.downLoadImageProperty};
    return {values.deleteImageRange, values.deleteImageType, values.deleteImageProperty};
}

// The order must match typeTexts and typeNames in the constructor: check box i maps to flag i, for
// example index 5 "无后缀" to types.none.
std::array<bool *, 6> typeFlags(ImageTypes &types)
{
    return {&types.jpg, &types.jpeg, &types.gif, &types.bmp, &types.png, &types.none};
}

} // namespace

ImageRangeDialog::ImageRangeDialog(SettingsStore &settings, WindowPrompter &prompter, Purpose purpose, QWidget *parent)
    : OptionDialog(
          settings, prompter, purpose == Purpose::Download ? SettingsGroup::DownLoadImage : SettingsGroup::DeleteImage,
          purpose == Purpose::Download ? u"自定义下载图片"_s : u"自定义删除图片"_s,
          purpose == Purpose::Download ? u"help/DownDescImage.asp#Range"_s : u"help/EditDesc.asp#DeleteImage"_s,
          parent),
      m_purpose(purpose), m_conditions(new QWidget),
      m_keyWordComboBox(choiceComboBox(u"keyWordComboBox"_s,
                                       {u"全部图片"_s, u"包含输入框关键词的图片"_s, u"不包含输入框关键词的图片"_s})),
      m_aliComboBox(choiceComboBox(
          u"aliComboBox"_s, {u"全部图片"_s, u"阿里和淘宝空间的图片"_s, u"阿里巴巴空间的图片"_s, u"淘宝空间的图片"_s})),
      m_linkComboBox(
          choiceComboBox(u"linkComboBox"_s, {u"全部图片"_s, u"带跳转链接的图片"_s, u"不带跳转链接的图片"_s})),
      m_srcCheckBox(namedCheckBox(u"srcCheckBox"_s, u"图片标签(img src)"_s)),
      m_backgroundCheckBox(namedCheckBox(u"backgroundCheckBox"_s, u"背景图片(background)"_s)),
      m_keywordLabel(wrappedNoteLabel(u"请在下面输入图片地址的关键词（一行一个关键词）"_s)),
      m_filterFrame(addListEditor([purpose] {
          // purpose is captured by value, so the lambda stays valid after the constructor returns.
          return purpose == Purpose::Download ? SettingsList::ImageFilterList : SettingsList::ImageDeleteList;
      }))
{
    setObjectName(purpose == Purpose::Download ? u"descPictureRangeDialog"_s : u"descDeletePicturesDialog"_s);
    m_filterFrame->setObjectName(u"filterFrame"_s);
    // Only the delete dialog has the on/off box; m_openCheckBox stays null for downloads, and
    // updateEnabled treats null as open.
    if (purpose == Purpose::Delete) {
        m_openCheckBox = namedCheckBox(u"openCheckBox"_s, u"开启删除图片功能"_s);
        contentLayout()->addWidget(m_openCheckBox);
        connect(m_openCheckBox, &QCheckBox::toggled, this, &ImageRangeDialog::updateEnabled);
    }

    const QString verb = purpose == Purpose::Download ? u"下载"_s : u"删除"_s;
    auto *choices = new QGridLayout;
    choices->addWidget(new QLabel(verb + u"关键词范围："_s), 0, 0);
    choices->addWidget(m_keyWordComboBox, 0, 1);
    choices->addWidget(new QLabel(verb + u"图片空间："_s), 1, 0);
    choices->addWidget(m_aliComboBox, 1, 1);
    choices->addWidget(new QLabel(verb + u"跳转链接："_s), 2, 0);
    choices->addWidget(m_linkComboBox, 2, 1);
    choices->setColumnStretch(2, 1);

    const QString typeTexts[6] = {u".jpg"_s, u".jpeg"_s, u".gif"_s, u".bmp"_s, u".png"_s, u"无后缀"_s};
    const QString typeNames[6] = {u"jpgCheckBox"_s, u"jpegCheckBox"_s, u"gifCheckBox"_s,
                                  u"bmpCheckBox"_s, u"pngCheckBox"_s,  u"noneCheckBox"_s};
    auto *typeBox = new QGroupBox(u"图片类型"_s);
    auto *typeLayout = new QHBoxLayout(typeBox);
    for (int i = 0; i < 6; ++i) {
        m_typeCheckBoxes[i] = namedCheckBox(typeNames[i], typeTexts[i]);
        typeLayout->addWidget(m_typeCheckBoxes[i]);
    }
    auto *propertyBox = new QGroupBox(u"查找位置"_s);
    auto *propertyLayout = new QHBoxLayout(propertyBox);
    propertyLayout->addWidget(m_srcCheckBox);
    propertyLayout->addWidget(m_backgroundCheckBox);

    auto *conditions = new QVBoxLayout(m_conditions);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->addLayout(choices);
    conditions->addWidget(typeBox);
    conditions->addWidget(propertyBox);
    conditions->addWidget(m_keywordLabel);
    conditions->addWidget(m_filterFrame, 1);
    // A stretch factor of 1 gives the conditions panel, and through it the keyword list, the extra
    // height of the dialog.
    contentLayout()->addWidget(m_conditions, 1);

    connect(m_keyWordComboBox, &QComboBox::currentIndexChanged, this, &ImageRangeDialog::updateEnabled);
    updateEnabled();
}

void ImageRangeDialog::updateEnabled()
{
    // Example: in the delete dialog with the box unticked, every condition is disabled. In the
    // download dialog they are always enabled.
    m_conditions->setEnabled(!m_openCheckBox || m_openCheckBox->isChecked());
    // Index 0 ("全部图片") or -1 disables the keyword list; indices 1 and 2 enable it.
    const bool keywords = m_keyWordComboBox->currentIndex() > 0;
    m_keywordLabel->setEnabled(keywords);
    m_filterFrame->setEnabled(keywords);
}

void ImageRangeDialog::loadControls(const SettingsValues &values)
{
    // sections needs a non-const SettingsValues, so loading works on a copy and the copy is only
    // read.
    SettingsValues shown = values;
    const RangeSections s = sections(shown, m_purpose);
    if (m_openCheckBox)
        m_openCheckBox->setChecked(s.range.open);
    setComboValue(m_keyWordComboBox, s.range.keyWord);
    setComboValue(m_aliComboBox, s.range.ali);
    setComboValue(m_linkComboBox, s.range.link);
    const auto flags = typeFlags(s.types);
    for (int i = 0; i < 6; ++i)
        m_typeCheckBoxes[i]->setChecked(*flags[i]);
    m_srcCheckBox->setChecked(s.properties.src);
    m_backgroundCheckBox->setChecked(s.properties.background);
    updateEnabled();
}

QWidget *ImageRangeDialog::storeControls(SettingsValues &values) const
{
    const RangeSections s = sections(values, m_purpose);
    // Only the delete dialog writes range.open; the download range keeps its stored value.
    if (m_openCheckBox)
        s.range.open = m_openCheckBox->isChecked();
    s.range.keyWord = comboValue(m_keyWordComboBox, s.range.keyWord);
    s.range.ali = comboValue(m_aliComboBox, s.range.ali);
    s.range.link = comboValue(m_linkComboBox, s.range.link);
    const auto flags = typeFlags(s.types);
    for (int i = 0; i < 6; ++i)
        *flags[i] = m_typeCheckBoxes[i]->isChecked();
    // Both search locations are stored independently, so both may be on or both off.
    s.properties.src = m_srcCheckBox->isChecked();
    s.properties.background = m_backgroundCheckBox->isChecked();
    return nullptr;
}

} // namespace rs
