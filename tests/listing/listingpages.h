#pragma once

#include "foundation/text/gbk.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace rs::test {

// A list page of tests/data/listing, read from GBK as the sites serve it.
inline QByteArray listingPageBytes(const char *name)
{
    QFile file(QStringLiteral(RUOSHAN_TEST_DATA_DIR "/listing/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll();
}

inline QString listingPage(const char *name)
{
    return fromGbk(listingPageBytes(name));
}

} // namespace rs::test
