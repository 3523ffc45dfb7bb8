#!/usr/bin/env python3
"""Serves the built page on this computer as a real server would:
    scripts/serve-web.py [FOLDER] [--port PORT] [--bind ADDRESS]
(default: build-web/web beside this script's folder, port 8000, 127.0.0.1).

Each file goes out compressed where the build wrote a compressed copy
beside it (FILE.br for browsers that take Brotli, else FILE.gz), with its
media type (WebAssembly as application/wasm) and cache headers: the files
named by their content's hash are kept for good, the page, its worker and
its manifest are checked at every visit, the rest for a day. Python's
standard library only."""

import argparse
import email.utils
import http.server
import os
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[1]
# prechod.0123456789abcdef.wasm: the name changes when the content does.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
CHECKED = {"index.html", "sw.js", "manifest.webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".mjs": "text/javascript",
        ".js": "text/javascript",
    }

    def send_head(self):
        # The folder's own rules (index.html for a folder, no listing outside
        # it) come from the standard handler; here only the choice of copy.
        path = pathlib.Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file():
            return super().send_head()
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, body = None, path
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if re.search(rf"\b{name}\b", accepted) and path.with_name(path.name + suffix).is_file():
                encoding, body = name, path.with_name(path.name + suffix)
                break
        stat = body.stat()
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}-{encoding or "identity"}"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_caching(path.name)
            self.end_headers()
            return None
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(str(path)))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_caching(path.name)
        self.end_headers()
        return f

    def send_caching(self, name):
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        elif name in CHECKED:
            self.send_header("Cache-Control", "no-cache")
        else:
            self.send_header("Cache-Control", "public, max-age=86400")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=str(ROOT / "build-web" / "web"))
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        parser.error(f"{folder} has no index.html (scripts/build-web.sh builds the page)")
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)  # noqa: E731
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f"serving {folder} at http://{args.bind}:{server.server_address[1]}/ (Ctrl-C ends)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
