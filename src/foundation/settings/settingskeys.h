#pragma once

#include "foundation/settings/settingsgroup.h"
#include "foundation/settings/settingslists.h"
#include "foundation/settings/settingsvalues.h"

#include <QDate>
#include <QList>
#include <QTime>

#include <variant>
#include <vector>

namespace rs::settingskeys {

// The table of every key of settings.ini: its group, section, spelling, the field of SettingsValues that holds
// it, and how it is read and written. The defaults are those of SettingsValues::defaults().

using IntRef = int &(*)(SettingsValues &);
using BoolRef = bool &(*)(SettingsValues &);
using CurrencyRef = qint64 &(*)(SettingsValues &);
using StringRef = QString &(*)(SettingsValues &);
using DateRef = QDate &(*)(SettingsValues &);
using TimeRef = QTime &(*)(SettingsValues &);
using FieldRef = std::variant<IntRef, BoolRef, CurrencyRef, StringRef, DateRef, TimeRef>;

enum Flag : unsigned {
    NoFlags = 0,
    Secret = 1,    // kept in the secret store, never in settings.ini (a string)
    NoWrite = 2,   // read, never written
    WholeOnly = 4, // read and written only as part of the whole file
};

struct KeyDefinition
{
    SettingsGroup group;
    const char *section;
    const char *key; // spelled as written
    FieldRef field;
    unsigned flags = NoFlags;
    int (*normalize)(int) = nullptr; // for integers: maps a stored value to the value the program uses
};

const std::vector<KeyDefinition> &keyTable();

// The keys of one group (or of UpdateInfo, Sites, LastCat), in table order.
std::vector<const KeyDefinition *> groupKeys(SettingsGroup group);

// The list files that a group loads and saves.
std::vector<SettingsList> groupLists(SettingsGroup group);

// The numbered groups in the order of the whole-file read and write.
const QList<SettingsGroup> &wholeFileOrder();

bool isGroup(SettingsGroup group);

} // namespace rs::settingskeys
