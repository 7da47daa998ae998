"""Building blocks shared by the local site's core and its route modules.

A route module (generators.py, or any file in routes/) registers handlers with the `route` decorator:

    from sitelib import route, Response, gbk_page

    @route(r"^shop\\d+\\.1688\\.com$", r"^/page/offerlist\\.htm$")
    def offer_list(request):
        return gbk_page("<html>...</html>")

A handler receives a `Request` and returns a `Response` (or None to let the next route or the fixtures answer).
"""

import json
import re
import threading
import urllib.parse

_routes = []

# Generated shops that grew since the last reset (control command "grow"): the shop's label and how many new offers
# its first page lists at the top.
shop_growth = {}
_routes_lock = threading.Lock()


class Request:
    """One request as the site saw it, whether it came as a proxy request or directly."""

    def __init__(self, method, host, path, query, headers, body, proxied):
        self.method = method
        self.host = host            # lower case, without port
        self.path = path            # percent-decoding left to the handler
        self.query = query          # raw query text without "?"
        self.headers = headers      # dict: lower-case name -> value (the last one when repeated)
        self.body = body            # bytes
        self.proxied = proxied      # True for absolute-form requests

    @property
    def params(self):
        """Query parameters: name -> list of values."""
        return urllib.parse.parse_qs(self.query, keep_blank_values=True)

    def param(self, name, default=None):
        values = self.params.get(name)
        return values[0] if values else default

    def int_param(self, name, default=0):
        try:
            return int(self.param(name, default))
        except (TypeError, ValueError):
            return default

    @property
    def url(self):
        return "http://" + self.host + self.path + ("?" + self.query if self.query else "")

    @property
    def key(self):
        """The key the site counts requests by: host followed by the path, without the query."""
        return self.host + self.path


class Response:
    def __init__(self, status=200, body=b"", content_type="text/html; charset=gbk", headers=None, reason=None,
                 delay_ms=0):
        self.status = status
        self.reason = reason
        self.delay_ms = delay_ms    # the answer goes out this long after it is made (before any latency)
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.headers = list(headers or [])   # (name, value) pairs; names may repeat (Set-Cookie)
        if content_type:
            self.headers.insert(0, ("Content-Type", content_type))


def gbk_page(text, status=200, headers=None, content_type="text/html; charset=gbk"):
    """A page written in (Python) text and sent in GBK; characters GBK cannot hold become "?"."""
    return Response(status, text.encode("gbk", errors="replace"), content_type, headers)


def utf8_page(text, status=200, headers=None, content_type="text/html; charset=utf-8"):
    return Response(status, text.encode("utf-8"), content_type, headers)


def gbk_json(value, status=200, headers=None):
    return gbk_page(json.dumps(value, ensure_ascii=False), status, headers, "application/json; charset=gbk")


def utf8_json(value, status=200, headers=None):
    return utf8_page(json.dumps(value, ensure_ascii=False), status, headers, "application/json; charset=utf-8")


def redirect(location, status=302, headers=None):
    return Response(status, b"", None, [("Location", location)] + list(headers or []))


def route(host_pattern, path_pattern, methods=("GET", "POST", "HEAD")):
    """Registers a handler for requests whose host and path match the two regular expressions (re.search).
    Routes are tried in the order they were registered; the first that returns a response answers."""
    host_re = re.compile(host_pattern)
    path_re = re.compile(path_pattern)

    def register(handler):
        with _routes_lock:
            _routes.append((host_re, path_re, tuple(methods), handler))
        return handler

    return register


def find_response(request):
    with _routes_lock:
        routes = list(_routes)
    for host_re, path_re, methods, handler in routes:
        if request.method in methods and host_re.search(request.host) and path_re.search(request.path):
            response = handler(request)
            if response is not None:
                return response
    return None
