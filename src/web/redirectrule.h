#pragma once

#include <QString>

namespace rs {

// The most redirects one request follows.
constexpr int MaxRedirects = 10;

// What a fetcher does with a redirect answer (301, 302, 303, 307 or 308 with a Location).
struct RedirectStep
{
    enum class Action {
        Follow, // request `to` next
        Keep,   // the redirect answer is the request's answer
        Refuse, // the request fails with `refusal`
    };
    Action action = Action::Refuse;
    bool asGet = false;       // the next request is a GET without the form
    bool sendCookies = false; // the next request carries the cookie header
    QString refusal;
};

// The request as it was made and the redirect it met.
struct RedirectRequest
{
    QString origin;          // the address first requested
    QString from;            // the address that answered with the redirect
    QString to;              // the redirect's target, absolute
    int status = 0;          // the redirect's status
    bool posted = false;     // the first request posted a form
    bool hasCookies = false; // a cookie header is set for the request
    int followed = 0;        // redirects followed before this one
};

// The cookie header belongs to the host of the first request and goes to that host only. A request carrying a
// cookie header or a form never goes from https to http. A form is never posted again: 301, 302 and 303 go on as
// a GET, while 307 and 308, which would repeat the post, end the request with the redirect answer. More than
// MaxRedirects redirects, or a target that is not a web address, fail the request.
RedirectStep nextRedirectStep(const RedirectRequest &request);

// Whether a status asks to follow its Location.
bool isFollowedRedirectStatus(int status);

QString redirectLimitText();

} // namespace rs
