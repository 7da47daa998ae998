"""Shops, offer lists and search results of the wholesale site, generated from the address.

Shops are named by their host: <layout><pages>x<per>[d].1688.com, for example main12x5.1688.com.

    layout   main     offers in the "offer-list-main" list (href before title), standard pager
             textbd   offers in <div class="textBd"> (title before href), standard pager
             textbox  offers in <div class="textBox textTitle"> (title before href), the "danai" pager
    pages    number of list pages; per: offers on each page
    d        from page 2 on, each page first repeats the last offer of the page before (title ends in "(再次)")

    http://<shop>/                                   the shop's home page: the shop marker, a "供应产品" link to
                                                     /page/offerlist.htm, and recommended offers (with titles
                                                     href-first, plus one title-first and one without a title)
    http://<shop>/page/offerlist.htm                 page 1 of the offer list
    http://<shop>/athena/offerlist/<shop>-sale-<p>.html[/]    page p of the offer list

Offer i (1-based) of page p links to http://detail.1688.com/offer/<7000000 + p*1000 + i>.html with the title
"<shop> 第<p>页 产品<i>"; every page also holds one anchor to the shop's company page, which is no product.
A shop grown by the control command "grow" ({"shop": label, "offers": n}) lists n new offers at the top of page 1,
newest first: new offer k links to .../offer/<7000000 + k>.html titled "<shop> 新品<k>". The site's reset undoes it.
Recommended offer r of the home page links to .../offer/<6000000 + r>.html titled "<shop> 推荐<r>".

    http://nomarker.1688.com/                        a shop page without the shop marker
    http://nosupply.1688.com/                        a shop home page with the marker but no "供应产品" link
    http://titles.1688.com/athena/offerlist/titles-sale-1.html
                                                     one page of offers whose titles hold entities, katakana,
                                                     apostrophes, double quotes and backquotes (see TITLES)

Search results: http://s.1688.com/selloffer/offer_search.htm?keywords=K&pages=N&per=M&beginPage=P (defaults 3, 4,
1). Offer i of page p links to .../offer/<8000000 + p*1000 + i>.html titled "<K> 搜索 第<p>页 产品<i>"; odd offers
go through a click counter (http://click.1688.com/jump?to=http://detail.1688.com/buyer/offerdetail/<id>.html), and
each page also lists one company (no product).

Everything here is written for the tests of this program.
"""

import html
import re
import zlib

import sitelib
from sitelib import gbk_page, route

MAIN_HOST = "www.1688.com"
SHOP = re.compile(r"^(main|textbd|textbox)(\d+)x(\d+)(d?)$")
PAGE_PATH = re.compile(r"^/athena/offerlist/([a-z0-9]+)-sale-(\d+)\.html/?$")

# Titles as the page writes them into the title attribute, in page order.
TITLES = [
    "真丝 &amp; 棉 围巾 &ldquo;春款&rdquo;",
    "ガム 小物 ドア",
    "It's 女装 Tom's",
    "&quot;爆款&quot; 连衣裙",
    "反`引号`测试",
    "&#12459;&#12472; 包",
]


def _shop(label):
    match = SHOP.match(label)
    if not match:
        return None
    layout, pages, per, dup = match.groups()
    pages, per = int(pages), int(per)
    if pages < 1 or per < 1 or pages > 5000 or per > 200:
        return None
    return {"label": label, "layout": layout, "pages": pages, "per": per, "dup": dup == "d"}


def _label(request):
    return request.host.split(".", 1)[0]


def offer_link(page, index):
    return "http://detail.1688.com/offer/%d.html" % (7000000 + page * 1000 + index)


def _offers(shop, page):
    """(link, title) of the offers of one page, in page order."""
    label = shop["label"]
    offers = []
    if page == 1:
        for new in range(sitelib.shop_growth.get(label, 0), 0, -1):
            offers.append((offer_link(0, new), "%s 新品%d" % (label, new)))
    if shop["dup"] and page > 1:
        offers.append((offer_link(page - 1, shop["per"]), "%s 第%d页 产品%d (再次)" % (label, page - 1, shop["per"])))
    for index in range(1, shop["per"] + 1):
        offers.append((offer_link(page, index), "%s 第%d页 产品%d" % (label, page, index)))
    return offers


def _page_address(label, page, query=""):
    return "http://%s.1688.com/athena/offerlist/%s-sale-%d.html%s" % (label, label, page, query)


def _offer_block(layout, link, title):
    if layout == "main":
        return ('<li>\n<div class="image"><a href="%s" target="_blank"><img src="http://img.example.test/o.jpg"></a>'
                '</div>\n<div class="title"><a href="%s" target="_blank" title="%s">%s</a></div>\n</li>\n'
                % (link, link, title, title))
    if layout == "textbd":
        return ('<li>\n<div class="textBd"><a title="%s" href="%s" target="_blank">%s</a></div>\n</li>\n'
                % (title, link, title))
    return ('<div class="item">\n<div class="textBox textTitle"><a title="%s"\n href="%s" target="_blank">%s</a>'
            '</div>\n</div>\n' % (title, link, title))


def _standard_pager(label, page, pages):
    parts = ['<div class="pagination">']
    if page > 1:
        parts.append('<a href="%s">上一页</a>' % _page_address(label, page - 1))
    parts.append('<a class="current"  href="%s">%d</a>' % (_page_address(label, page), page))
    for other in range(page + 1, min(pages, page + 3) + 1):
        parts.append('<a href="%s">%d</a>' % (_page_address(label, other), other))
    parts.append('<span class="total">共<em class="page-count">%d</em>页</span>' % pages)
    parts.append("</div>")
    return "\n".join(parts)


def _danai_pager(label, page, pages, per):
    # The links carry a query right after ".html" and a keyword with a blank, as the shop's search box leaves them.
    query = "?showType=window&keywords=silk scarf&sortType=new"
    parts = ['<div class="danai-pager">']
    if page > 1:
        parts.append('<a href="%s">上一页</a>' % _page_address(label, page - 1, query))
    parts.append('<span class="danaiPageCurrent" >%d</span>' % page)
    for other in range(page + 1, min(pages, page + 3) + 1):
        parts.append('<a href="%s">%d</a>' % (_page_address(label, other, query), other))
    parts.append("</div>")
    parts.append('<div class="danai-total">共 %d 条<span class="orange">%d</span>页</div>' % (pages * per, pages))
    return "\n".join(parts)


def _list_page(shop, page, offers=None):
    label, layout = shop["label"], shop["layout"]
    if offers is None:
        offers = _offers(shop, page)
    company = "http://%s.1688.com/page/creditdetail.htm" % label
    blocks = [_offer_block(layout, link, title) for link, title in offers]
    # The company page sits among the offers and must be skipped.
    blocks.insert(len(blocks) // 2, _offer_block(layout, company, "公司档案"))
    if layout == "textbox":
        body = '<div class="offer-list">\n%s</div>\n%s' % ("".join(blocks), _danai_pager(label, page, shop["pages"],
                                                                                          shop["per"]))
    else:
        body = ('<div id="offer-list" class="offer-list-main offer-list-window">\n<ul>\n%s</ul>\n</div>\n%s'
                % ("".join(blocks), _standard_pager(label, page, shop["pages"])))
    # Every page of a shop carries the shop's configuration and navigation, its offer lists included.
    return gbk_page('<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; '
                    'charset=gbk">\n<title>%s - 供应产品 第%d页</title>\n%s\n</head>\n<body>\n%s\n%s\n</body>\n'
                    '</html>\n' % (label, page, _site_config(label), _navigation(label), body))


def _site_config(label, marker=True):
    return ('<script type="text/javascript">\nvar siteConfig = {"memberId":"%s","alibabaServer":"http://%s",'
            '"styleServer":"http://style.example.test"};\n</script>' % (label, MAIN_HOST if marker else
                                                                          "www.example.test"))


def _navigation(label, supply=True):
    nav = ['<li data-page-type="home"><a href="http://%s.1688.com/" title="首页">首页</a></li>' % label]
    if supply:
        nav.append('<li data-page-type="gy"><a href="http://%s.1688.com/page/offerlist.htm" title="供应产品">供应产品'
                   '</a></li>' % label)
    nav.append('<li data-page-type="about"><a href="http://%s.1688.com/page/creditdetail.htm" title="公司档案">'
               '公司档案</a></li>' % label)
    return '<ul class="nav">\n%s\n</ul>' % "\n".join(nav)


def _home_page(label, marker=True, supply=True):
    recommended = []
    for index in range(1, 4):
        recommended.append('<a href="http://detail.1688.com/offer/%d.html" title="%s 推荐%d"><img src="http://img.'
                           'example.test/r.jpg"></a>' % (6000000 + index, label, index))
    recommended.append('<a title="%s 推荐4" href="http://detail.1688.com/offer/6000004.html">推荐4</a>' % label)
    recommended.append('<a href="http://detail.1688.com/offer/6000005.html">推荐5</a>')
    return gbk_page('<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; '
                    'charset=gbk">\n<title>%s - 首页</title>\n%s\n</head>\n<body>\n%s\n<div class="recommend">\n%s\n'
                    '</div>\n</body>\n</html>\n' % (label, _site_config(label, marker), _navigation(label, supply),
                                                      "\n".join(recommended)))


@route(r"^[a-z0-9]+\.1688\.com$", r"^/$", methods=("GET", "HEAD"))
def shop_home(request):
    label = _label(request)
    if label == "nomarker":
        return _home_page(label, marker=False)
    if label == "nosupply":
        return _home_page(label, supply=False)
    if _shop(label) is None:
        return None
    return _home_page(label)


@route(r"^[a-z0-9]+\.1688\.com$", r"^/page/offerlist\.htm$", methods=("GET", "HEAD"))
def shop_offers(request):
    shop = _shop(_label(request))
    if shop is None:
        return None
    return _list_page(shop, 1)


@route(r"^[a-z0-9]+\.1688\.com$", r"^/athena/offerlist/", methods=("GET", "HEAD"))
def offer_list(request):
    match = PAGE_PATH.match(request.path)
    label = _label(request)
    if not match or match.group(1) != label:
        return None
    page = int(match.group(2))
    if label == "titles":
        if page != 1:
            return None
        shop = {"label": label, "layout": "main", "pages": 1, "per": len(TITLES), "dup": False}
        return _list_page(shop, 1, [(offer_link(1, i + 1), title) for i, title in enumerate(TITLES)])
    shop = _shop(label)
    if shop is None or page < 1 or page > shop["pages"]:
        return None
    return _list_page(shop, page)


def search_link(page, index):
    return "http://detail.1688.com/%s/%d.html" % ("buyer/offerdetail" if index % 2 else "offer",
                                                   8000000 + page * 1000 + index)


@route(r"^s\.1688\.com$", r"^/selloffer/offer_search\.htm$", methods=("GET", "HEAD"))
def search(request):
    keywords = request.param("keywords", "offer")
    pages = max(1, min(request.int_param("pages", 3), 5000))
    per = max(1, min(request.int_param("per", 4), 200))
    page = request.int_param("beginPage", 1)
    if page < 1 or page > pages:
        return None
    entries = []
    for index in range(1, per + 1):
        link = search_link(page, index)
        if index % 2:
            link = "http://click.1688.com/jump?to=" + link
        title = "%s 搜索 第%d页 产品%d" % (html.escape(keywords), page, index)
        entries.append('<li>\n<div class="sm-offer-photo"><a href="%s"><img src="http://img.example.test/s.jpg"></a>'
                       '</div>\n<h3 class="summary"><a href="%s" onmousedown="track(this,\'pos=%d\')" target="_blank"'
                       ' title="%s">%s</a></h3>\n</li>' % (link, link, index, title, title))
    entries.insert(1, '<li>\n<h3 class="summary"><a href="http://company%d.1688.com/" onmousedown="track(this,'
                      '\'pos=0\')" title="公司">公司</a></h3>\n</li>' % (zlib.crc32(keywords.encode()) % 1000))

    def address(number):
        return ("http://s.1688.com/selloffer/offer_search.htm?keywords=%s&amp;pages=%d&amp;per=%d&amp;beginPage=%d"
                % (html.escape(keywords), pages, per, number))

    pager = ['<div class="sm-pagination">']
    if page > 1:
        pager.append('<a href="%s" class="page-prev">上一页</a>' % address(page - 1))
    pager.append('<span class="page-cur">%d</span>' % page)
    if page < pages:
        pager.append('<a href="%s" class="page-next">下一页</a>' % address(page + 1))
    pager.append("</div>")
    pager.append('<div class="sm-pagination-total" data-max="%d">共%d页</div>' % (pages, pages))
    return gbk_page('<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; '
                    'charset=gbk">\n<title>%s - 搜索</title>\n</head>\n<body>\n<ul class="sm-offer-list">\n%s\n</ul>\n'
                    '%s\n</body>\n</html>\n' % (html.escape(keywords), "\n".join(entries), "\n".join(pager)))
