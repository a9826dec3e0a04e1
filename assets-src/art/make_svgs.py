#!/usr/bin/env python3
"""Writes the SVG source of every picture into OUT_DIR and a manifest that says where each
PNG goes. build-assets.sh renders them with rsvg-convert.

Usage: make_svgs.py OUT_DIR
Manifest lines (OUT_DIR/manifest.tsv): svg file, PNG path under assets/, width, height.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ads  # noqa: E402
import backgrounds  # noqa: E402
import field  # noqa: E402
import planes  # noqa: E402
import appicon  # noqa: E402
import logo  # noqa: E402
import moregame  # noqa: E402
import ui  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_svgs.py OUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    lines = []
    seen = set()
    for module in (planes, field, backgrounds, ui, ads, logo, moregame, appicon):
        for png, width, height, text in module.sources():
            if png in seen:
                sys.exit(f"make_svgs: {png} made twice")
            seen.add(png)
            svg_name = png.replace("../", "").replace("/", "__").replace(".png", ".svg")
            with open(os.path.join(out_dir, svg_name), "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
            lines.append(f"{svg_name}\t{png}\t{width}\t{height}\n")
    with open(os.path.join(out_dir, "manifest.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
