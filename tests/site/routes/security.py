"""Hostile answers: what a page or a picture host could send to hurt the program.

On every host, below /_hostile/:

| Path | Answer |
|---|---|
| `/_hostile/gzip-bomb?mb=N` | a gzip body (Content-Encoding: gzip) that expands to N MB of zeros (default 256), about N KB sent |
| `/_hostile/encoded?as=E` | a short page sent with Content-Encoding E: `gzip`, `deflate`, `br` or `gzip,gzip` (gzipped twice) |
| `/_hostile/loop` | a 302 to itself, for ever |
| `/_hostile/redirect?status=N&to=URL[&only=METHOD]` | status N (default 302) with Location URL; with `only`, a small page for other methods |

Product pages, http://detail.1688.com/offer/sec-<name>.html:

| name | page |
|---|---|
| bomb | the page itself is a gzip bomb of 256 MB |
| bombpic, loop, private | a catalogue page whose description (desc.1688.com/catalogue/sec-<name>.js) holds a picture that is a gzip bomb of 128 MB starting like a JPEG, that redirects to itself, or that lies at 127.0.0.1 and at localhost; each with a good picture |
| many | a catalogue page whose description holds 40 different pictures |

Pictures on img03.taobaocdn.com/hostile/ (bomb.jpg, loop.jpg, good.jpg, many-<k>.jpg) and on the hosts 127.0.0.1
and localhost below /taobaocdn.com/ (so that the description's host filter lets them through).
"""

import functools
import gzip
import struct
import zlib

import sitelib
from sitelib import Response, gbk_page, redirect, route

_CHUNK = 1 << 20


@functools.lru_cache(maxsize=4)
def _gzip_zeros(megabytes, head=b""):
    """A gzip member holding `head` and then `megabytes` MB of zeros, made without compressing them all: after a
    full flush the compressor starts afresh, so every further megabyte compresses to the same bytes."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(_CHUNK)
    first = compressor.compress(head) + compressor.compress(chunk) + compressor.flush(zlib.Z_FULL_FLUSH)
    repeated = compressor.compress(chunk) + compressor.flush(zlib.Z_FULL_FLUSH)
    body = first + repeated * (megabytes - 1) + compressor.flush()
    crc = zlib.crc32(head)
    for _ in range(megabytes):
        crc = zlib.crc32(chunk, crc)
    header = b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff"
    size = len(head) + megabytes * _CHUNK
    return header + body + struct.pack("<II", crc & 0xFFFFFFFF, size & 0xFFFFFFFF)


def _bomb(megabytes, content_type, head=b""):
    return Response(200, _gzip_zeros(megabytes, head), content_type, [("Content-Encoding", "gzip")])


@route(r"", r"^/_hostile/gzip-bomb$")
def gzip_bomb(request):
    return _bomb(max(1, request.int_param("mb", 256)), "text/html; charset=gbk")


_ENCODED_TEXT = "<html><body>编码过的页面</body></html>".encode("gbk")


@route(r"", r"^/_hostile/encoded$")
def encoded(request):
    kind = request.param("as", "gzip")
    if kind == "gzip":
        body = gzip.compress(_ENCODED_TEXT)
    elif kind == "deflate":
        body = zlib.compress(_ENCODED_TEXT)
    elif kind == "gzip,gzip":
        body = gzip.compress(gzip.compress(_ENCODED_TEXT))
    else:
        body = b"\x0b\x80not-really-brotli"
    return Response(200, body, "text/html; charset=gbk", [("Content-Encoding", kind.replace(",", ", "))])


@route(r"", r"^/_hostile/loop$")
def loop(request):
    return redirect(request.url)


@route(r"", r"^/_hostile/redirect$")
def redirect_to(request):
    only = request.param("only")
    if only and request.method != only:
        return gbk_page("<html><body>不跳转</body></html>")
    return redirect(request.param("to", "/"), status=request.int_param("status", 302))


# --- Product pages -----------------------------------------------------------------------------------------------

def _module_of(handler_name):
    for _, _, _, handler in sitelib._routes:
        if handler.__name__ == handler_name:
            return handler.__globals__
    raise RuntimeError("route module with %s is not loaded" % handler_name)


_catalogue = _module_of("catalogue_page")
SEC_OFFER = 434343
_PICTURES = "http://img03.taobaocdn.com/hostile/"
_DESCRIPTION_PICTURES = {
    "bombpic": [_PICTURES + "bomb.jpg", _PICTURES + "good.jpg"],
    "loop": [_PICTURES + "loop.jpg", _PICTURES + "good.jpg"],
    "private": ["http://127.0.0.1/taobaocdn.com/private.jpg", "http://localhost/taobaocdn.com/private-name.jpg",
                _PICTURES + "good.jpg"],
    "many": [_PICTURES + "many-%d.jpg" % k for k in range(1, 41)],
}


@route(r"^detail\.1688\.com$", r"^/offer/sec-[a-z]+\.html$", methods=("GET", "HEAD"))
def hostile_product(request):
    name = request.path.rsplit("/", 1)[1][4:-5]
    if name == "bomb":
        return _bomb(256, "text/html; charset=gbk")
    if name not in _DESCRIPTION_PICTURES:
        return None
    page = _catalogue["_page"](SEC_OFFER)
    return gbk_page(page.replace("http://desc.1688.com/catalogue/%d.js" % SEC_OFFER,
                                 "http://desc.1688.com/catalogue/sec-%s.js" % name, 1))


@route(r"^desc\.1688\.com$", r"^/catalogue/sec-[a-z]+\.js$", methods=("GET", "HEAD"))
def hostile_description(request):
    name = request.path.rsplit("/", 1)[1][4:-3]
    pictures = _DESCRIPTION_PICTURES.get(name)
    if pictures is None:
        return None
    tags = "".join('<p><img src=\\"%s\\"/></p>' % address for address in pictures)
    text = 'var offer_details={"offerDesc":"<p>%s</p>%s","success":true};' % (name, tags)
    return Response(200, text.encode("gbk"), "application/javascript; charset=gbk")


_JPEG = b"\xFF\xD8\xFF\xE0" + bytes(range(256)) * 8 + b"\xFF\xD9"


@route(r"^img03\.taobaocdn\.com$", r"^/hostile/", methods=("GET", "HEAD"))
def hostile_picture(request):
    name = request.path[len("/hostile/"):]
    if name == "bomb.jpg":
        # It starts like a JPEG, so that whole it would pass for a picture.
        return _bomb(128, "image/jpeg", b"\xFF\xD8\xFF\xE0")
    if name == "loop.jpg":
        return redirect(request.url)
    return Response(200, _JPEG, "image/jpeg")


@route(r"^(127\.0\.0\.1|localhost)$", r"^/taobaocdn\.com/", methods=("GET", "HEAD"))
def private_picture(request):
    return Response(200, _JPEG, "image/jpeg")
