/*
 * Edits the sale-option group with two combos: how sale pictures are downloaded and how the
 * merchant code is handled. Two buttons do not open anything themselves; they emit signals for the
 * owner to open the picture download and picture naming options. Those buttons are enabled only
 * while the picture combo is on its first item, where pictures are downloaded.
 */
#include "ui/options/saleoptionsdialog.h"

#include "foundation/settings/settingsstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

SaleOptionsDialog::SaleOptionsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::SaleOption, u"下载销售属性选项"_s, u"help/Help.asp#SaleOption"_s,
                   parent),
      m_saleImageModeComboBox(choiceComboBox(u"saleImageModeComboBox"_s, {u"全部下载"_s, u"空白不下载"_s})),
      m_saleOuterIdComboBox(choiceComboBox(u"saleOuterIdComboBox"_s, {u"全部下载"_s, u"空白不下载"_s})),
      m_downloadOptionsButton(new QPushButton(u"&O下载选项"_s)), m_namingButton(new QPushButton(u"&U图片命名"_s))
{
    setObjectName(u"saleOptionsDialog"_s);
    m_downloadOptionsButton->setObjectName(u"downloadOptionsButton"_s);
    m_namingButton->setObjectName(u"namingButton"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"销售属性图片："_s), 0, 0);
    grid->addWidget(m_saleImageModeComboBox, 0, 1);
    grid->addWidget(m_downloadOptionsButton, 0, 2);
    grid->addWidget(m_namingButton, 0, 3);
    grid->addWidget(new QLabel(u"商家编码："_s), 1, 0);
    grid->addWidget(m_saleOuterIdComboBox, 1, 1);
    grid->setColumnStretch(4, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();

    connect(m_saleImageModeComboBox, &QComboBox::currentIndexChanged, this, &SaleOptionsDialog::updateEnabled);
    // These are forwarded as signals; whoever holds the dialog decides which window to open.
    connect(m_downloadOptionsButton, &QPushButton::clicked, this, &SaleOptionsDialog::pictureDownloadRequested);
    connect(m_namingButton, &QPushButton::clicked, this, &SaleOptionsDialog::pictureNamingRequested);
    updateEnabled();
}

void SaleOptionsDialog::updateEnabled()
{
    // Index 0 downloads every picture. On the other item, the picture options do not apply, so
    // their buttons are disabled.
    const bool pictures = m_saleImageModeComboBox->currentIndex() == 0;
    m_downloadOptionsButton->setEnabled(pictures);
    m_namingButton->setEnabled(pictures);
}

void SaleOptionsDialog::loadControls(const SettingsValues &values)
{
    // Every stored value but 0 means no sale pictures.
    m_saleImageModeComboBox->setCurrentIndex(values.saleOption.saleImageMode == 0 ? 0 : 1);
    setComboValue(m_saleOuterIdComboBox, values.saleOption.saleOuterId);
    updateEnabled();
}

QWidget *SaleOptionsDialog::storeControls(SettingsValues &values) const
{
    // Both choices are stored through comboValue, which is also given the value already in the
    // store.
    values.saleOption.saleImageMode = comboValue(m_saleImageModeComboBox, values.saleOption.saleImageMode);
    values.saleOption.saleOuterId = comboValue(m_saleOuterIdComboBox, values.saleOption.saleOuterId);
    return nullptr;
}

} // namespace rs
