#pragma once

#include "foundation/settings/sitehosts.h"

#include <QString>

#include <array>

namespace rs {

// What a fetcher needs from the settings. The caller fills it from the settings store when it creates a worker's
// fetcher; the fetcher keeps its own copy, so a changed option reaches only fetchers prepared afterwards.
struct FetcherSettings
{
    // Page deadlines in seconds, chosen per request by slot number: 0 pages of the list and product runs, 1 the
    // Alibaba category download, 2 the Taobao category download, 3 the Alibaba attribute download, 4 spare.
    static constexpr int SlotCount = 5;
    std::array<int, SlotCount> timeoutSlots{60, 60, 60, 60, 60};
    // Deadline of a file download, seconds.
    int imageTimeout = 120;
    // The most bytes kept of an answer, counted after decoding: a page's body, a downloaded file.
    qint64 pageLimitBytes = qint64(16) << 20;
    qint64 fileLimitBytes = qint64(32) << 20;
    // Whether a file may come from this machine or the local network (a loopback, link-local or private address).
    bool filesFromPrivateAddresses = false;

    // 0 no proxy, 1 the desktop's proxy for each address (libproxy), 2 the proxy below.
    int useProxy = 0;
    QString proxyHost;
    QString proxyPort; // decimal text as typed; anything else counts as port 0
    QString proxyUser;
    QString proxyPassword;

    // The member account used by the sign-in. None is built in: an empty login makes the sign-in fail.
    QString memberLoginId;
    QString memberPassword;
    QString signinUrl = SiteHosts{}.aliSigninUrl;
    // The page the connectivity test reads.
    QString testPage = SiteHosts{}.testPage;
};

} // namespace rs
