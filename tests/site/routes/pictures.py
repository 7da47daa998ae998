"""Pictures and descriptions for the picture steps.

Picture hosts: the Taobao picture host (img01.taobaocdn.com ...), the Alibaba one (cbu01.alicdn.com) and a plain
web host (img.example.com), each serving /pics/<name>:

| name | answer |
|---|---|
| *.jpg, *.jpeg, no extension | a real 8x8 baseline JPEG |
| *.png | a real 2x2 PNG |
| *.gif | a real 1x1 GIF |
| *.bmp | a real 1x1 BMP |
| error.jpg, error*.jpg | an HTML error page with status 200 and an image content type |
| missing*.* | 404 |
| big*.jpg | a JPEG padded to 64 KB (for cut and slow transfers: add a `cut` or `slow` fault on it) |

The same picture is served for every query. Sizes: a name that holds ".310x310" or ".summ" is served like the
plain name, so every size alternative of a picture exists unless the name starts with "only-large" (then only the
plain name exists and the sized names give 404).

Pages: detail.1688.com/media/offer/<id>.html is a product page with a large picture, a thumbnail strip and a colour
block; www.1688.com/media/desc/<id>.htm a description with the kinds of picture references the steps look at.
"""

import struct
import zlib

from sitelib import Response, gbk_page, route


def _png():
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"\xff\x00\x00\x00\xff\x00" for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def _gif():
    # 1x1, a two-colour global table, one image block with LZW minimum code size 2.
    return (b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\xff\x00\x00\x00\x00\x00"
            + b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00" + b"\x3b")


def _jpeg(padding=0):
    # An 8x8 grey baseline JPEG: one component, all quantiser steps 1, the standard luminance Huffman tables, and a
    # single block whose DC difference is 0 and whose AC part is an end of block.
    dc_counts = bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0])
    dc_values = bytes(range(12))
    ac_counts = bytes([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D])
    ac_values = bytes.fromhex(
        "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
        "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
        "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
        "f5f6f7f8f9fa")

    def segment(marker, data):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(data) + 2) + data

    comment = segment(0xFE, b"x" * padding) if padding else b""
    return (b"\xff\xd8"
            + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + comment
            + segment(0xDB, b"\x00" + b"\x01" * 64)
            + segment(0xC0, b"\x08" + struct.pack(">HH", 8, 8) + b"\x01" + b"\x01\x11\x00")
            + segment(0xC4, b"\x00" + dc_counts + dc_values)
            + segment(0xC4, b"\x10" + ac_counts + ac_values)
            + segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
            + b"\x2b"  # DC category 0 (00), end of block (1010), padded with ones
            + b"\xff\xd9")


def _bmp():
    pixels = b"\x00\x00\xff\x00"  # one blue-green-red pixel and row padding
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


JPEG = _jpeg()
BIG_JPEG = _jpeg(60000)
PNG = _png()
GIF = _gif()
BMP = _bmp()

PICTURE_HOSTS = r"^(img\d*\.taobaocdn\.com|cbu01\.alicdn\.com|img\.example\.com)$"


@route(PICTURE_HOSTS, r"^/pics/[^?]*$")
def picture(request):
    name = request.path.rsplit("/", 1)[-1]
    plain = name.replace(".310x310", "").replace(".summ", "")
    if plain.startswith("missing") or (plain.startswith("only-large") and plain != name):
        return gbk_page("<html><body>404 Not Found</body></html>", status=404)
    lower = plain.lower()
    if lower.startswith("error"):
        return Response(200, "<html><body>图片不存在</body></html>".encode("gbk"), "image/jpeg")
    if lower.endswith(".png"):
        return Response(200, PNG, "image/png")
    if lower.endswith(".gif"):
        return Response(200, GIF, "image/gif")
    if lower.endswith(".bmp"):
        return Response(200, BMP, "image/bmp")
    if lower.startswith("big"):
        return Response(200, BIG_JPEG, "image/jpeg")
    return Response(200, JPEG, "image/jpeg")


def _offer_page(offer):
    tb = "http://img01.taobaocdn.com/pics/"
    return (
        '<html><head><title>商品%s</title></head><body>'
        '<div id="de-pic-310310" class="pic"><img alt="大图" src="%smain-%s.310x310.jpg"/></div>'
        '<ul id="de-pic-thumbs" class="thumbs">'
        '<li><img src="%smain-%s.summ.jpg"/></li>'
        '<li><img src="%sside-%s.summ.jpg"/></li>'
        '<li><img src="%sback-%s.summ.jpg"/></li>'
        '</ul>'
        '<ul data-property="颜色分类" class="colours">'
        '<li data-value="1627207:28341"><a style="background-image:url(%sred-%s.jpg)">红色</a></li>'
        '<li data-value="1627207:28338"><a style="background-image:url(%sblue-%s.jpg)">蓝色</a></li>'
        '</ul></body></html>' % ((offer, tb, offer) + (tb, offer) * 5))


@route(r"^detail\.1688\.com$", r"^/media/offer/(\d+)\.html$")
def offer_page(request):
    return gbk_page(_offer_page(request.path.rsplit("/", 1)[-1].split(".")[0]))


def _description(offer):
    tb = "http://img01.taobaocdn.com/pics/"
    ali = "http://cbu01.alicdn.com/pics/"
    return (
        '<p>说明%s</p>'
        '<a href="http://shop.example.com/"><img src="%sshared.jpg"/></a>'
        '<img src="%sown-%s.png"/>'
        '<td background="%sbg-%s.gif"></td>'
        '<img src="%sali-%s.jpg"/>'
        '<a href="http://amos.alicdn.com/msg?uid=1"><img src="%sonline.gif"/></a>'
        '<embed src="x.swf"></embed>' % (offer, tb, tb, offer, tb, offer, ali, offer, tb))


@route(r"^www\.1688\.com$", r"^/media/desc/(\d+)\.htm$")
def description(request):
    return gbk_page(_description(request.path.rsplit("/", 1)[-1].split(".")[0]))
