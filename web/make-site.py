#!/usr/bin/env python3
"""Lays out what a browser downloads: build-web/site from the linked game.

  make-site.py GAME_DIR FONTS_DIR SITE_DIR

The three large files get content-hashed names (orbitleap.<hash>.wasm, ...), so a server
can let browsers keep them for a year; index.html names them, with their sizes for the
loading bar, and sw.js caches exactly this build under a name of its own. Each text and
binary file gets a Brotli (.br) and a gzip (.gz, by zopfli) copy beside it for servers that
pick by Accept-Encoding; a copy no smaller than the file is not kept.
"""

import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HASHED = ("orbitleap.js", "orbitleap.wasm", "orbitleap.data")
COMPRESS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".txt")
NIGHT = "#0b1026"


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def fill(text, mark, value):
    """Replaces /*MARK*/...*/END*/ in a template with the value, marks kept out."""
    pattern = re.compile(r"/\*" + mark + r"\*/.*?/\*END\*/", re.S)
    if not pattern.search(text):
        sys.exit(f"make-site: no /*{mark}*/ in the template")
    return pattern.sub(lambda _: value, text, count=1)


def compress(path):
    data = open(path, "rb").read()
    # zopfli writes gzip a few percent smaller than gzip -9 (for browsers without Brotli).
    for suffix, cmd in ((".br", ["brotli", "-q", "11", "-c", path]), (".gz", ["zopfli", "-c", path])):
        packed = subprocess.run(cmd, check=True, capture_output=True).stdout
        if len(packed) < len(data):
            with open(path + suffix, "wb") as f:
                f.write(packed)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make-site.py GAME_DIR FONTS_DIR SITE_DIR")
    game, fonts, site = sys.argv[1:]
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    build = {}
    for name in HASHED:
        data = open(os.path.join(game, name), "rb").read()
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{digest(data)}{ext}"
        with open(os.path.join(site, hashed), "wb") as f:
            f.write(data)
        build[ext[1:]] = {"url": hashed, "size": len(data)}
    index = fill(open(os.path.join(HERE, "index.html"), encoding="utf-8").read(), "BUILD",
                 json.dumps(build, sort_keys=True))
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8", newline="\n") as f:
        f.write(index)
    # The icons go into the offline cache on the first visit: quantised like the game's art.
    for icon in ("icon_192.png", "icon_512.png"):
        out = os.path.join(site, icon)
        quantised = subprocess.run(["pngquant", "--quality=85-100", "--speed", "1", "--strip", "--force",
                                    "--output", out, "--", os.path.join(HERE, "icons", icon)])
        if quantised.returncode != 0:
            shutil.copy(os.path.join(HERE, "icons", icon), site)
    manifest = {
        "name": "Orbit Leap",
        "short_name": "Orbit Leap",
        "description": "Tap to leap from orbit to orbit.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "theme_color": NIGHT,
        "background_color": NIGHT,
        "icons": [
            {"src": "icon_192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
            {"src": "icon_512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"},
        ],
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    for name in sorted(os.listdir(fonts)):
        if name.startswith("LICENSE-"):
            shutil.copy(os.path.join(fonts, name), site)
    cached = ["./"] + sorted(n for n in os.listdir(site) if n != "index.html")
    # Any file's change is a new build for the worker, the names alone would miss the icons.
    every = hashlib.sha256()
    for name in ["index.html"] + cached[1:]:
        every.update(name.encode() + b"\0" + open(os.path.join(site, name), "rb").read())
    version = every.hexdigest()[:10]
    worker = open(os.path.join(HERE, "sw.js"), encoding="utf-8").read()
    worker = fill(worker, "VERSION", json.dumps(version))
    worker = fill(worker, "FILES", json.dumps(cached))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8", newline="\n") as f:
        f.write(worker)
    for name in sorted(os.listdir(site)):
        if name.endswith(COMPRESS):
            compress(os.path.join(site, name))
    print(f"make-site: {site} (build {version})")


if __name__ == "__main__":
    main()
