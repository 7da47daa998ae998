#pragma once

#include "mapping/catalogstore.h"

#include <QString>

namespace rs {

class RunHost;
class SettingsStore;

// What the headless category command does with an Alibaba download that was stopped before its end.
enum class ResumeChoice { Ask, Resume, Restart };

// `categories ali|tb [--resume|--restart]`: downloads the site's whole category tree into the database at
// databasePath, with the window's log lines and summary through the host. For Alibaba, LASTCATALI is read first;
// a stopped download continues unless Restart is given (Ask continues too: nobody is there to answer). Returns the
// process exit code: 0 when every top-level category was downloaded.
int runCategoriesCommand(SettingsStore &settings, const QString &databasePath, Site site, ResumeChoice choice,
                         RunHost &host);

// `attributes ali|tb CID`: downloads the attributes of the stored category with the site id CID. Returns 0 on a
// complete download, 1 when the category is not stored or a page was given up.
int runAttributesCommand(SettingsStore &settings, const QString &databasePath, Site site, qint64 cid, RunHost &host);

} // namespace rs
