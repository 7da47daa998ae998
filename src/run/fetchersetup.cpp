#include "run/fetchersetup.h"

namespace rs {

FetcherSettings fetcherSettings(const SettingsValues &values)
{
    FetcherSettings settings;
    // Each fetcher has its own slots: the Taobao attribute download sets slot 0 from its own time-out on the
    // fetcher it creates, so it never changes the deadline of a list or product worker.
    settings.timeoutSlots[0] = values.updateInfo.pageTimeout;
    settings.timeoutSlots[1] = values.catUpdateAli.timeout;
    settings.timeoutSlots[2] = values.catUpdateTb.timeout;
    settings.timeoutSlots[3] = values.proUpdateAli.timeout;
    settings.imageTimeout = values.updateInfo.imageTimeout;
    settings.pageLimitBytes = qint64(values.updateInfo.pageMaxMb) << 20;
    settings.fileLimitBytes = qint64(values.updateInfo.imageMaxMb) << 20;
    settings.filesFromPrivateAddresses = values.updateInfo.imagePrivateHosts;
    settings.useProxy = values.proxy.useProxy;
    settings.proxyHost = values.proxy.pServer;
    settings.proxyPort = values.proxy.pPort;
    settings.proxyUser = values.proxy.pUser;
    settings.proxyPassword = values.proxy.pPassW;
    settings.memberLoginId = values.member.loginId;
    settings.memberPassword = values.member.password;
    settings.signinUrl = values.sites.aliSigninUrl;
    settings.testPage = values.sites.testPage;
    return settings;
}

} // namespace rs
