#pragma once

#include "mapping/catalogstore.h"

#include <QString>

#include <functional>

namespace rs {

class RunHost;
class SettingsStore;
struct FetcherSettings;

// What the headless category command does with an Alibaba download that was stopped before its end.
enum class ResumeChoice { Ask, Resume, Restart };

// How a headless command waits for its download: waitEnded blocks until the download has ended; stop stops it as
// the Stop button does and returns false when that failed. The wait returns true when the download was stopped.
using DownloadWait = std::function<bool(const std::function<void()> &waitEnded, const std::function<bool()> &stop)>;

// The environment variable that gives the member password for one run where no secret store keeps it.
inline constexpr char MemberPasswordVariable[] = "RUOSHAN_MEMBER_PASSWORD";

// The member account the Alibaba category download signs in with: the login of the settings and the password of
// the secret store, or of RUOSHAN_MEMBER_PASSWORD when that is set. Returns the reason (with how to give an
// account) when there is no login or no password.
QString takeMemberAccount(FetcherSettings &fetcher);

// `categories ali|tb [--resume|--restart]`: downloads the site's whole category tree into the database at
// databasePath, with the window's log lines and summary through the host. For Alibaba, LASTCATALI is read first;
// a stopped download continues unless Restart is given (Ask continues too: nobody is there to answer), and a
// download without a member account is refused before any request. Returns the process exit code: 0 for a
// download that ran to its end (failed categories and pages are listed in the summary), 1 when LASTCATALI could not be
// read, 2 when the download was refused, 130 when the wait stopped it.
int runCategoriesCommand(SettingsStore &settings, const QString &databasePath, Site site, ResumeChoice choice,
                         RunHost &host, const DownloadWait &wait);

// `attributes ali|tb CID`: downloads the attributes of the stored category with the site id CID. Returns 0 for a
// download that ran to its end (failed pages are listed in the summary), 1 when the database could not be read, 2
// when the category is not stored (the reason goes to the host's error), 130 when the wait stopped it.
int runAttributesCommand(SettingsStore &settings, const QString &databasePath, Site site, qint64 cid, RunHost &host,
                         const DownloadWait &wait);

} // namespace rs
