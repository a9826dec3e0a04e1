"""The web app's home-screen icons, web/icons/icon_192.png and icon_512.png: the start-up logo
on an opaque night square. A launcher may crop the icon to a circle, so the logo keeps inside
the middle 80% (paths below are relative to assets/, like every manifest line)."""

from svgkit import document
import logo

S = 512
OUT = "../web/icons/"
NIGHT = "#0B1026"


def icon():
    defs, body = logo.logo_parts()
    inner = S * 0.8
    scale = inner / logo.S
    offset = (S - inner) / 2
    return document(S, S, f'<rect width="{S}" height="{S}" fill="{NIGHT}"/>'
                    f'<g transform="translate({offset} {offset}) scale({scale})">{body}</g>', defs)


def sources():
    yield OUT + "icon_192.png", 192, 192, icon()
    yield OUT + "icon_512.png", 512, 512, icon()
