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
import base64
import collections
import importlib.util
import json
import os
import random
import re
import signal
import socket
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SITE_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, SITE_DIR)

import sitelib  # noqa: E402  (needs the path above)

FIXTURE_DIR = os.path.join(SITE_DIR, "fixtures")
CONTROL_HOST = "site.control"
CONTROL_PREFIX = "/__control/"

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
            self.last = {}
            self.last_any = None
            self.proxy_auth = None

    def record(self, request):
        entry = {
            "method": request.method, "url": request.url, "host": request.host, "path": request.path,
            "query": request.query, "proxied": request.proxied, "headers": request.headers,
            "body_b64": base64.b64encode(request.body).decode("ascii"),
        }
        arrived = time.monotonic()
        with self.lock:
            self.counts[request.key] += 1
            self.arrivals.append((arrived, request.key))
            self.last[request.key] = entry
            self.last_any = entry

    def pick_fault(self, method, url):
        with self.lock:
            for fault in self.faults:
                if fault.fires(method, url):
                    return fault
        return None


STATE = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LocalSite/1.0"
    sys_version = ""

    def version_string(self):
        return self.server_version
    verbose = False
    timeout = 60

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, format, *args):  # noqa: A002  (signature of the base class)
        if self.verbose:
            sys.stderr.write("%s %s\n" % (self.address_string(), format % args))

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def handle_any(self):
        arrived = time.monotonic()
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        headers = {name.lower(): value for name, value in self.headers.items()}
        if self.path.startswith("http://") or self.path.startswith("https://"):
            parts = urllib.parse.urlsplit(self.path)
            host, path, query, proxied = parts.hostname or "", parts.path or "/", parts.query, True
        else:
            path, _, query = self.path.partition("?")
            host = (self.headers.get("Host") or "").split(":", 1)[0]
            proxied = False
        request = sitelib.Request(self.command, host.lower(), path, query, headers, body, proxied)

        if request.host == CONTROL_HOST or (not proxied and path.startswith(CONTROL_PREFIX)):
            self.send(self.control(request))
            return

        STATE.record(request)

        def after_latency():
            # The latency runs from the request's arrival: the time the site takes to make the answer is part of
            # it, so a slow generator never adds to the delay a benchmark asks for.
            if STATE.latency_ms > 0:
                remaining = STATE.latency_ms / 1000.0 - (time.monotonic() - arrived)
                if remaining > 0:
                    time.sleep(remaining)

        if proxied and STATE.proxy_auth is not None:
            if headers.get("proxy-authorization") != STATE.proxy_auth:
                after_latency()
                self.send(sitelib.Response(407, b"<html>proxy credentials required</html>", "text/html",
                                           [("Proxy-Authenticate", 'Basic realm="local site"')]))
                return

        fault = STATE.pick_fault(request.method, request.url)
        if fault is not None and fault.kind == "reset":
            after_latency()
            self.reset_connection()
            return
        if fault is not None and fault.kind == "delay":
            after_latency()
            time.sleep(fault.delay_ms / 1000.0)
        if fault is not None and fault.kind == "status":
            after_latency()
            self.send(sitelib.Response(fault.status, fault.body.encode("gbk", errors="replace"),
                                       "text/html; charset=gbk", reason=fault.reason))
            return
        if fault is not None and fault.kind == "notpicture":
            after_latency()
            self.send(sitelib.gbk_page("<html><body>此图片已被删除</body></html>"))
            return

        response = sitelib.find_response(request) or fixture_response(request) or not_found()
        after_latency()
        if fault is not None and fault.kind == "cut":
            cut = fault.cut_bytes if fault.cut_bytes is not None else len(response.body) // 2
            self.send(response, cut_at=int(cut))
        elif fault is not None and fault.kind == "slow":
            self.send(response, chunk_bytes=fault.chunk_bytes, chunk_delay_ms=fault.delay_ms)
        else:
            self.send(response)

    def send(self, response, cut_at=None, chunk_bytes=None, chunk_delay_ms=0):
        self.send_response(response.status, response.reason)
        for name, value in response.headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(response.body)))
        if cut_at is not None:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers_buffered()
        body = b"" if self.command == "HEAD" else response.body
        try:
            if cut_at is not None:
                self.wfile.write(self._headers_buffer_bytes + body[:cut_at])
            elif chunk_bytes is not None:
                self.wfile.write(self._headers_buffer_bytes)
                for start in range(0, len(body), chunk_bytes):
                    time.sleep(chunk_delay_ms / 1000.0)
                    self.wfile.write(body[start:start + chunk_bytes])
            else:
                # Headers and body in one write: no small-segment stall between them.
                self.wfile.write(self._headers_buffer_bytes + body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def end_headers_buffered(self):
        self._headers_buffer.append(b"\r\n")
        self._headers_buffer_bytes = b"".join(self._headers_buffer)
        self._headers_buffer = []

    def reset_connection(self):
        # SO_LINGER with a zero time-out makes close() send a reset instead of an orderly end.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RD)
        except OSError:
            pass
        self.connection.close()

    def control(self, request):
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
            if command == "latency":
                STATE.latency_ms = int(payload.get("ms", 0))
                return sitelib.utf8_json({"ok": True})
            if command == "counts":
                with STATE.lock:
                    return sitelib.utf8_json(dict(STATE.counts))
            if command == "count":
                with STATE.lock:
                    return sitelib.utf8_json({"count": STATE.counts.get(request.param("key", ""), 0)})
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


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 256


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
    Handler.verbose = args.verbose
    load_route_modules()
    server = Server((args.host, args.port), Handler)
    print(server.server_address[1], flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.watch_stdin:
        def watch():
            while sys.stdin.buffer.read(4096):
                pass
            stop()
        threading.Thread(target=watch, daemon=True).start()

    server.serve_forever(poll_interval=0.05)
    server.server_close()


if __name__ == "__main__":
    main()
