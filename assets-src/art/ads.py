"""House advert cards, 720x1280: a bold poster of one of our planes leaping off its orbit."""

import math
import random

from svgkit import document, num, polar
import planes

W, H = 720, 1280

CARDS = [
    # skin, gradient top, gradient bottom, orbit colour, seed
    (2, "#B0267A", "#3A1668", "#5FE3FF", 5),
    (3, "#0FA3A3", "#0B2547", "#E6F0FF", 6),
    (5, "#FFB347", "#E2466B", "#2A1650", 7),
]


def sunburst(cx, cy, rays, colour):
    out = []
    for k in range(rays):
        a0, a1 = k * 360 / rays, (k + 0.5) * 360 / rays
        p0, p1 = polar(cx, cy, 1600, a0), polar(cx, cy, 1600, a1)
        out.append(f"M{num(cx)} {num(cy)}L{num(p0[0])} {num(p0[1])}L{num(p1[0])} {num(p1[1])}Z")
    return f'<path d="{"".join(out)}" fill="{colour}" opacity="0.08"/>'


def card(index, skin, top, bottom, orbit, seed):
    rng = random.Random(seed)
    ox, oy, orad = 360, 700, 220
    # The plane leaves the orbit along its tangent, up and to the right.
    leave_deg = -120
    px, py = polar(ox, oy, orad, leave_deg)
    heading = leave_deg + 90  # tangent of a clockwise orbit on screen
    fly = math.radians(heading)
    dx, dy = math.cos(fly), math.sin(fly)
    cx, cy = px + dx * 270, py + dy * 270
    # Sprite nose points -y; rotate it onto the heading.
    plane_defs, plane = planes.scaled_plane(skin, f"ad{index}", cx, cy, 4.8, heading + 90)

    speed = []
    for k in range(7):
        off = (k - 3) * 26
        nx, ny = -dy * off, dx * off
        back = 120 + rng.uniform(40, 160)
        x0, y0 = cx + nx - dx * 210, cy + ny - dy * 210
        x1, y1 = x0 - dx * back, y0 - dy * back
        speed.append(f"M{num(x0)} {num(y0)}L{num(x1)} {num(y1)}")

    bubbles = "".join(
        f'<circle cx="{num(rng.uniform(60, W - 60))}" cy="{num(rng.uniform(120, 1000))}" '
        f'r="{num(rng.uniform(18, 54))}" fill="{orbit}" fill-opacity="0.18" stroke="{orbit}" '
        f'stroke-width="6" opacity="0.7"/>' for _ in range(6))
    sparkles = "".join(
        f'<path d="M{num(x)} {num(y - s)}L{num(x + s * 0.3)} {num(y - s * 0.3)}L{num(x + s)} {num(y)}'
        f'L{num(x + s * 0.3)} {num(y + s * 0.3)}L{num(x)} {num(y + s)}L{num(x - s * 0.3)} {num(y + s * 0.3)}'
        f'L{num(x - s)} {num(y)}L{num(x - s * 0.3)} {num(y - s * 0.3)}Z" fill="#FFFFFF" opacity="0.8"/>'
        for x, y, s in ((rng.uniform(40, W - 40), rng.uniform(60, 980), rng.uniform(8, 18)) for _ in range(9)))

    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="{H}" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'
            + plane_defs)
    # Call to action: a white pill with a play arrow in the card's colour.
    pill = (f'<rect x="160" y="1060" width="400" height="120" rx="60" fill="#000000" opacity="0.25"/>'
            f'<rect x="160" y="1050" width="400" height="120" rx="60" fill="#FFFFFF"/>'
            f'<path d="M338 1080L392 1110L338 1140Z" fill="{bottom}" stroke="{bottom}" '
            f'stroke-width="10" stroke-linejoin="round"/>')
    body = (f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
            + sunburst(ox, oy, 28, "#FFFFFF") + bubbles
            + f'<circle cx="{ox}" cy="{oy}" r="{orad}" fill="{orbit}" fill-opacity="0.14" '
              f'stroke="{orbit}" stroke-width="28"/>'
            + f'<circle cx="{ox}" cy="{oy}" r="{orad - 46}" fill="none" stroke="{orbit}" stroke-width="8" '
              f'stroke-dasharray="22 18" opacity="0.6"/>'
            + f'<path d="{"".join(speed)}" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" '
              f'opacity="0.55"/>'
            + plane + sparkles + pill)
    return document(W, H, body, defs)


def sources():
    for index, design in enumerate(CARDS, start=1):
        yield f"ads/card_{index}.png", W, H, card(index, *design)
