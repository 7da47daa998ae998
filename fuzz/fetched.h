#pragma once

#include "web/pagefetcher.h"

#include <QByteArrayView>
#include <QString>

namespace rs::fuzz {

// The text of an answer as the fetcher hands it to the program: the body decoded by its content type.
inline QString fetchedText(QByteArrayView body, const char *contentType = "text/html; charset=gbk")
{
    FetchResult result;
    result.ok = true;
    result.status = 200;
    result.body = body.toByteArray();
    result.contentType = contentType;
    return result.text();
}

} // namespace rs::fuzz
