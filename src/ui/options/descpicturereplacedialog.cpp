/*
 * Edits the ReplaceOption settings, which choose what the picture links in a product description
 * become. A local path is stored as replaceType 0 and a web folder address as replaceType 1. The
 * address is normalised by folderAddress to end in "/" at three points: when the field loses
 * focus, in the preview, and when it is stored. updateControls runs on each radio toggle and each
 * text change. It enables the address field only for the web choice and rebuilds the read-only
 * example link.
 */
#include "ui/options/descpicturereplacedialog.h"

#include "foundation/settings/settingsstore.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The web folder address always ends with "/", so that file names can follow it.
QString folderAddress(const QString &text)
{
    // Example: "  abc/pics " becomes "abc/pics/". An empty or whitespace-only text stays empty
    // rather than turning into a lone "/".
    const QString address = text.trimmed();
    return address.isEmpty() || address.endsWith(u'/') ? address : address + u'/';
}

} // namespace

DescPictureReplaceDialog::DescPictureReplaceDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::ReplaceOption, u"替换产品描述图片链接选项"_s,
                   u"help/DownDescImage.asp#Replace"_s, parent),
      m_localRadioButton(new QRadioButton(u"本地地址"_s)), m_webRadioButton(new QRadioButton(u"指定域名空间"_s)),
      m_addressLineEdit(new QLineEdit), m_previewLineEdit(new QLineEdit)
{
    setObjectName(u"descPictureReplaceDialog"_s);
    m_localRadioButton->setObjectName(u"localRadioButton"_s);
    m_webRadioButton->setObjectName(u"webRadioButton"_s);
    m_addressLineEdit->setObjectName(u"addressLineEdit"_s);
    m_previewLineEdit->setObjectName(u"previewLineEdit"_s);
    m_previewLineEdit->setReadOnly(true);
    setMinimumWidth(560);

    // The group makes the two radio buttons exclusive. Their ids 0 and 1 equal the replaceType
    // values, but the code below reads the buttons directly.
    auto *group = new QButtonGroup(this);
    group->addButton(m_localRadioButton, 0);
    group->addButton(m_webRadioButton, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"产品描述中的图片链接替换为："_s), 0, 0, 1, 2);
    grid->addWidget(m_localRadioButton, 1, 0, 1, 2);
    grid->addWidget(m_webRadioButton, 2, 0);
    grid->addWidget(m_addressLineEdit, 2, 1);
    grid->addWidget(new QLabel(u"替换后的链接示例："_s), 3, 0);
    grid->addWidget(m_previewLineEdit, 3, 1);
    grid->setColumnStretch(1, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();

    // The dialog filters the line edit's events so it can rewrite the address on FocusOut.
    m_addressLineEdit->installEventFilter(this);
    // Checking one radio button unchecks the other, so this single toggled connection covers a
    // switch in either direction.
    connect(m_webRadioButton, &QRadioButton::toggled, this, &DescPictureReplaceDialog::updateControls);
    connect(m_addressLineEdit, &QLineEdit::textChanged, this, &DescPictureReplaceDialog::updateControls);
    // This only gives a starting state; loadControls later picks the stored choice.
    m_localRadioButton->setChecked(true);
    updateControls();
}

bool DescPictureReplaceDialog::eventFilter(QObject *watched, QEvent *event)
{
    // setText raises textChanged, which refreshes the preview. The event is then passed on
    // unchanged, so the line edit still handles the focus loss.
    if (watched == m_addressLineEdit && event->type() == QEvent::FocusOut)
        m_addressLineEdit->setText(folderAddress(m_addressLineEdit->text()));
    return OptionDialog::eventFilter(watched, event);
}

void DescPictureReplaceDialog::updateControls()
{
    const bool web = m_webRadioButton->isChecked();
    m_addressLineEdit->setEnabled(web);
    // Example: the address "pics" shows "pics/<文件夹>/图片名.jpg". The slash already appears before the
    // field is left.
    m_previewLineEdit->setText(web ? folderAddress(m_addressLineEdit->text()) + u"<文件夹>/图片名.jpg"_s
                                   : u"<产品描述图片保存路径>/<文件夹>/图片名.jpg"_s);
}

void DescPictureReplaceDialog::loadControls(const SettingsValues &values)
{
    (values.replaceOption.replaceType == 1 ? m_webRadioButton : m_localRadioButton)->setChecked(true);
    m_addressLineEdit->setText(values.replaceOption.replaceAddr);
    updateControls();
}

QWidget *DescPictureReplaceDialog::storeControls(SettingsValues &values) const
{
    values.replaceOption.replaceType = m_webRadioButton->isChecked() ? 1 : 0;
    // The address is normalised again here because the dialog can be accepted while focus is still
    // in the field, with no FocusOut yet.
    values.replaceOption.replaceAddr = folderAddress(m_addressLineEdit->text());
    return nullptr;
}

} // namespace rs
