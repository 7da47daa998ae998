/*
 * An OptionDialog on the address-list settings group holding one list editor, which also emits
 * historySaved each time a save finishes.
 */
#include "ui/listing/addressmanagerdialog.h"

#include "ui/options/filterframe.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

AddressManagerDialog::AddressManagerDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::AddressList, u"阿里巴巴地址列表管理"_s, QString(), parent)
{
    resize(560, 420);
    contentLayout()->addWidget(addListEditor([] { return SettingsList::AddressList; }), 1);
}

void AddressManagerDialog::saveFinished(bool written)
{
    // Emitted before the base handling, whether or not anything was written.
    Q_EMIT historySaved();
    OptionDialog::saveFinished(written);
}

} // namespace rs
