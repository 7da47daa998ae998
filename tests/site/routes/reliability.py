"""Shops with pictures for long runs and for the demonstration, and product pages built to hurt the reader.

Shops with pictures: soak<pages>x<per>.1688.com (and demo<pages>x<per>.1688.com, the same shops under the name that
`scripts/start --demo` and the README give a seller to try), laid out like the main<pages>x<per> shops of
listing.py, but offer i of page p links to http://detail.1688.com/offer/<9000000000000 + p*1000 + i>.html. Those
offers (13 digits, which the plain catalogue leaves alone) answer with the catalogue page of the same number plus a
large picture, a thumbnail strip and a colour block on the Taobao picture host, and their descriptions
(desc.1688.com/catalogue/<n>.js) carry three pictures of that host:

    http://img01.taobaocdn.com/pics/soak-<n>-main.310x310.jpg   and -main.summ, -side.summ, -back.summ, -red, -blue
    http://img02.taobaocdn.com/pics/soak-<n>-d1.jpg, -d2.jpg and soak-shared.jpg (shared by every product)

soak<pages>x<per>p<k> (k from 1 to 99) is the same shop whose descriptions carry k pictures of their own
(soak-<n>-d1 .. soak-<n>-d<k>) and the shared one: its offers are numbered k * 10^10 higher, so that the description
address tells k.

Hostile product pages, http://detail.1688.com/offer/rel-<name>.html:

| name | page |
|---|---|
| huge | a whole catalogue page padded to 10 MB |
| backtrack | a good page followed by 30000 location labels without a value: the location pattern has to give up |
| longtitle | a title of 100000 characters (Chinese and Latin) |
| dots, slash, control | the titles "..", "/" and "a\\x01b\\x1fc\\x7f", with description pictures named the same way |

Everything here is written for the tests of this program; the catalogue and the shop pages come from
productcatalogue.py and listing.py, which load before this module.
"""

import json
import re
import urllib.parse

import sitelib
from sitelib import Response, gbk_page, route

SOAK_BASE = 9000000000000


def _module_of(handler_name):
    """The globals of the already-loaded route module that registered handler_name."""
    for _, _, _, handler in sitelib._routes:
        if handler.__name__ == handler_name:
            return handler.__globals__
    raise RuntimeError("route module with %s is not loaded" % handler_name)


_listing = _module_of("offer_list")
_catalogue = _module_of("catalogue_page")


# --- Shops with pictures -----------------------------------------------------------------------------------------

SHOP_HOST = r"^(soak|demo)\d+x\d+(p\d+)?\.1688\.com$"
SHOP_LABEL = re.compile(r"^(?:soak|demo)(\d+x\d+)(?:p([1-9]\d?))?$")
# Offers of a shop whose descriptions carry k pictures of their own are numbered k * DESC_STEP higher.
DESC_STEP = 10 ** 10


def _soak_shop(label):
    match = SHOP_LABEL.match(label)
    if not match:
        return None
    shop = _listing["_shop"]("main" + match.group(1))
    if shop is None:
        return None
    shop["label"] = label
    shop["desc"] = int(match.group(2) or 0)
    return shop


def _soak_offers(shop, page):
    first = SOAK_BASE + shop["desc"] * DESC_STEP + page * 1000
    return [("http://detail.1688.com/offer/%d.html" % (first + index),
             "%s 第%d页 产品%d" % (shop["label"], page, index)) for index in range(1, shop["per"] + 1)]


@route(SHOP_HOST, r"^/$", methods=("GET", "HEAD"))
def soak_home(request):
    label = request.host.split(".", 1)[0]
    return _listing["_home_page"](label) if _soak_shop(label) else None


@route(SHOP_HOST, r"^/page/offerlist\.htm$", methods=("GET", "HEAD"))
def soak_first_page(request):
    shop = _soak_shop(request.host.split(".", 1)[0])
    return _listing["_list_page"](shop, 1, _soak_offers(shop, 1)) if shop else None


@route(SHOP_HOST, r"^/athena/offerlist/", methods=("GET", "HEAD"))
def soak_page(request):
    label = request.host.split(".", 1)[0]
    shop = _soak_shop(label)
    match = _listing["PAGE_PATH"].match(request.path)
    if shop is None or not match or match.group(1) != label:
        return None
    page = int(match.group(2))
    if page < 1 or page > shop["pages"]:
        return None
    return _listing["_list_page"](shop, page, _soak_offers(shop, page))


def _picture_block(name):
    tb = "http://img01.taobaocdn.com/pics/soak-%s-" % name
    return ('<div id="de-pic-310310" class="pic"><img alt="大图" src="%smain.310x310.jpg"/></div>\n'
            '<ul id="de-pic-thumbs" class="thumbs"><li><img src="%smain.summ.jpg"/></li>'
            '<li><img src="%sside.summ.jpg"/></li><li><img src="%sback.summ.jpg"/></li></ul>\n'
            '<ul data-property="颜色分类" class="colours">'
            '<li data-value="1627207:28320"><a style="background-image:url(%sred.jpg)">红色</a></li>'
            '<li data-value="1627207:28321"><a style="background-image:url(%sblue.jpg)">蓝色</a></li></ul>\n'
            % (tb, tb, tb, tb, tb, tb))


def _with_pictures(page, name):
    return page.replace("<body>\n", "<body>\n" + _picture_block(name), 1)


def _soak_offer(request, extension):
    name = request.path.rsplit("/", 1)[1][:-len(extension)]
    if not name.isdigit() or len(name) != 13 or not name.startswith("9"):
        return None
    return int(name)


@route(r"^detail\.1688\.com$", r"^/offer/9\d{12}\.html$", methods=("GET", "HEAD"))
def soak_product(request):
    offer = _soak_offer(request, ".html")
    return None if offer is None else gbk_page(_with_pictures(_catalogue["_page"](offer), str(offer)))


def _description(offer, picture_names):
    tb = "http://img02.taobaocdn.com/pics/"
    pictures = "".join('<p><img src=\\"%s%s.jpg\\"/></p>' % (tb, name) for name in picture_names)
    text = _catalogue["_description"](offer)
    return text.replace('"offerDesc":"', '"offerDesc":"' + pictures, 1)


@route(r"^desc\.1688\.com$", r"^/catalogue/9\d{12}\.js$", methods=("GET", "HEAD"))
def soak_description(request):
    offer = _soak_offer(request, ".js")
    if offer is None:
        return None
    own = (offer - SOAK_BASE) // DESC_STEP or 2
    names = ["soak-%d-d%d" % (offer, k) for k in range(1, own + 1)] + ["soak-shared"]
    return Response(200, _description(offer, names).encode("gbk", errors="replace"),
                    "application/javascript; charset=gbk")


@route(r"^img0[12]\.taobaocdn\.com$", r"^/pics/soak-", methods=("GET", "HEAD"))
def soak_picture(request):
    return Response(200, _module_of("picture")["JPEG"], "image/jpeg")


# --- Hostile product pages ---------------------------------------------------------------------------------------

REL_OFFER = 424242
HUGE_BYTES = 10 * 1024 * 1024
_huge_cache = []


def _titled(page, title):
    """The catalogue page with its title replaced by title (escaped for an attribute)."""
    old = _catalogue["catalogue_product"](REL_OFFER)["title"]
    escaped = title.replace("&", "&amp;").replace('"', "&quot;")
    return page.replace('id="title" value="%s"' % old, 'id="title" value="%s"' % escaped, 1)


def _hostile_description_url(page, name):
    return page.replace("http://desc.1688.com/catalogue/%d.js" % REL_OFFER,
                        "http://desc.1688.com/catalogue/rel-%s.js" % name, 1)


def _huge():
    if not _huge_cache:
        page = _catalogue["_page"](REL_OFFER)
        filler = '<li class="rec-item"><p class="rec-title">精选货源 热卖推荐 %07d</p></li>\n'
        parts = []
        size = len(page.encode("gbk"))
        n = 0
        while size < HUGE_BYTES:
            item = filler % n
            parts.append(item)
            size += len(item) + 8  # each of the eight Chinese characters takes a second byte in GBK
            n += 1
        body = page.replace("</ul></div>\n</body>", "".join(parts) + "</ul></div>\n</body>", 1)
        _huge_cache.append(body.encode("gbk"))
    return _huge_cache[0]


HOSTILE_TITLES = {
    "longtitle": ("长标题" * 20000) + ("Title" * 8000),
    "dots": "..",
    "slash": "/",
    "control": "a\x01b\x1fc\x7f",
}


@route(r"^detail\.1688\.com$", r"^/offer/rel-[a-z]+\.html$", methods=("GET", "HEAD"))
def hostile_product(request):
    name = request.path.rsplit("/", 1)[1][4:-5]
    page = _catalogue["_page"](REL_OFFER)
    if name == "huge":
        return Response(200, _huge(), "text/html; charset=gbk")
    if name == "backtrack":
        trap = '<span class="de-line-l">发货地</span>' * 30000
        return gbk_page(page.replace("</body>", trap + "</body>", 1))
    if name in HOSTILE_TITLES:
        return gbk_page(_hostile_description_url(_titled(page, HOSTILE_TITLES[name]), name))
    return None


@route(r"^desc\.1688\.com$", r"^/catalogue/rel-[a-z]+\.js$", methods=("GET", "HEAD"))
def hostile_description(request):
    name = request.path.rsplit("/", 1)[1][4:-3]
    title = HOSTILE_TITLES.get(name)
    if title is None:
        return None
    # Picture names made of the same hostile text, percent-encoded the way a page would carry them.
    encoded = urllib.parse.quote(title[:200], safe="")
    names = ["%s" % encoded, "..%2F..%2Fescape", "....", "sub%2F..%2F..%2Fx"]
    pictures = "".join('<p><img src=\\"http://img02.taobaocdn.com/pics/%s.jpg\\"/></p>' % n for n in names)
    text = 'var offer_details={"offerDesc":"<p>%s</p>%s","success":true};' % (json.dumps(name)[1:-1], pictures)
    return Response(200, text.encode("gbk", errors="replace"), "application/javascript; charset=gbk")
