"""Play-field sprites: circles, the spike, walls, blocks, particles.

Circles are cool and light (cyan, ice, blue, lavender) with round rims; everything that kills
is warm orange with dark teeth or stripes. Hue, brightness and outline all differ, so the
catch/death pair still separates for red-green colour blindness.
"""

import math

from svgkit import blur_filter, circle_path, document, num, polar, poly

SIZE = 200
C = SIZE / 2
HAZARD = "#FF8A1F"
HAZARD_HOT = "#FF5A1F"
HAZARD_LIGHT = "#FFB43A"
HAZARD_DARK = "#2A1630"
HAZARD_EDGE = "#5A1A08"

# Circle kind -> rim colour; the inner pattern is chosen per kind below.
CIRCLE_COLOURS = ["#38D6F5", "#E6F0FF", "#4F7BFF", "#B18CFF"]


def rim(colour, width=12):
    """Outer edge of the rim sits exactly on the sprite's edge: bounds == diameter."""
    r = C - width / 2
    return (f'<circle cx="{C}" cy="{C}" r="{num(r)}" fill="none" stroke="{colour}" '
            f'stroke-width="{width}"/>'
            f'<circle cx="{C}" cy="{C}" r="{num(C - width - 1)}" fill="none" stroke="#FFFFFF" '
            f'stroke-width="2" opacity="0.45"/>')


def circle(kind):
    colour = CIRCLE_COLOURS[kind - 1]
    fill = f'<circle cx="{C}" cy="{C}" r="{C - 6}" fill="{colour}" opacity="0.2"/>'
    if kind == 1:  # solid: an inner ring and a core
        pattern = (f'<circle cx="{C}" cy="{C}" r="66" fill="none" stroke="{colour}" stroke-width="6" opacity="0.55"/>'
                   f'<circle cx="{C}" cy="{C}" r="16" fill="{colour}" opacity="0.9"/>')
    elif kind == 2:  # ripples
        pattern = "".join(
            f'<circle cx="{C}" cy="{C}" r="{r}" fill="none" stroke="{colour}" stroke-width="5" opacity="{o}"/>'
            for r, o in ((70, 0.55), (46, 0.42), (22, 0.3)))
    elif kind == 3:  # dashed ring: shows the turn
        circumference = 2 * math.pi * 70
        dash = circumference / 24
        pattern = (f'<circle cx="{C}" cy="{C}" r="70" fill="none" stroke="{colour}" stroke-width="10" '
                   f'stroke-dasharray="{num(dash * 0.6)} {num(dash * 0.4)}" opacity="0.7"/>'
                   f'<circle cx="{C}" cy="{C}" r="10" fill="{colour}" opacity="0.8"/>')
    else:  # dial ticks and a four-point core
        ticks = []
        for k in range(24):
            a = k * 15
            long_tick = k % 6 == 0
            x0, y0 = polar(C, C, 82, a)
            x1, y1 = polar(C, C, 62 if long_tick else 72, a)
            ticks.append(f"M{num(x0)} {num(y0)}L{num(x1)} {num(y1)}")
        core = [polar(C, C, 22 if k % 2 == 0 else 8, k * 45 - 90) for k in range(8)]
        pattern = (f'<path d="{"".join(ticks)}" stroke="{colour}" stroke-width="5" '
                   f'stroke-linecap="round" opacity="0.65"/>'
                   f'<path d="{poly(core)}" fill="{colour}" opacity="0.85"/>')
    return document(SIZE, SIZE, fill + pattern + rim(colour))


def circle_shadow():
    body = f'<circle cx="{C}" cy="{C}" r="88" fill="#000000" opacity="0.45" filter="url(#soft)"/>'
    return document(SIZE, SIZE, body, blur_filter("soft", 5))


def saw_points(r_tip, r_valley, teeth=12, cx=C, cy=C):
    """A saw blade: a long rising edge, then a steep drop, so the turn reads at a glance.
    Tips sit at multiples of 360/teeth from the top, so four of them touch the square's edges."""
    step = 360 / teeth
    pts = []
    for k in range(teeth):
        tip = k * step - 90
        pts.append(polar(cx, cy, r_tip, tip))
        pts.append(polar(cx, cy, r_valley, tip + step * 0.22))
    return pts


def spike():
    blade = poly(saw_points(98.5, 60))
    defs = (f'<radialGradient id="heat" cx="{C}" cy="{C}" r="100" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0.5" stop-color="{HAZARD_HOT}"/><stop offset="1" stop-color="{HAZARD_LIGHT}"/>'
            f'</radialGradient>')
    holes = "".join(circle_path(*polar(C, C, 26, k * 120 - 90), 7) for k in range(3))
    body = (f'<path d="{blade}" fill="url(#heat)" stroke="{HAZARD_EDGE}" stroke-width="3" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="{C}" cy="{C}" r="50" fill="{HAZARD_DARK}"/>'
            f'<circle cx="{C}" cy="{C}" r="42" fill="none" stroke="{HAZARD}" stroke-width="5"/>'
            f'<path d="{circle_path(C, C, 36)}{holes}" fill="{HAZARD}" fill-rule="evenodd" opacity="0.9"/>'
            f'<circle cx="{C}" cy="{C}" r="9" fill="{HAZARD_DARK}"/>')
    return document(SIZE, SIZE, body, defs)


def spike_shadow():
    body = (f'<path d="{poly(saw_points(90, 56))}" fill="#000000" opacity="0.45" '
            f'filter="url(#soft)"/>')
    return document(SIZE, SIZE, body, blur_filter("soft", 4))


def hazard_stripes(pid, period, colour_a, colour_b):
    """Diagonal stripes whose pattern repeats every `period` px on both axes, so tiles join."""
    half = period / 2
    return (f'<pattern id="{pid}" width="{period}" height="{period}" patternUnits="userSpaceOnUse">'
            f'<rect width="{period}" height="{period}" fill="{colour_b}"/>'
            f'<path d="M0 0L{num(half)} 0L0 {num(half)}Z M{period} 0L{period} {num(half)}'
            f'L{num(half)} {period}L0 {period}Z" fill="{colour_a}"/></pattern>')


def wall():
    w, h = 40, 400
    defs = hazard_stripes("stripes", 40, HAZARD, "#232840")
    # Full-height bands only: the top and bottom rows match, so the bar tiles vertically.
    body = (f'<rect width="{w}" height="{h}" fill="#1A1E30"/>'
            f'<rect x="8" width="24" height="{h}" fill="url(#stripes)"/>'
            f'<rect x="0" width="4" height="{h}" fill="{HAZARD_LIGHT}"/>'
            f'<rect x="36" width="4" height="{h}" fill="{HAZARD_LIGHT}"/>'
            f'<rect x="4" width="4" height="{h}" fill="#0E101C"/>'
            f'<rect x="32" width="4" height="{h}" fill="#0E101C"/>')
    return document(w, h, body, defs)


def block():
    s = 100
    defs = hazard_stripes("stripes", 25, "#3A2A3A", "#2A2036")
    body = (f'<rect width="{s}" height="{s}" rx="10" fill="{HAZARD}"/>'
            f'<rect x="7" y="7" width="86" height="86" rx="5" fill="url(#stripes)"/>'
            f'<rect x="7" y="7" width="86" height="86" rx="5" fill="none" stroke="{HAZARD_EDGE}" stroke-width="2"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="4" fill="{HAZARD_LIGHT}"/>'
                      for x in (18, 82) for y in (18, 82)))
    return document(s, s, body, defs)


def particle():
    defs = ('<radialGradient id="dot" cx="16" cy="16" r="16" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
            '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    return document(32, 32, '<rect width="32" height="32" fill="url(#dot)"/>', defs)


def white():
    return document(4, 4, '<rect width="4" height="4" fill="#FFFFFF"/>')


def sources():
    for kind in range(1, 5):
        yield f"sprites/circle{kind}.png", SIZE, SIZE, circle(kind)
    yield "sprites/circle_shadow.png", SIZE, SIZE, circle_shadow()
    yield "sprites/spike.png", SIZE, SIZE, spike()
    yield "sprites/spike_shadow.png", SIZE, SIZE, spike_shadow()
    yield "sprites/wall.png", 40, 400, wall()
    yield "sprites/block.png", 100, 100, block()
    yield "sprites/particle.png", 32, 32, particle()
    yield "sprites/white.png", 4, 4, white()
