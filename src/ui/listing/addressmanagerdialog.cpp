#include "ui/listing/addressmanagerdialog.h"

#include "foundation/settings/settingsstore.h"
#include "shell/messages.h"
#include "ui/main/windowprompter.h"
#include "ui/settings/filterframe.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {
constexpr int AddressHistoryGroup = 12;
}

AddressManagerDialog::AddressManagerDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(prompter), m_filterFrame(new FilterFrame(prompter))
{
    setWindowTitle(u"阿里巴巴地址列表管理"_s);
    resize(560, 420);
    auto *saveButton = new QPushButton(u"&S保  存"_s);
    saveButton->setObjectName(u"saveButton"_s);
    auto *quitButton = new QPushButton(u"&T退  出"_s);
    quitButton->setObjectName(u"quitButton"_s);
    connect(saveButton, &QPushButton::clicked, this, &AddressManagerDialog::save);
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    buttonLayout->addWidget(saveButton);
    buttonLayout->addWidget(quitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filterFrame, 1);
    layout->addLayout(buttonLayout);
}

bool AddressManagerDialog::load()
{
    if (!m_settings.ReadSettings(AddressHistoryGroup)) {
        m_prompter.error(Messages::settingsReadFailed());
        return false;
    }
    m_filterFrame->setLines(m_settings.list(SettingsList::AddressList));
    return true;
}

void AddressManagerDialog::save()
{
    m_settings.setList(SettingsList::AddressList, m_filterFrame->lines());
    Q_EMIT historySaved();
    if (m_settings.WriteSettings(AddressHistoryGroup))
        m_prompter.information(u"保存成功！"_s);
    else
        m_prompter.error(u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s +
                         Messages::contactBlock());
    accept();
}

} // namespace rs
