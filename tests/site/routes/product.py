"""Product pages of the wholesale site and its description service, answered from tests/data/product.

    http://detail.1688.com/offer/<name>.html             pages/<name>.html (also below /buyer/offerdetail/)
    http://desc.1688.com/desc/<name>.js?offerId=..&...    desc/<name>.js, as it is (an empty file answers empty)

The files are kept in UTF-8 and sent in GBK, as the real site sends them.
"""

import os
import re

from sitelib import Response, gbk_page, route

DATA_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "data", "product")
NAME = re.compile(r"^[A-Za-z0-9_-]+$")


def _read(folder, name, extension):
    if not NAME.match(name):
        return None
    path = os.path.join(DATA_DIR, folder, name + extension)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as file:
        return file.read().decode("utf-8")


@route(r"^detail\.1688\.com$", r"^/(offer|buyer/offerdetail)/[^/]+\.html$", methods=("GET", "HEAD"))
def product_page(request):
    name = request.path.rsplit("/", 1)[1][:-len(".html")]
    text = _read("pages", name, ".html")
    if text is None:
        return None
    return gbk_page(text)


@route(r"^desc\.1688\.com$", r"^/desc/[^/]+\.js$", methods=("GET", "HEAD"))
def description(request):
    name = request.path.rsplit("/", 1)[1][:-len(".js")]
    text = _read("desc", name, ".js")
    if text is None:
        return None
    return Response(200, text.encode("gbk", errors="replace"), "application/javascript; charset=gbk")
