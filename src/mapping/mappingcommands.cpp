/*
 * Runs the headless category and attribute downloads. Each command builds a download config from
 * the stored settings, starts the download, blocks in the caller's wait, logs the summary and maps
 * the outcome to a process exit code. The category command checks the Alibaba member account and
 * the resume state before anything starts. The attribute command first resolves the site cID to
 * its stored row.
 */
#include "mapping/mappingcommands.h"

#include "foundation/database/database.h"
#include "foundation/settings/settingsstore.h"
#include "mapping/attributedownload.h"
#include "mapping/categorydownload.h"
#include "run/exitstatus.h"
#include "run/fetchersetup.h"
#include "run/runhost.h"
#include "web/fetchersettings.h"

using namespace Qt::StringLiterals;

namespace rs {

QString takeMemberAccount(FetcherSettings &fetcher)
{
    if (fetcher.memberLoginId.isEmpty())
        return u"没有设置阿里巴巴会员账号，无法下载阿里巴巴类目。请先运行 ruoshan account set 会员名，"
               u"再从标准输入输入密码（或在窗口的“会员账号”中填写）。"_s;
    // A non-empty environment variable overrides the stored password; an empty or unset one leaves
    // it as it is. The fetcher is changed in place, so the caller's config carries the password
    // into the download.
    const QString password = qEnvironmentVariable(MemberPasswordVariable);
    if (!password.isEmpty())
        fetcher.memberPassword = password;
    if (fetcher.memberPassword.isEmpty())
        return u"会员账号 "_s + fetcher.memberLoginId +
               u" 没有密码，无法下载阿里巴巴类目。请运行 ruoshan account set "_s + fetcher.memberLoginId +
               u" 并从标准输入输入密码；没有系统密码库时（例如在服务器上），可用环境变量 "_s +
               QString::fromLatin1(MemberPasswordVariable) + u" 给出本次运行的密码。"_s;
    return {};
}

int runCategoriesCommand(SettingsStore &settings, const QString &databasePath, Site site, ResumeChoice choice,
                         RunHost &host, const DownloadWait &wait)
{
    const bool alibaba = site == Site::Alibaba;
    const auto values = settings.values();
    CategoryDownloadConfig config;
    config.site = site;
    config.databasePath = databasePath;
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.options = alibaba ? values->catUpdateAli : values->catUpdateTb;
    if (alibaba) {
        // The account is checked before LASTCATALI is read, so a missing account refuses the run
        // without touching the resume state.
        if (const QString missing = takeMemberAccount(config.fetcher); !missing.isEmpty()) {
            host.showError(missing);
            return ExitRefused;
        }
    }

    bool resume = false;
    if (alibaba) {
        if (!settings.ReadLastCatAli()) {
            host.showError(SettingsStore::readFailedMessage());
            return ExitBroken;
        }
        // Read only after ReadLastCatAli succeeded. Ask resumes just like Resume, so only Restart
        // starts over, and without a saved lastCat there is nothing to resume.
        const LastCatAli last = settings.values()->lastCatAli;
        resume = last.lastCat && choice != ResumeChoice::Restart;
    }

    CategoryDownload download(config, host, alibaba ? &settings : nullptr);
    download.start(resume);
    const bool stopped = wait([&download] { download.waitEnded(); }, [&download] { return download.stop(); });
    // The summary is logged for stopped runs too, before the exit code is chosen.
    download.logSummary();
    if (stopped)
        return ExitInterrupted;
    // Failed categories and pages are listed in the summary: the run completed all the same.
    return ExitCompleted;
}

int runAttributesCommand(SettingsStore &settings, const QString &databasePath, Site site, qint64 cid, RunHost &host,
                         const DownloadWait &wait)
{
    Result<void> opened;
    Database &db = threadConnection(databasePath, &opened);
    if (!opened) {
        host.showError(opened.error());
        return ExitBroken;
    }
    // The lowest ID among the rows with this cID is taken; a query error and a missing row are
    // told apart by opened and by an invalid QVariant.
    const QVariant row =
        db.scalar(u"select ID from %1 where cID = ? order by ID"_s.arg(categoryTable(site)), {cid}, &opened);
    if (!opened) {
        host.showError(opened.error());
        return ExitBroken;
    }
    if (!row.isValid()) {
        host.showError(u"类目("_s + QString::number(cid) + u")不存在，请先更新类目！"_s);
        return ExitRefused;
    }
    const auto values = settings.values();
    AttributeDownloadConfig config;
    config.site = site;
    config.databasePath = databasePath;
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.options = site == Site::Alibaba ? values->proUpdateAli : values->proUpdateTb;
    config.categoryRow = row.toLongLong();
    config.siteCid = cid;

    AttributeDownload download(config, host);
    download.start();
    const bool stopped = wait([&download] { download.waitEnded(); },
                              [&download] {
                                  download.stop();
                                  return true;
                              });
    download.logSummary();
    return stopped ? ExitInterrupted : ExitCompleted;
}

} // namespace rs
