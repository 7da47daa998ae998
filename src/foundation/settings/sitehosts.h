#pragma once

#include <QString>

namespace rs {

// The hosts and markers of the two web sites, kept in the settings section SITES so that a user can follow the
// sites when they move and tests can point the program at a local stand-in.
struct SiteHosts
{
    QString aliMainHost = QStringLiteral("www.1688.com");
    QString aliDetailHost = QStringLiteral("detail.1688.com");
    QString aliSearchHost = QStringLiteral("s.1688.com");
    QString aliSigninUrl = QStringLiteral("https://login.1688.com/member/signin.htm");
    QString aliOfferPostHost = QStringLiteral("offer.1688.com");
    QString aliProductInfoHost = QStringLiteral("spu.1688.com");
    QString tbOpenHost = QStringLiteral("open.taobao.com");
    QString aliImageMarker = QStringLiteral("cbu01.alicdn.com");
    QString tbImageMarker = QStringLiteral("taobaocdn.com");
    QString aliChatPrefix = QStringLiteral("http://amos.alicdn.com/");
    QString tbChatPrefix = QStringLiteral("http://amos1.taobao.com/");
    QString testPage = QStringLiteral("http://www.taobao.com/");

    // The shop-page marker: `"alibabaServer":"http://<AliMainHost>"`.
    QString shopPageMarker() const { return QStringLiteral("\"alibabaServer\":\"http://") + aliMainHost + u'"'; }
    // Product pages: http://detail.1688.com/... or http://detailp4p.1688.com/...
    QString detailPrefix() const
    {
        return QStringLiteral("http://") + aliDetailHost + QStringLiteral("/buyer/offerdetail/");
    }
};

} // namespace rs
