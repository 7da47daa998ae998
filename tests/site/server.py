#!/usr/bin/env python3
"""The local stand-in for the two web sites.

It answers both as an HTTP proxy (absolute-form requests, the way the program reaches it through its own proxy
option, with the real host names) and directly. Answers come from route modules (generators.py and routes/*.py)
and from fixture files below fixtures/<host>/<path>. A control interface lets tests inject faults, require proxy
credentials, read request counts and look at the last request of a path. See README.md.

    python3 server.py --port 0 [--latency-ms N] [--seed N] [--watch-stdin] [--verbose]

The first line written to stdout is the bound port.
"""

import argparse
import asyncio
import base64
import collections
import email.utils
import errno
import http
import importlib.util
import itertools
import json
import os
import random
import re
import resource
import selectors
import signal
import socket
import struct
import sys
import threading
import time
import urllib.parse

SITE_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, SITE_DIR)

import sitelib  # noqa: E402  (needs the path above)

FIXTURE_DIR = os.path.join(SITE_DIR, "fixtures")
CONTROL_HOST = "site.control"
CONTROL_PREFIX = "/__control/"
SERVER_VERSION = "LocalSite/1.0"
IDLE_TIMEOUT_S = 60
MAX_HEADERS = 100
MAX_HEAD_BYTES = 65536

TEXT_TYPES = {
    ".htm": "text/html", ".html": "text/html", ".txt": "text/plain", ".js": "application/javascript",
    ".json": "application/json", ".xml": "text/xml", ".css": "text/css", ".csv": "text/csv",
}
BINARY_TYPES = {
    ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".png": "image/png", ".gif": "image/gif",
    ".bmp": "image/bmp", ".webp": "image/webp",
}

FAULT_KINDS = ("status", "delay", "reset", "cut", "slow", "notpicture")


class Fault:
    """One fault rule: requests whose URL matches `match` (regular expression, searched in http://host/path?query),
    and whose method is `method` when one is given, get the fault with probability `share`, drawn from a
    generator seeded with `seed`, at most `times` times."""

    def __init__(self, fault_options, default_seed):
        self.kind = fault_options.get("kind", "status")
        if self.kind not in FAULT_KINDS:
            raise ValueError("unknown fault kind: " + str(self.kind))
        self.match = re.compile(fault_options.get("match", ""))
        self.method = fault_options.get("method") or None
        self.share = float(fault_options.get("share", 1.0))
        self.rng = random.Random(int(fault_options.get("seed", default_seed)))
        self.times = int(fault_options.get("times", -1))
        self.status = int(fault_options.get("status", 500))
        self.reason = fault_options.get("reason")
        self.body = fault_options.get("body", "")
        self.delay_ms = int(fault_options.get("delay_ms", 0))
        self.chunk_bytes = max(1, int(fault_options.get("chunk_bytes", 1024)))
        self.cut_bytes = fault_options.get("cut_bytes")

    def fires(self, method, url):
        """Called under the state lock."""
        if self.times == 0 or (self.method and self.method != method) or not self.match.search(url):
            return False
        if self.rng.random() >= self.share:
            return False
        if self.times > 0:
            self.times -= 1
        return True


class SiteState:
    def __init__(self, seed, latency_ms):
        self.lock = threading.Lock()
        self.seed = seed
        self.latency_ms = latency_ms
        self.reset()

    def reset(self):
        with self.lock:
            self.faults = []
            self.counts = collections.Counter()
            self.arrivals = []
            self.urls = []
            self.seen = []  # (url, number of the connection it came on, its Cookie header) of every request
            self.last = {}
            self.last_any = None
            self.proxy_auth = None
            sitelib.shop_growth.clear()

    def record(self, request, arrived, connection=0):
        entry = {
            "method": request.method, "url": request.url, "host": request.host, "path": request.path,
            "query": request.query, "proxied": request.proxied, "headers": request.headers,
            "body_b64": base64.b64encode(request.body).decode("ascii"),
        }
        with self.lock:
            self.counts[request.key] += 1
            self.arrivals.append((arrived, request.key))
            self.urls.append(request.url)
            self.seen.append((request.url, connection, request.headers.get("cookie", "")))
            self.last[request.key] = entry
            self.last_any = entry

    def pick_fault(self, method, url):
        with self.lock:
            for fault in self.faults:
                if fault.fires(method, url):
                    return fault
        return None


STATE = None


# The kernel notes when the bytes of a request reached the socket (a struct timespec of the wall clock, as ancillary
# data of recvmsg). The arrival of a request is that moment, not the later one at which the site got round to
# reading it: twenty connections opened together, or answers written in a burst, must not make the requests that
# came meanwhile look late, nor their answers.
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
READ_BYTES = 65536
STAMP_BYTES = socket.CMSG_SPACE(16)
ACCEPT_PAUSE_S = 0.1
MAX_STAMP_AGE_S = 1.0


def kernel_arrival(ancdata):
    """The arrival of the bytes just read on the loop's monotonic clock; now when the kernel gave no stamp."""
    now = time.monotonic()
    for level, kind, data in ancdata:
        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(data) >= 16:
            seconds, nanoseconds = struct.unpack("qq", data[:16])
            age = time.time() - (seconds + nanoseconds / 1e9)
            # The stamp is on the wall clock: should that clock have been set meanwhile, now is nearer the truth.
            if 0 <= age < MAX_STAMP_AGE_S:
                return now - age
    return now


CONNECTION_NUMBERS = itertools.count(1)


class Connection:
    """One client connection on a socket of its own, read and written by the event loop. Requests are taken from
    the bytes as they come in, with the kernel's arrival time; a task of the loop answers them one after the other
    (HTTP/1.1 keep-alive). Waits (latency, delays, slow bodies) never hold up other connections."""

    def __init__(self, sock, verbose):
        self.sock = sock
        self.number = next(CONNECTION_NUMBERS)
        self.fd = sock.fileno()
        self.loop = asyncio.get_running_loop()
        self.verbose = verbose
        try:
            self.peer = sock.getpeername()
        except OSError:
            self.peer = None
        self.buffer = bytearray()
        self.out = bytearray()
        self.requests = asyncio.Queue()
        self.lost = False
        self.broken = False  # a malformed request was read: nothing after it is taken
        self.reading = True
        self.closing = False  # closed once what is written has left
        self.loop.add_reader(self.fd, self.read_ready)
        self.task = self.loop.create_task(self.serve())  # held here: the loop keeps only a weak reference

    def read_ready(self):
        try:
            data, ancdata, _, _ = self.sock.recvmsg(READ_BYTES, STAMP_BYTES)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            self.connection_lost()
            return
        if not data:
            # The client has finished sending; the answer in hand may still be written.
            self.stop_reading()
            self.requests.put_nowait(None)
            return
        arrived = kernel_arrival(ancdata)
        self.buffer += data
        while not self.broken:
            taken = self.take_request(arrived)
            if taken is None:
                break
            self.requests.put_nowait(taken)

    def write(self, data):
        if self.lost or not data:
            return
        if not self.out:
            try:
                sent = self.sock.send(data)
            except (BlockingIOError, InterruptedError):
                sent = 0
            except OSError:
                self.connection_lost()
                return
            if sent == len(data):
                return
            data = memoryview(data)[sent:]
            self.loop.add_writer(self.fd, self.write_ready)
        self.out += data

    def write_ready(self):
        try:
            sent = self.sock.send(self.out)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            self.connection_lost()
            return
        del self.out[:sent]
        if not self.out:
            self.loop.remove_writer(self.fd)
            if self.closing:
                self.shut()

    def close(self):
        """Ends the connection once what was written has left."""
        self.stop_reading()
        if self.out and not self.lost:
            self.closing = True
        else:
            self.shut()

    def stop_reading(self):
        if self.reading and self.fd >= 0:
            self.reading = False
            self.loop.remove_reader(self.fd)

    def shut(self):
        """Ends the connection now, whatever is still to be written."""
        if self.fd < 0:
            return
        self.stop_reading()
        if self.out:
            self.loop.remove_writer(self.fd)
            self.out.clear()
        self.fd = -1
        self.sock.close()
        self.connection_lost()

    def connection_lost(self):
        if self.lost:
            return
        self.lost = True
        self.requests.put_nowait(None)
        self.shut()

    def take_request(self, arrived):
        """The next whole request in the buffer as (request, keep_alive, arrived), a bad request as (None, status,
        text), or None while it is incomplete."""
        end = self.buffer.find(b"\r\n\r\n")
        if end < 0:
            if len(self.buffer) > MAX_HEAD_BYTES:
                self.broken = True
                return None, 431, "request head too large"
            return None
        lines = self.buffer[:end].decode("latin-1").split("\r\n")
        words = lines[0].split()
        if len(words) != 3 or not words[2].startswith("HTTP/") or len(lines) > MAX_HEADERS + 1:
            self.broken = True
            return None, 400, "bad request"
        method, target, version = words
        headers = {}
        host_header = ""
        for line in lines[1:]:
            name, colon, value = line.partition(":")
            if not colon:
                continue
            name, value = name.strip().lower(), value.strip()
            if name == "host" and not host_header:
                host_header = value
            headers[name] = value
        try:
            length = int(headers.get("content-length") or 0)
        except ValueError:
            length = -1
        if length < 0:
            self.broken = True
            return None, 400, "bad content length"
        if len(self.buffer) < end + 4 + length:
            return None
        body = bytes(self.buffer[end + 4:end + 4 + length])
        del self.buffer[:end + 4 + length]

        connection = headers.get("connection", "").lower()
        keep_alive = connection == "keep-alive" if version == "HTTP/1.0" else connection != "close"
        if target.startswith("http://") or target.startswith("https://"):
            parts = urllib.parse.urlsplit(target)
            host, path, query, proxied = parts.hostname or "", parts.path or "/", parts.query, True
        else:
            path, _, query = target.partition("?")
            host = host_header.split(":", 1)[0]
            proxied = False
        return sitelib.Request(method, host.lower(), path, query, headers, body, proxied), keep_alive, arrived

    async def serve(self):
        try:
            while True:
                taken = await asyncio.wait_for(self.requests.get(), IDLE_TIMEOUT_S)
                if taken is None:
                    break
                if taken[0] is None:
                    response = sitelib.Response(taken[1], taken[2].encode("ascii"), "text/plain")
                    self.write(self.head(response, True) + response.body)
                    break
                if not await self.answer(*taken):
                    break
        except asyncio.TimeoutError:
            pass
        finally:
            self.close()

    async def answer(self, request, keep_alive, arrived):
        """Answers one request; False when the connection is to end. The answer is made at once and written when
        its time has come, so that answers due together go out together."""
        close = not keep_alive
        if request.host == CONTROL_HOST or (not request.proxied and request.path.startswith(CONTROL_PREFIX)):
            response = control(request)
            self.log(request, response)
            self.write(self.head(response, close) + response.body)
            return not close

        STATE.record(request, arrived, self.number)
        kind = None
        if request.proxied and STATE.proxy_auth is not None \
                and request.headers.get("proxy-authorization") != STATE.proxy_auth:
            response = sitelib.Response(407, b"<html>proxy credentials required</html>", "text/html",
                                        [("Proxy-Authenticate", 'Basic realm="local site"')])
        else:
            fault = STATE.pick_fault(request.method, request.url)
            kind = fault.kind if fault is not None else None
            if kind == "status":
                response = sitelib.Response(fault.status, fault.body.encode("gbk", errors="replace"),
                                            "text/html; charset=gbk", reason=fault.reason)
            elif kind == "notpicture":
                response = sitelib.gbk_page("<html><body>此图片已被删除</body></html>")
            elif kind == "reset":
                response = None
            else:
                response = sitelib.find_response(request) or fixture_response(request) or not_found()
        if kind == "cut":
            close = True
        head = self.head(response, close) if response is not None else b""
        body = b"" if response is None or request.method == "HEAD" else response.body

        # The latency runs from the request's arrival: the time the site takes to make the answer is part of it,
        # so a slow generator never adds to the delay a benchmark asks for.
        due = arrived + STATE.latency_ms / 1000.0
        if response is not None and response.delay_ms > 0:
            due = max(due, time.monotonic() + response.delay_ms / 1000.0)
        if kind == "delay":
            due += fault.delay_ms / 1000.0
        if kind is None or kind in ("delay", "status", "notpicture"):
            # Written by the timer itself: answers due together leave together, without a turn of this task
            # between each of them.
            if not await self.write_at(due, head + body):
                return False
            self.log(request, response)
            return not close

        await self.write_at(due, b"")
        if kind == "reset":
            self.reset_connection()
            return False
        if self.lost:
            return False
        self.log(request, response)
        if kind == "cut":
            cut = fault.cut_bytes if fault.cut_bytes is not None else len(response.body) // 2
            self.write(head + body[:int(cut)])
        else:  # slow
            self.write(head)
            for start in range(0, len(body), fault.chunk_bytes):
                await asyncio.sleep(fault.delay_ms / 1000.0)
                if self.lost:
                    return False
                self.write(body[start:start + fault.chunk_bytes])
        return not close

    def write_at(self, due, data):
        """A future that is done once data has been written at the time due (on the loop's monotonic clock); its
        result is False when the connection was lost before."""
        loop = asyncio.get_running_loop()
        written = loop.create_future()

        def write():
            if written.cancelled():
                return
            self.write(data)
            written.set_result(not self.lost)

        loop.call_at(due, write)
        return written

    @staticmethod
    def head(response, close):
        reason = response.reason
        if reason is None:
            try:
                reason = http.HTTPStatus(response.status).phrase
            except ValueError:
                reason = ""
        lines = ["HTTP/1.1 %d %s" % (response.status, reason), "Server: " + SERVER_VERSION,
                 "Date: " + email.utils.formatdate(usegmt=True)]
        lines += ["%s: %s" % (name, value) for name, value in response.headers]
        lines.append("Content-Length: %d" % len(response.body))
        if close:
            lines.append("Connection: close")
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1", errors="replace")

    def log(self, request, response):
        if self.verbose:
            sys.stderr.write("%s %s %s %d\n" % (self.peer, request.method, request.url, response.status))

    def reset_connection(self):
        # SO_LINGER with a zero time-out makes close() send a reset instead of an orderly end.
        if self.fd >= 0:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.shut()


def control(request):
    command = request.path[len(CONTROL_PREFIX):] if request.path.startswith(CONTROL_PREFIX) \
        else request.path.lstrip("/")
    try:
        payload = json.loads(request.body.decode("utf-8")) if request.body else {}
        if command == "ping":
            return sitelib.utf8_json({"ok": True})
        if command == "reset":
            STATE.reset()
            return sitelib.utf8_json({"ok": True})
        if command == "fault":
            fault = Fault(payload, STATE.seed)
            with STATE.lock:
                STATE.faults.append(fault)
            return sitelib.utf8_json({"ok": True})
        if command == "clear-faults":
            with STATE.lock:
                STATE.faults = []
            return sitelib.utf8_json({"ok": True})
        if command == "proxy-auth":
            user, password = payload.get("user"), payload.get("password")
            with STATE.lock:
                STATE.proxy_auth = None if user is None else \
                    "Basic " + base64.b64encode((user + ":" + (password or "")).encode("utf-8")).decode("ascii")
            return sitelib.utf8_json({"ok": True})
        if command == "grow":
            shop = str(payload.get("shop", ""))
            offers = int(payload.get("offers", 1))
            if not shop or offers < 0:
                raise ValueError("grow needs a shop and a number of offers of 0 or more")
            total = sitelib.shop_growth.get(shop, 0) + offers
            sitelib.shop_growth[shop] = total
            return sitelib.utf8_json({"ok": True, "offers": total})
        if command == "latency":
            STATE.latency_ms = int(payload.get("ms", 0))
            return sitelib.utf8_json({"ok": True})
        if command == "counts":
            with STATE.lock:
                return sitelib.utf8_json(dict(STATE.counts))
        if command == "count":
            with STATE.lock:
                return sitelib.utf8_json({"count": STATE.counts.get(request.param("key", ""), 0)})
        if command == "requests":
            pattern = re.compile(request.param("match", ""))
            with STATE.lock:
                return sitelib.utf8_json({"count": sum(1 for url in STATE.urls if pattern.search(url))})
        if command == "connections":
            pattern = re.compile(request.param("match", ""))
            with STATE.lock:
                numbers = {number for url, number, _ in STATE.seen if pattern.search(url)}
            return sitelib.utf8_json({"count": len(numbers)})
        if command == "cookies":
            pattern = re.compile(request.param("match", ""))
            with STATE.lock:
                cookies = [[url, cookie] for url, _, cookie in STATE.seen if pattern.search(url)]
            return sitelib.utf8_json({"cookies": cookies})
        if command == "arrivals":
            pattern = re.compile(request.param("match", ""))
            with STATE.lock:
                times = [at for at, key in STATE.arrivals if pattern.search(key)]
            return sitelib.utf8_json({"count": len(times), "times": sorted(times), "first": min(times, default=0),
                                      "last": max(times, default=0)})
        if command == "last":
            key = request.param("key")
            with STATE.lock:
                entry = STATE.last.get(key) if key else STATE.last_any
            return sitelib.utf8_json(entry or {})
    except (ValueError, re.error) as error:
        return sitelib.utf8_json({"ok": False, "error": str(error)}, status=400)
    return sitelib.utf8_json({"ok": False, "error": "unknown control command"}, status=404)


def fixture_response(request):
    """fixtures/<host>/<path>: text files are kept in UTF-8 and sent in GBK; a file whose name ends in ".utf8"
    (looked up as <path>.utf8) is sent as it is, in UTF-8; pictures are sent as they are."""
    path = urllib.parse.unquote(request.path)
    if path.endswith("/"):
        path += "index.htm"
    host_dir = os.path.realpath(os.path.join(FIXTURE_DIR, request.host))
    candidate = os.path.realpath(os.path.join(host_dir, path.lstrip("/")))
    if not candidate.startswith(host_dir + os.sep):
        return None
    extension = os.path.splitext(candidate)[1].lower()
    if os.path.isfile(candidate + ".utf8"):
        with open(candidate + ".utf8", "rb") as file:
            return sitelib.Response(200, file.read(), TEXT_TYPES.get(extension, "text/html") + "; charset=utf-8")
    if not os.path.isfile(candidate):
        return None
    with open(candidate, "rb") as file:
        data = file.read()
    if extension in BINARY_TYPES:
        return sitelib.Response(200, data, BINARY_TYPES[extension])
    text = data.decode("utf-8")
    return sitelib.Response(200, text.encode("gbk", errors="replace"),
                            TEXT_TYPES.get(extension, "text/html") + "; charset=gbk")


def not_found():
    return sitelib.gbk_page("<html><body>页面不存在</body></html>", status=404)


def load_route_modules():
    names = [os.path.join(SITE_DIR, "generators.py")]
    routes_dir = os.path.join(SITE_DIR, "routes")
    if os.path.isdir(routes_dir):
        names += [os.path.join(routes_dir, name) for name in sorted(os.listdir(routes_dir))
                  if name.endswith(".py") and not name.startswith("_")]
    for path in names:
        fault_options = importlib.util.spec_from_file_location("site_routes_" + os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(fault_options)
        fault_options.loader.exec_module(module)


def accept_connections(listener, verbose):
    """Takes every connection waiting on the listening socket. When the site runs out of descriptors, the rest
    wait in the backlog and are taken a little later."""
    loop = asyncio.get_running_loop()
    while True:
        try:
            sock, _ = listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        except OSError as error:
            if error.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM):
                loop.remove_reader(listener.fileno())
                loop.call_later(ACCEPT_PAUSE_S, loop.add_reader, listener.fileno(), accept_connections, listener,
                                verbose)
            return
        sock.setblocking(False)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        Connection(sock, verbose)


async def serve(args):
    loop = asyncio.get_running_loop()
    stopped = asyncio.Event()

    listener = socket.create_server((args.host, args.port), backlog=256, reuse_port=False)
    listener.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)  # accepted sockets inherit it
    listener.setblocking(False)
    loop.add_reader(listener.fileno(), accept_connections, listener, args.verbose)
    print(listener.getsockname()[1], flush=True)

    for number in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(number, stopped.set)
    if args.watch_stdin:
        def watch():
            while sys.stdin.buffer.read(4096):
                pass
            loop.call_soon_threadsafe(stopped.set)
        threading.Thread(target=watch, daemon=True).start()

    await stopped.wait()
    # Open connections end with the loop.
    loop.remove_reader(listener.fileno())
    listener.close()


def main():
    global STATE
    parser = argparse.ArgumentParser(description="Local stand-in for the web sites.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--latency-ms", type=int, default=0, help="delay added to every answer")
    parser.add_argument("--seed", type=int, default=1, help="default seed of fault rules")
    parser.add_argument("--watch-stdin", action="store_true", help="stop when standard input is closed")
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    args = parser.parse_args()

    STATE = SiteState(args.seed, args.latency_ms)
    load_route_modules()
    # select() waits to the microsecond; epoll and poll round their waits up to whole milliseconds, which would
    # make every answer up to a millisecond later than its latency. It takes descriptors below 1024 only: with no
    # more open, a connection beyond that is refused (and retried by the loop) rather than stopping the site.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY or soft > 1024:
        resource.setrlimit(resource.RLIMIT_NOFILE, (1024, hard))
    with asyncio.Runner(loop_factory=lambda: asyncio.SelectorEventLoop(selectors.SelectSelector())) as runner:
        runner.run(serve(args))


if __name__ == "__main__":
    main()
