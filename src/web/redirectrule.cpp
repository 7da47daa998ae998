/*
 * Decides one redirect by checking in a fixed order: first an unusable target, then the redirect
 * limit, then a repeated post, then a step down from https, and only then it follows. A posted 307
 * or 308 to an http address is therefore kept, not refused.
 */
#include "web/redirectrule.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace rs {

bool isFollowedRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString redirectLimitText()
{
    return u"网页跳转超过 %1 次，已停止读取"_s.arg(MaxRedirects);
}

RedirectStep nextRedirectStep(const RedirectRequest &request)
{
    RedirectStep step;
    const QUrl origin(request.origin);
    const QUrl from(request.from);
    const QUrl to(request.to);
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || to.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s)) {
        step.refusal = u"网页跳转到不支持的地址：%1"_s.arg(request.to);
        return step;
    }
    // followed counts the redirects already taken, so with MaxRedirects 10 the eleventh redirect
    // is refused.
    if (request.followed >= MaxRedirects) {
        step.refusal = redirectLimitText();
        return step;
    }
    if (request.posted && (request.status == 307 || request.status == 308)) {
        step.action = RedirectStep::Action::Keep;
        return step;
    }
    if ((request.hasCookies || request.posted) && from.scheme().toLower() == u"https"_s && scheme == u"http"_s) {
        step.refusal = u"拒绝从 https 跳转到 http 地址（请求带有登录信息）：%1"_s.arg(request.to);
        return step;
    }
    step.action = RedirectStep::Action::Follow;
    // A followed post becomes a GET. Cookies go on only while the target's host equals the first
    // request's host, compared without case.
    step.asGet = request.posted;
    step.sendCookies = request.hasCookies && to.host().compare(origin.host(), Qt::CaseInsensitive) == 0;
    return step;
}

} // namespace rs
