"""The generated product catalogue: a product page for every offer the generated shops and searches link to.

    http://detail.1688.com/offer/<digits>.html               the product page of offer <digits> (also below
                                                             /buyer/offerdetail/)
    http://desc.1688.com/catalogue/<digits>.js?offerId=...    its description answer

Fixture pages (tests/data/product/pages, served by routes/product.py, which loads first) keep their names; every
other offer made only of digits gets a page generated from its number: the same number gives the same page, byte
for byte, every run. Pages are sent in GBK and weigh 40 to 60 KB; descriptions 3 to 7 KB. A page carries every
field the product page reader looks for: offer id, category, seller, title, location, suggested retail price,
wholesale prices, sale combinations with their prices and stock, invoice and warranty, the four product times and
the address of the description service.

catalogue_product(offer) returns the values a page was generated from, for tests and scripts that import this
module.
"""

import random

from sitelib import Response, gbk_page, route

_WORDS = ["春夏", "新款", "韩版", "修身", "连衣裙", "纯棉", "短袖", "T恤", "休闲", "裤", "男装", "女装", "外套",
          "衬衫", "雪纺", "牛仔", "加厚", "保暖", "针织", "开衫", "宽松", "百搭", "简约", "复古", "印花", "条纹"]
_LOCATIONS = ["浙江 杭州市 萧山", "浙江 义乌市", "广东 广州市", "广东 深圳市 宝安", "江苏 苏州市", "上海市",
              "福建 泉州市 晋江", "山东 青岛市", "北京市"]
_COLOURS = [("28320", "红色"), ("28321", "蓝色"), ("28322", "黑色"), ("28323", "白色"), ("28324", "灰色")]
_SIZES = [("28314", "S"), ("28315", "M"), ("28316", "L"), ("28317", "XL")]
_YES_NO = ["有", "无", " 有 ", "无"]
_FILLER = ["精选", "热卖", "推荐", "货源", "批发", "现货", "包邮", "厂家", "直销", "质量", "保证", "品牌"]


def catalogue_product(offer):
    """The values of the generated page of an offer number."""
    rng = random.Random(offer * 7919 + 17)
    words = rng.sample(_WORDS, rng.randint(3, 6))
    title = " ".join(words) + " %d" % offer
    location = _LOCATIONS[rng.randrange(len(_LOCATIONS))]
    cents = rng.randint(500, 99900)
    prices = [cents, max(100, cents - rng.randint(0, 300))]
    retail = cents * 3 + rng.randint(0, 99)
    colours = rng.sample(_COLOURS, rng.randint(1, 3))
    sizes = rng.sample(_SIZES, rng.randint(1, 3))
    combinations = []
    for size_id, _ in sizes:
        for colour_id, _ in colours:
            combinations.append(("20509:%s;1627207:%s;" % (size_id, colour_id),
                                 "%d.%02d" % divmod(cents + rng.randint(0, 500), 100), str(rng.randint(0, 500))))
    return {
        "offer": offer,
        "title": title,
        "category": str(1000000 + rng.randint(0, 99999)),
        "seller": "seller%05d" % rng.randint(0, 99999),
        "location": location,
        "prices": ["%d.%02d" % divmod(p, 100) for p in prices],
        "retail": "%d.%02d" % divmod(retail, 100),
        "colours": colours,
        "sizes": sizes,
        "combinations": combinations,
        "invoice": _YES_NO[rng.randrange(4)],
        "warranty": _YES_NO[rng.randrange(4)],
        "published": "2024-%02d-%02d 09:%02d:00" % (rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 59)),
        "page_size": rng.randint(40 * 1024, 60 * 1024),
        "description_size": rng.randint(3 * 1024, 7 * 1024),
    }


def _filler(rng, offer, budget):
    """Recommended offers of the same shop, up to about budget bytes in GBK."""
    parts = []
    used = 0
    n = 0
    # The draws of rng.choice(_FILLER), without its call per character: the site makes these pages on its one
    # event loop, where every millisecond holds up the other answers.
    below = rng._randbelow
    count = len(_FILLER)
    while used < budget:
        n += 1
        name = _FILLER[below(count)] + _FILLER[below(count)] + _FILLER[below(count)] + _FILLER[below(count)] \
            + _FILLER[below(count)] + _FILLER[below(count)]
        item = ('<li class="rec-item"><a href="http://detail.1688.com/offer/%d.html" target="_blank">'
                '<img src="http://img.china.alibaba.com/img/ibank/%d.summ.jpg" alt="%s"/></a>'
                '<p class="rec-title">%s %d</p><em class="rec-price">&yen;%d.%02d</em></li>\n'
                % (offer + 100000 + n, offer * 10 + n, name, name, n, rng.randint(1, 999), rng.randint(0, 99)))
        parts.append(item)
        # ASCII bytes count once, the Chinese characters twice in GBK.
        used += len(item) + 12 + 12
    return "".join(parts)


def _page(offer):
    p = catalogue_product(offer)
    rng = random.Random(offer)
    sku_values = "".join('  <li data-value="1627207:%s" title="%s"><span>%s</span></li>\n' % (i, n, n)
                         for i, n in p["colours"])
    sku_values += "".join('  <li data-value="20509:%s" title="%s"><span>%s</span></li>\n' % (i, n, n)
                          for i, n in p["sizes"])
    sku_map = ",".join('"%s":{"price":"%s","stock":"%s"}' % c for c in p["combinations"])
    head = """<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>%(title)s - 阿里巴巴</title>
<script type="text/javascript">
var iDetailConfig = {
    'offerid':'%(offer)d',
    'catid':'%(category)s',
    'unit':'件',
    'publishTime':'%(published)s'
};
var iDetailData = {"uid":"%(seller)s","isTP":true,"beginAmount":"2"};
</script>
</head>
<body>
<div class="header"><ul class="nav">
""" % p
    body = """</ul></div>
<input type="hidden" id="title" value="%(title)s" />
<div class="detail-line">
  <ul>
    <li class="de-line"><span class="de-line-l">发货地：</span><span class="de-line-r">%(location)s</span></li>
    <li class="de-line"><span class="de-line-l">建议零售价：</span><span class="de-line-r">%(retail)s元</span></li>
  </ul>
</div>
<div class="price">
""" % p
    body += "".join('  <span class="de-pnum">%s</span>' % price for price in p["prices"]) + "\n</div>\n"
    body += '<div class="obj-sku">\n' + sku_values + "</div>\n"
    body += ('<script type="text/javascript">\nvar iDetailSku = {"valItemInfo":{"skuMap":{%s}}};\n</script>\n'
             % sku_map)
    body += """<div class="service">
  <ul>
    <li><span>发票:</span>%(invoice)s</li>
    <li><span>保修:</span>%(warranty)s</li>
  </ul>
</div>
<div id="desc-lazyload-container" class="desc-lazyload-container" data-url="http://desc.1688.com/catalogue/%(offer)d.js" data-tfs-url="">加载中...</div>
<div class="recommend"><ul>
""" % p
    tail = "</ul></div>\n</body>\n</html>\n"
    fixed = len((head + body + tail).encode("gbk"))
    return head + body + _filler(rng, offer, p["page_size"] - fixed) + tail


def _description(offer):
    p = catalogue_product(offer)
    rng = random.Random(offer + 1)
    parts = ['<p class=\\"intro\\">%s</p>' % p["title"]]
    size = 60
    n = 0
    while size < p["description_size"]:
        n += 1
        line = ('<p style=\\"margin:0\\"><img src=\\"http://img.china.alibaba.com/img/ibank/%d.jpg\\"/>'
                '%s 第%d段 %s</p>' % (offer * 100 + n, "".join(rng.choice(_FILLER) for _ in range(8)), n,
                                      "".join(rng.choice(_WORDS) for _ in range(4))))
        parts.append(line)
        size += len(line) + 24
    return 'var offer_details={"offerDesc":"%s","success":true};' % "".join(parts)


def _offer(request, extension):
    name = request.path.rsplit("/", 1)[1][:-len(extension)]
    if not name.isdigit() or len(name) > 12:
        return None
    return int(name)


@route(r"^detail\.1688\.com$", r"^/(offer|buyer/offerdetail)/\d+\.html$", methods=("GET", "HEAD"))
def catalogue_page(request):
    offer = _offer(request, ".html")
    if offer is None:
        return None
    return gbk_page(_page(offer))


@route(r"^desc\.1688\.com$", r"^/catalogue/\d+\.js$", methods=("GET", "HEAD"))
def catalogue_description(request):
    offer = _offer(request, ".js")
    if offer is None:
        return None
    return Response(200, _description(offer).encode("gbk", errors="replace"), "application/javascript; charset=gbk")
