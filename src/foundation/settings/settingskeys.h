#pragma once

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
    int group;
    const char *section;
    const char *key; // spelled as written
    FieldRef field;
    unsigned flags = NoFlags;
    int (*normalize)(int) = nullptr; // for integers: maps a stored value to the value the program uses
};

// Sections outside the numbered groups.
inline constexpr int UpdateInfoGroup = 100; // read and written after all groups of the whole file
inline constexpr int SitesGroup = 101;      // read after UPDATEINFO by the whole-file read; never written
inline constexpr int LastCatGroup = 102;    // LASTCATALI, its own read and write

const std::vector<KeyDefinition> &keyTable();

// The keys of one group (or of UpdateInfoGroup, SitesGroup, LastCatGroup), in table order.
std::vector<const KeyDefinition *> groupKeys(int group);

// The list files that a group loads and saves.
std::vector<SettingsList> groupLists(int group);

// The numbered groups in the order of the whole-file read and write.
const QList<int> &wholeFileOrder();

bool isGroup(int group);

} // namespace rs::settingskeys
