#!/usr/bin/env python3
"""A calendar server for the subscription tests, on 127.0.0.1 at a port the system picks.

Usage: feed-server.py FOLDER. Prints the port on its first line, then serves until killed.
GET /feeds/PATH answers with FOLDER/PATH, with an ETag and a Last-Modified, or 304 when the
request's If-None-Match is that ETag. FOLDER/PATH.mode, when present, makes it answer
otherwise instead:
  404, 500         that status
  stall            nothing at all, for a minute
  grow             60 MiB of calendar lines, no Content-Length
  grow-declared    a Content-Length of 60 MiB, then calendar lines until the client leaves
  loop             a redirect to itself
  redirect:TARGET  a redirect to TARGET
  plain            the file with neither ETag nor Last-Modified, as some servers send it
Each request is logged to FOLDER/requests.log as "PATH IF-NONE-MATCH" ("-" for none).
"""

import hashlib
import http.server
import os
import sys
import time
import urllib.parse

FOLDER = sys.argv[1]
LARGE = 60 * 1024 * 1024
CHUNK = b"X-PAD:" + b"x" * 1016 + b"\r\n"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urllib.parse.unquote(self.path)
        match = self.headers.get("If-None-Match")
        with open(os.path.join(FOLDER, "requests.log"), "a") as log:
            log.write("%s %s\n" % (path, match or "-"))
        parts = path.split("?")[0].split("/")[2:]
        if not path.startswith("/feeds/") or any(p in ("", ".", "..") for p in parts):
            return self.answer(404)
        name = os.path.join(FOLDER, *parts)
        mode = ""
        if os.path.exists(name + ".mode"):
            with open(name + ".mode") as f:
                mode = f.read().strip()
        if mode in ("404", "500"):
            return self.answer(int(mode))
        if mode == "stall":
            time.sleep(60)
            return
        if mode == "loop":
            return self.answer(302, location=self.path)
        if mode.startswith("redirect:"):
            return self.answer(302, location=mode[len("redirect:"):])
        if mode in ("grow", "grow-declared"):
            return self.grow(mode == "grow-declared")
        try:
            with open(name, "rb") as f:
                data = f.read()
        except OSError:
            return self.answer(404)
        if mode == "plain":
            self.send_response(200)
            self.send_header("Content-Type", "text/calendar; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        etag = '"%s"' % hashlib.sha1(data).hexdigest()
        if match == etag:
            return self.answer(304, etag=etag)
        self.send_response(200)
        self.send_header("Content-Type", "text/calendar; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(name))))
        self.end_headers()
        self.wfile.write(data)

    def answer(self, status, location=None, etag=None):
        self.send_response(status)
        if location:
            self.send_header("Location", location)
        if etag:
            self.send_header("ETag", etag)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def grow(self, declared):
        self.send_response(200)
        self.send_header("Content-Type", "text/calendar")
        if declared:
            self.send_header("Content-Length", str(LARGE))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            self.wfile.write(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")
            for _ in range(LARGE // len(CHUNK)):
                self.wfile.write(CHUNK)
        except OSError:
            pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
