#!/usr/bin/python3
# Makes the two fonts the browser build packs with its assets (a browser has no fontconfig):
#   latin.ttf  DejaVu Sans (fonts-dejavu-core): printable ASCII, Latin-1 and what the game uses
#   zh.ttf     WenQuanYi Micro Hei (fonts-wqy-microhei), cut to the characters the game uses
# with each package's copyright file beside them. Debian's python3 for its fonttools.
#   web/pack-fonts.py SOURCE_ROOT OUT_DIR
import pathlib
import re
import shutil
import sys

from fontTools import subset

LATIN = pathlib.Path('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
CHINESE = pathlib.Path('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc')
LICENCES = {
    'LICENSE-DejaVu.txt': pathlib.Path('/usr/share/doc/fonts-dejavu-core/copyright'),
    'LICENSE-WenQuanYi.txt': pathlib.Path('/usr/share/doc/fonts-wqy-microhei/copyright'),
}
# Text a player can see comes from our code and our data files.
TEXT_GLOBS = ['src/**/*.cpp', 'src/**/*.h', 'assets/**/*.json']


def used_characters(root: pathlib.Path) -> set[str]:
    chars = set()
    for pattern in TEXT_GLOBS:
        for path in root.glob(pattern):
            text = path.read_text(encoding='utf-8', errors='ignore')
            chars.update(ch for ch in text if ord(ch) >= 0x80)
    return chars


def cut(source: pathlib.Path, target: pathlib.Path, chars: set[str]) -> None:
    options = subset.Options()
    options.font_number = 0          # the .ttc holds Micro Hei first
    options.hinting = False          # rasterised at screen size by freetype's autohinter
    options.desubroutinize = True
    options.name_IDs = ['*']         # keep the names, the copyright among them
    options.layout_features = ['*']
    font = subset.load_font(str(source), options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(ord(c) for c in chars))
    sub.subset(font)
    subset.save_font(font, str(target), options)


def main() -> int:
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    used = used_characters(root)
    ascii_latin1 = {chr(c) for c in range(0x20, 0x7f)} | {chr(c) for c in range(0xa0, 0x100)}
    cjk = re.compile(r'[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef\u3000-\u303f]')
    chinese = {c for c in used if cjk.match(c)}
    cut(LATIN, out / 'latin.ttf', ascii_latin1 | (used - chinese))
    # Digits and Latin letters too: a Chinese line mixes them and should keep one look.
    cut(CHINESE, out / 'zh.ttf', chinese | ascii_latin1)
    for name, source in LICENCES.items():
        shutil.copyfile(source, out / name)
    print(f'pack-fonts: {len(chinese)} Chinese characters, {len(used - chinese)} other non-ASCII')
    return 0


if __name__ == '__main__':
    sys.exit(main())
