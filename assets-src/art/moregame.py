"""Icons of our three made-up games for the more-games button, 128x128 rounded squares,
served by orbitleap-server from server/static/moregame/icons/ (paths below are relative
to assets/, like every manifest line)."""

from svgkit import circle_path, document, num, polar, poly
import planes

S = 128
OUT = "../server/static/moregame/icons/"


def tile(top, bottom, uid, inner, defs=""):
    grad = (f'<linearGradient id="{uid}" x1="0" y1="0" x2="0" y2="{S}" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
    body = f'<rect width="{S}" height="{S}" rx="28" fill="url(#{uid})"/>' + inner
    return document(S, S, body, grad + defs)


def orbit_leap():
    plane_defs, plane = planes.scaled_plane(1, "ic1", 84, 44, 0.7, 45)
    inner = (f'<circle cx="54" cy="76" r="32" fill="none" stroke="#5FE3FF" stroke-width="9"/>'
             + plane)
    return tile("#27346B", "#0B1026", "g1", inner, plane_defs)


def comet_drift():
    # A comet streaking down-left, its tail a tapering wedge.
    tails = (f'<path d="{poly([(58, 52), (118, 6), (76, 72)])}" fill="#FFF1C9" opacity="0.35"/>'
             f'<path d="{poly([(62, 56), (112, 14), (72, 66)])}" fill="#FFF1C9" opacity="0.6"/>')
    stars = "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#FFFFFF" opacity="0.8"/>'
                    for x, y in ((24, 26), (40, 104), (104, 96), (18, 70)))
    inner = stars + tails + '<circle cx="66" cy="62" r="20" fill="#FFD166"/>' \
        '<circle cx="60" cy="56" r="7" fill="#FFF7E0"/>'
    return tile("#E2466B", "#3A1668", "g2", inner)


def hex_garden():
    def hexagon(cx, cy, r, colour):
        pts = [polar(cx, cy, r, 30 + k * 60) for k in range(6)]
        return f'<path d="{poly(pts)}" fill="{colour}" stroke="#0B2547" stroke-width="4"/>'
    inner = (hexagon(64, 64, 24, "#3DD68C") + hexagon(64, 22, 18, "#8AF0C0") + hexagon(100, 84, 18, "#8AF0C0")
             + hexagon(28, 84, 18, "#B6F7D8")
             + f'<path d="{circle_path(64, 64, 8)}" fill="#FFFFFF"/>')
    return tile("#0FA3A3", "#0B2547", "g3", inner)


def sources():
    yield OUT + "orbit_leap.png", S, S, orbit_leap()
    yield OUT + "comet_drift.png", S, S, comet_drift()
    yield OUT + "hex_garden.png", S, S, hex_garden()
