"""UI art at the 720x1280 reference size: white icon glyphs (tinted in the game), panels,
buttons, the revive ring and the colour-effect preview tiles."""

import math

from svgkit import arc_path, circle_path, document, hexc, luma, mix, num, polar, poly, rgb
import field
import planes

ICON = 120
WHITE = "#FFFFFF"


def stroke(d, width=12):
    return (f'<path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def solid(d, rounding=0, rule="nonzero"):
    """Filled glyph; a stroke of the same colour rounds its corners."""
    edge = (f' stroke="{WHITE}" stroke-width="{rounding}" stroke-linejoin="round"' if rounding else "")
    return f'<path d="{d}" fill="{WHITE}" fill-rule="{rule}"{edge}/>'


def rounded_rect(x0, y0, x1, y1, r):
    return (f"M{num(x0 + r)} {num(y0)}H{num(x1 - r)}A{r} {r} 0 0 1 {num(x1)} {num(y0 + r)}"
            f"V{num(y1 - r)}A{r} {r} 0 0 1 {num(x1 - r)} {num(y1)}H{num(x0 + r)}"
            f"A{r} {r} 0 0 1 {num(x0)} {num(y1 - r)}V{num(y0 + r)}A{r} {r} 0 0 1 {num(x0 + r)} {num(y0)}Z")


def star_points(cx, cy, outer, inner, points=5):
    return [polar(cx, cy, outer if k % 2 == 0 else inner, -90 + k * 180 / points)
            for k in range(points * 2)]


def speaker():
    return solid("M26 48H42L62 30V90L42 72H26Z", rounding=6)


def replay():
    # Open ring turning clockwise; the arrowhead at its end points along the turn.
    start, end = -40, 220
    head = polar(60, 62, 30, end)
    t = math.radians(end)
    along = (-math.sin(t), math.cos(t))
    radial = (math.cos(t), math.sin(t))
    tip = (head[0] + 18 * along[0], head[1] + 18 * along[1])
    a = (head[0] + 14 * radial[0], head[1] + 14 * radial[1])
    b = (head[0] - 14 * radial[0], head[1] - 14 * radial[1])
    return stroke(arc_path(60, 62, 30, start, end)) + solid(poly([tip, a, b]), rounding=6)


def trophy():
    cup = "M34 24H86V44C86 62 75 72 60 72C45 72 34 62 34 44Z"
    return (solid(cup, rounding=4)
            + stroke("M34 32H24C24 48 30 54 38 56", 7) + stroke("M86 32H96C96 48 90 54 82 56", 7)
            + solid("M54 70H66V86H54Z") + solid(rounded_rect(38, 84, 82, 96, 5)))


def plane_glyph():
    # The jet silhouette, scaled up: the hangar / plane choice button.
    jet = planes.SHAPES["jet"]
    return (f'<g transform="translate(60 60) scale(1.2) translate(-30 -40)">'
            f'<path d="{jet}" fill="{WHITE}" stroke="{WHITE}" stroke-width="2" stroke-linejoin="round"/></g>')


def bubble():
    dots = "".join(circle_path(x, 54, 6) for x in (42, 60, 78))
    return (solid(rounded_rect(20, 26, 100, 82, 18) + dots, rule="evenodd")
            + solid("M34 78L30 98L54 80Z", rounding=4))


def lock():
    keyhole = circle_path(60, 70, 7) + "M57 72H63V84H57Z"
    return (stroke("M42 54V42C42 22 78 22 78 42V54", 10)
            + solid(rounded_rect(30, 52, 90, 98, 10) + keyhole, rule="evenodd"))


ICONS = {
    "play": lambda: solid("M46 30L88 60L46 90Z", rounding=10),
    "resume": lambda: solid(rounded_rect(28, 30, 42, 90, 5)) + solid("M56 32L92 60L56 88Z", rounding=10),
    "pause": lambda: solid(rounded_rect(34, 30, 52, 90, 6)) + solid(rounded_rect(68, 30, 86, 90, 6)),
    "replay": replay,
    "home": lambda: stroke("M22 60L60 26L98 60") + stroke("M36 56V94H84V56") + solid("M52 70H68V94H52Z"),
    "sound_on": lambda: speaker() + stroke(arc_path(62, 60, 16, -50, 50), 8)
    + stroke(arc_path(62, 60, 30, -50, 50), 8),
    "sound_off": lambda: speaker() + stroke("M76 48L96 72M96 48L76 72", 9),
    "share": lambda: stroke("M82 34L38 60L82 86", 8)
    + solid(circle_path(82, 34, 12) + circle_path(38, 60, 12) + circle_path(82, 86, 12)),
    "rank": trophy,
    "goals": lambda: stroke(circle_path(60, 60, 38), 9) + stroke(circle_path(60, 60, 21), 9)
    + solid(circle_path(60, 60, 7)),
    "select": plane_glyph,
    "close": lambda: stroke("M36 36L84 84M84 36L36 84", 14),
    "arrow_left": lambda: stroke("M70 28L38 60L70 92", 14),
    "arrow_right": lambda: stroke("M50 28L82 60L50 92", 14),
    "more_games": lambda: solid("".join(rounded_rect(x, y, x + 32, y + 32, 8)
                                        for x in (22, 66) for y in (22, 66))),
    "rate": lambda: solid(poly(star_points(60, 63, 44, 19)), rounding=8),
    "social": bubble,
    "watch_ad": lambda: stroke(rounded_rect(18, 28, 102, 92, 12), 8)
    + solid("M50 44L76 60L50 76Z", rounding=6)
    + solid("".join(rounded_rect(x, 30, x + 6, 38, 1) + rounded_rect(x, 82, x + 6, 90, 1)
                    for x in (30, 46, 62, 78))),
    "lock": lock,
    "check": lambda: stroke("M28 62L50 84L94 38", 14),
}


def icon(name):
    return document(ICON, ICON, ICONS[name]())


def disc():
    # Tintable backing for a round icon button.
    return document(ICON, ICON, f'<circle cx="60" cy="60" r="60" fill="{WHITE}"/>')


def panel(opacity=0.88):
    # Plain corners and straight edges: safe to 9-slice with 48 px borders. The solid one
    # backs a panel opened over another panel, so nothing beneath shows through.
    w, h = 600, 800
    return document(w, h, f'<path d="{rounded_rect(0, 0, w, h, 40)}" fill="#10142A" opacity="{opacity}"/>'
                    f'<path d="{rounded_rect(2, 2, w - 2, h - 2, 38)}" fill="none" stroke="{WHITE}" '
                    f'stroke-width="4" opacity="0.14"/>')


def button():
    # A white pill with a grey lip under it; tinted, the lip stays darker.
    w, h = 400, 120
    return document(w, h, f'<path d="{rounded_rect(0, 8, w, h, 56)}" fill="#BFC3CE"/>'
                    f'<path d="{rounded_rect(0, 0, w, h - 8, 56)}" fill="{WHITE}"/>')


def badge():
    w, h = 200, 80
    return document(w, h, f'<path d="{rounded_rect(0, 0, w, h, 24)}" fill="{WHITE}"/>'
                    f'<path d="{rounded_rect(5, 5, w - 5, h - 5, 19)}" fill="none" stroke="#D4D8E2" '
                    f'stroke-width="4"/>')


def ring():
    return document(200, 200, f'<circle cx="100" cy="100" r="95" fill="none" stroke="{WHITE}" '
                    f'stroke-width="10"/>')


# --- colour-effect preview tiles -------------------------------------------------------

def effect_colour(effect):
    """Maps a colour the way each full-screen effect would show it."""
    def gray(c):
        v = luma(c)
        return hexc(v, v, v)

    def yellow(c):
        v = luma(c) / 255
        return mix("#2A1E05", "#FFE27A", v)

    def dark(c):
        r, g, b = rgb(c)
        return hexc(r * 0.38, g * 0.4, b * 0.55)

    return {"normal": lambda c: c, "gray": gray, "yellow": yellow, "dark": dark}[effect]


def mini_scene(cm):
    """A tiny play field: background, two circles, a spike, a plane between them."""
    bg_top, bg_bottom = cm("#17295A"), cm("#0C1734")
    ring_a, ring_b = cm(field.CIRCLE_COLOURS[0]), cm(field.CIRCLE_COLOURS[3])
    defs = (f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{bg_top}"/>'
            f'<stop offset="1" stop-color="{bg_bottom}"/></linearGradient>'
            f'<clipPath id="tile"><path d="{rounded_rect(0, 0, 160, 160, 24)}"/></clipPath>')
    spike_pts = field.saw_points(24, 14, 10, 118, 48)
    plane_defs, plane = planes.plane_group(1, "tile")
    cmapped = plane
    for c in ("#F4F7FF", "#CBD6EC", "#35C4F0", planes.OUTLINE):
        cmapped = cmapped.replace(c, cm(c))
    body = (f'<g clip-path="url(#tile)"><rect width="160" height="160" fill="url(#bg)"/>'
            f'<circle cx="46" cy="116" r="30" fill="{ring_a}" fill-opacity="0.2" stroke="{ring_a}" stroke-width="6"/>'
            f'<circle cx="112" cy="110" r="18" fill="{ring_b}" fill-opacity="0.2" stroke="{ring_b}" stroke-width="5"/>'
            f'<path d="{poly(spike_pts)}" fill="{cm(field.HAZARD)}" stroke="{cm(field.HAZARD_EDGE)}" '
            f'stroke-width="2" stroke-linejoin="round"/>'
            f'<circle cx="118" cy="48" r="8" fill="{cm(field.HAZARD_DARK)}"/>'
            f'<g transform="translate(70 70) rotate(35) scale(0.7) translate(-30 -40)">{cmapped}</g></g>')
    return defs + plane_defs, body


def sketch_scene():
    """Pencil on paper: outlines and hatching, no fills."""
    ink, soft = "#3A3A3A", "#8A857C"
    defs = f'<clipPath id="tile"><path d="{rounded_rect(0, 0, 160, 160, 24)}"/></clipPath>'
    hatch = "".join(f"M{x} 0L{x - 160} 160" for x in range(0, 330, 12))
    spike_pts = field.saw_points(24, 14, 10, 118, 48)
    pen = f'fill="none" stroke="{ink}" stroke-linejoin="round" stroke-linecap="round"'
    body = (f'<g clip-path="url(#tile)"><rect width="160" height="160" fill="#F2EEE4"/>'
            f'<path d="{hatch}" stroke="{soft}" stroke-width="1.2" opacity="0.35"/>'
            f'<circle cx="46" cy="116" r="30" {pen} stroke-width="3"/>'
            f'<circle cx="46.8" cy="115" r="29" {pen} stroke-width="1.2" opacity="0.6"/>'
            f'<circle cx="112" cy="110" r="18" {pen} stroke-width="2.5"/>'
            f'<path d="{poly(spike_pts)}" {pen} stroke-width="2.5"/>'
            f'<circle cx="118" cy="48" r="8" {pen} stroke-width="2"/>'
            f'<g transform="translate(70 70) rotate(35) scale(0.7) translate(-30 -40)">'
            f'<path d="{planes.SHAPES["dart"]}" {pen} stroke-width="5"/>'
            f'<path d="M30 14L30 50" {pen} stroke-width="3"/></g></g>')
    return defs, body


def effect_tile(effect):
    defs, body = sketch_scene() if effect == "sketch" else mini_scene(effect_colour(effect))
    frame = (f'<path d="{rounded_rect(2, 2, 158, 158, 22)}" fill="none" stroke="{WHITE}" '
             f'stroke-width="4" opacity="0.5"/>')
    return document(160, 160, body + frame, defs)


EFFECTS = ["normal", "gray", "yellow", "dark", "sketch"]


def sources():
    for name in ICONS:
        yield f"ui/{name}.png", ICON, ICON, icon(name)
    yield "ui/disc.png", ICON, ICON, disc()
    yield "ui/panel.png", 600, 800, panel()
    yield "ui/panel_solid.png", 600, 800, panel(1)
    yield "ui/button.png", 400, 120, button()
    yield "ui/badge.png", 200, 80, badge()
    yield "ui/ring.png", 200, 200, ring()
    for effect in EFFECTS:
        yield f"ui/effect_{effect}.png", 160, 160, effect_tile(effect)
