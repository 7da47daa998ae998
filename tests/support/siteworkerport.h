#pragma once

// Header only: the support library itself does not link the fetcher, the tests that use the port do.

#include "product/parser/productsteps.h"
#include "support/sitefixture.h"
#include "web/fetchersettings.h"
#include "web/pagefetcher.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace rs::test {

// A worker port on a fetcher with the default bounds that goes through the local site, keeping the lines it is
// given.
class SiteWorkerPort final : public ProductWorkerPort
{
public:
    SiteWorkerPort() : m_fetcher(settings()) {}
    FetchResult FetchPage(const QString &address, int timeoutSlot) override
    {
        return m_fetcher.FetchPage(address, timeoutSlot);
    }
    void ReportStage(ProductStage) override {}
    FetchResult DownloadFile(const QString &address, QIODevice &file, const QString &fileName) override
    {
        return m_fetcher.DownloadFile(address, file, fileName);
    }
    void ReportLine(int stage, const QString &ownLine) override { lines.append({stage, ownLine}); }

    // (stage, text) in the order they came.
    QList<std::pair<int, QString>> lines;
    // The texts of one stage, in order.
    QStringList texts(int stage) const
    {
        QStringList out;
        for (const auto &[s, text] : lines)
            if (s == stage)
                out += text;
        return out;
    }

private:
    static FetcherSettings settings()
    {
        FetcherSettings s;
        s.useProxy = 2;
        s.proxyHost = site().proxyHost();
        s.proxyPort = QString::number(site().proxyPort());
        s.imageTimeout = 20;
        return s;
    }
    PageFetcher m_fetcher;
};

} // namespace rs::test
