#pragma once

#include "web/fetchersettings.h"

#include <QString>

#include <atomic>

namespace rs {

// Texts of the proxy dialog's connection test.
QString connectivityTestingText(); // while the test runs
QString connectivitySuccessText();
QString connectivityFailureText();

struct ConnectivityResult
{
    bool ok = false;   // the test page answered 200 or 302
    int status = 0;    // the answer's status, 0 when none arrived
    QString message;   // connectivitySuccessText() or connectivityFailureText()
    QString errorText; // why it failed, for a tooltip or a log line
};

// Reads the test page once, without following redirects, the way `access` says: its useProxy choice (0 direct, 1
// the system's proxy, 2 its custom proxy with user and password, as the fetcher itself would use them) and its
// testPage. Blocks for at most `timeoutSeconds`; run it off the GUI thread.
ConnectivityResult TestConnectivity(const FetcherSettings &access, int timeoutSeconds = 30,
                                    const std::atomic<bool> *stop = nullptr);

} // namespace rs
