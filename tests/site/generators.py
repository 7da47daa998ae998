"""Generated answers that every host offers below /_gen/, and the member sign-in form.

These serve the fetcher's own tests and are handy for others: status codes with a body, redirect chains, cookie
headers, pages and pictures of a given size, and an echo of the request.
"""

import functools
import json

from sitelib import Response, gbk_page, redirect, route, utf8_json, utf8_page

SIGNIN_PATH = r"^/member/signin\.htm$"


@route(r"", r"^/_gen/status$")
def status(request):
    """/_gen/status?code=401&reason=Unauthorized&body=text: that status, with the body in GBK."""
    code = request.int_param("code", 200)
    response = gbk_page(request.param("body", "<html>状态 %d</html>" % code), status=code)
    response.reason = request.param("reason")
    return response


@route(r"", r"^/_gen/redirect$")
def redirect_chain(request):
    """/_gen/redirect?left=N&delay_ms=D: N redirects, each answered after D ms, then a page."""
    left = request.int_param("left", 0)
    delay_ms = request.int_param("delay_ms", 0)
    if left <= 0:
        response = gbk_page("<html><body>跳转结束</body></html>")
    else:
        response = redirect("http://%s/_gen/redirect?left=%d&delay_ms=%d" % (request.host, left - 1, delay_ms))
    response.delay_ms = delay_ms
    return response


@route(r"", r"^/_gen/cookies$")
def cookies(request):
    """/_gen/cookies?c=a=1;+Path=/&c=a=2[&to=/next]: one Set-Cookie header per c parameter, in order; with `to`
    the answer is a redirect there."""
    headers = [("Set-Cookie", value) for value in request.params.get("c", [])]
    target = request.param("to")
    if target:
        return redirect(target, headers=headers)
    return gbk_page("<html>饼干</html>", headers=headers)


@functools.lru_cache(maxsize=32)
def _page_bytes(size):
    piece = "<div class=\"offer\"><a href=\"http://detail.1688.com/offer/%06d.html\">韩版女装连衣裙 夏季新款</a></div>\r\n"
    parts, total, number = ["<html><head><title>样品页</title></head><body>\r\n"], 0, 0
    while total < size:
        line = piece % number
        parts.append(line)
        total += len(line.encode("gbk"))
        number += 1
    parts.append("</body></html>")
    return "".join(parts).encode("gbk")[:size]


@route(r"", r"^/_gen/page$")
def page(request):
    """/_gen/page?size=N: a GBK page of N bytes (default 51200)."""
    return Response(200, _page_bytes(max(0, request.int_param("size", 51200))), "text/html; charset=gbk")


@functools.lru_cache(maxsize=32)
def _picture_bytes(size):
    # A JPEG start and end marker around a fixed filler: enough for a picture check, not a real image.
    filler = bytes((index * 37) & 0xFF for index in range(max(0, size - 4)))
    return b"\xFF\xD8" + filler + b"\xFF\xD9"


@route(r"", r"^/_gen/picture(/.*)?$")
def picture(request):
    """/_gen/picture?size=N (or /_gen/picture/<any name>?size=N): a picture of N bytes (default 20000)."""
    return Response(200, _picture_bytes(max(4, request.int_param("size", 20000))), "image/jpeg")


@route(r"", r"^/_gen/utf8$")
def utf8(request):
    return utf8_page("<html><body>统一码页面</body></html>")


@route(r"", r"^/_gen/echo$")
def echo(request):
    return utf8_json({"method": request.method, "url": request.url, "headers": request.headers,
                      "body": request.body.decode("utf-8", errors="replace")})


@route(r"^login\.1688\.com$", SIGNIN_PATH, methods=("GET",))
def signin_form(request):
    return gbk_page("<html><body><form method=\"post\" action=\"/member/signin.htm\">会员登录</form></body></html>",
                    headers=[("Set-Cookie", "cookie2=form1; Path=/; Domain=.1688.com"),
                             ("Set-Cookie", "_csrf_token=t0k3n; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Path=/")])


@route(r"^login\.1688\.com$", SIGNIN_PATH, methods=("POST",))
def signin_post(request):
    return gbk_page("<html><body>登录成功</body></html>",
                    headers=[("Set-Cookie", "cookie2=post2; Path=/"),
                             ("Set-Cookie", "__cn_logon__=true; Path=/; Domain=.1688.com"),
                             ("Set-Cookie", "uc1=cookie14=abc; Path=/"),
                             ("Set-Cookie", "_nk_=member; Path=/")])
