"""Four opaque 720x1280 backgrounds: dusk, deep blue, teal, violet.

Kept dark and low in contrast, with about the same brightness, so the cross-fade between
any two is calm and the circles and spikes on top stay the brightest things on screen.
Opaque on purpose: the front layer fades over the rear one and is then swapped behind it,
which only looks seamless when neither image lets anything through.
"""

import random

from svgkit import document, num

W, H = 720, 1280

MOODS = [
    # name, top, bottom, glow colour, seed
    ("dusk", "#24183A", "#45213F", "#FF9A6B", 11),
    ("deep_blue", "#0C1734", "#17295A", "#6FA8FF", 23),
    ("teal", "#0A2430", "#10414A", "#5FE0D0", 37),
    ("violet", "#1A1238", "#30195A", "#C79BFF", 41),
]


def gradient(top, bottom, glow):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="{H}" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>'
            # Soft-edged light for the bokeh blobs and the dusk sun.
            f'<radialGradient id="soft"><stop offset="0" stop-color="{glow}" stop-opacity="1"/>'
            f'<stop offset="0.55" stop-color="{glow}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>')


def soft_blobs(rng, count):
    out = []
    for _ in range(count):
        x, y = rng.uniform(-80, W + 80), rng.uniform(-80, H + 80)
        r = rng.uniform(140, 320)
        out.append(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(r)}" fill="url(#soft)" '
                   f'opacity="{num(rng.uniform(0.08, 0.14))}"/>')
    return "".join(out)


def stars(rng, count):
    out = []
    for _ in range(count):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        out.append(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(rng.uniform(1.2, 2.6))}" '
                   f'fill="#FFFFFF" opacity="{num(rng.uniform(0.12, 0.3))}"/>')
    return "".join(out)


def motif(name, rng, glow):
    """One quiet shape per mood so the four are told apart at a glance."""
    if name == "dusk":  # a low sun behind haze bands
        bands = "".join(f'<rect x="0" y="{y}" width="{W}" height="6" fill="{glow}" opacity="0.03"/>'
                        for y in range(900, 1280, 60))
        return f'<circle cx="{W * 0.3}" cy="1020" r="380" fill="url(#soft)" opacity="0.22"/>' + bands
    if name == "deep_blue":  # far orbits
        return "".join(f'<circle cx="{W * 0.8}" cy="260" r="{r}" fill="none" stroke="{glow}" '
                       f'stroke-width="3" opacity="0.08"/>' for r in (160, 260, 380, 520))
    if name == "teal":  # slow diagonal currents
        return "".join(f'<path d="M-200 {y}L{W + 200} {y - 520}" stroke="{glow}" stroke-width="{sw}" '
                       f'opacity="0.035"/>' for y, sw in ((500, 70), (800, 40), (1150, 90), (1500, 50)))
    # violet: drifting hexagons
    out = []
    for _ in range(6):
        cx, cy, r = rng.uniform(60, W - 60), rng.uniform(80, H - 80), rng.uniform(50, 120)
        pts = " ".join(f"{num(cx + r * c)},{num(cy + r * s)}" for c, s in
                       ((1, 0), (0.5, 0.866), (-0.5, 0.866), (-1, 0), (-0.5, -0.866), (0.5, -0.866)))
        out.append(f'<polygon points="{pts}" fill="none" stroke="{glow}" stroke-width="4" opacity="0.09"/>')
    return "".join(out)


def background(name, top, bottom, glow, seed):
    rng = random.Random(seed)
    body = (f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
            + soft_blobs(rng, 6) + motif(name, rng, glow) + stars(rng, 70)
            # A soft vignette keeps the edges quiet under the HUD.
            + f'<rect width="{W}" height="{H}" fill="url(#vignette)"/>')
    defs = gradient(top, bottom, glow) + (
        f'<radialGradient id="vignette" cx="{W / 2}" cy="{H / 2}" r="{H * 0.62}" '
        'gradientUnits="userSpaceOnUse"><stop offset="0.6" stop-color="#000000" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000000" stop-opacity="0.35"/></radialGradient>')
    return document(W, H, body, defs)


def sources():
    for index, mood in enumerate(MOODS, start=1):
        yield f"bg/bg_{index}.png", W, H, background(*mood)
