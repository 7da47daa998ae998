#include "mapping/mappingcommands.h"

#include "foundation/database/database.h"
#include "foundation/settings/settingsstore.h"
#include "mapping/attributedownload.h"
#include "mapping/categorydownload.h"
#include "run/fetchersetup.h"
#include "run/logtime.h"
#include "run/runhost.h"

using namespace Qt::StringLiterals;

namespace rs {

int runCategoriesCommand(SettingsStore &settings, const QString &databasePath, Site site, ResumeChoice choice,
                         RunHost &host)
{
    const bool alibaba = site == Site::Alibaba;
    bool resume = false;
    if (alibaba) {
        if (!settings.ReadLastCatAli()) {
            host.showError(u"初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s);
            return 1;
        }
        const LastCatAli last = settings.values()->lastCatAli;
        resume = last.lastCat && choice != ResumeChoice::Restart;
    }
    const auto values = settings.values();
    CategoryDownloadConfig config;
    config.site = site;
    config.databasePath = databasePath;
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.options = alibaba ? values->catUpdateAli : values->catUpdateTb;

    CategoryDownload download(config, host, alibaba ? &settings : nullptr);
    download.start(resume);
    download.waitEnded();
    download.logSummary();
    const CategoryDownload::Counts counts = download.counts();
    return counts.failedCount == 0 && counts.lastIndex > 0 && download.failedPages().isEmpty() ? 0 : 1;
}

int runAttributesCommand(SettingsStore &settings, const QString &databasePath, Site site, qint64 cid, RunHost &host)
{
    Result<void> opened;
    Database &db = threadConnection(databasePath, &opened);
    if (!opened) {
        host.showError(opened.error());
        return 1;
    }
    const QVariant row = db.scalar(u"select ID from %1 where cID = ? order by ID"_s.arg(categoryTable(site)), {cid}, &opened);
    if (!opened || !row.isValid()) {
        host.appendLog(0, logTime() + u" : 类目("_s + QString::number(cid) + u")不存在，请先更新类目！"_s);
        return 1;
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
    download.waitEnded();
    download.logSummary();
    return download.failedPages().isEmpty() ? 0 : 1;
}

} // namespace rs
