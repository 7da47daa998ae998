#pragma once

#include "foundation/text/gbk.h"
#include "product/parser/productparser.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

namespace rs::test {

// A worker whose pages come from a table: an address not in the table fails as the site would with a 404.
class FakeWorker final : public ProductWorkerPort
{
public:
    QHash<QString, FetchResult> answers;
    QStringList fetched;
    QList<ProductStage> stages;
    QStringList titlesAtStage; // the current title at each report
    const QString *currentTitle = nullptr;

    void answer(const QString &address, const QString &text)
    {
        FetchResult result;
        result.ok = true;
        result.status = 200;
        result.body = toGbk(text);
        result.contentType = "text/html; charset=gbk";
        answers.insert(address, result);
    }
    void fail(const QString &address, const QString &errorText)
    {
        FetchResult result;
        result.errorText = errorText;
        answers.insert(address, result);
    }

    FetchResult FetchPage(const QString &address, int) override
    {
        fetched.append(address);
        const auto it = answers.constFind(address);
        if (it != answers.constEnd())
            return *it;
        FetchResult missing;
        missing.status = 404;
        missing.errorText = QStringLiteral("HTTP/1.1 404 Not Found");
        return missing;
    }
    void ReportStage(ProductStage stage) override
    {
        stages.append(stage);
        titlesAtStage.append(currentTitle ? *currentTitle : QString());
    }
};

// A text file of the test data, UTF-8.
inline QString dataFile(const QString &relative)
{
    QFile file(QStringLiteral(RUOSHAN_TEST_DATA_DIR "/product/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace rs::test
