"""The six plane skins (nose up, 60x80) and the plane's shadow."""

from svgkit import blur_filter, document, num

WIDTH, HEIGHT = 60, 80
OUTLINE = "#141833"

# Outline paths in the 60x80 box, nose at the top centre.
SHAPES = {
    "dart": "M30 3L56 72L30 58L4 72Z",
    "jet": ("M30 3C34 10 35 18 35 26L56 54L56 61L35 54L35 64L44 72L44 77L30 73L16 77L16 72"
            "L25 64L25 54L4 61L4 54L25 26C25 18 26 10 30 3Z"),
    "swift": "M30 2Q38 30 58 68Q45 59 36 61L30 78L24 61Q15 59 2 68Q22 30 30 2Z",
    "hauler": ("M30 4C36 4 38 10 38 18L38 33L58 40L58 50L38 50L38 62L48 69L48 76L30 73L12 76"
               "L12 69L22 62L22 50L2 50L2 40L22 33L22 18C22 10 24 4 30 4Z"),
    "needle": "M30 2L35.5 18L45 30L35.5 33.5L36.5 55L53 75L30 68L7 75L23.5 55L24.5 33.5L15 30L24.5 18Z",
    "comet": "M30 3L58 62L47 59L41 75L30 64L19 75L13 59L2 62Z",
}

# Skin id -> shape, body colour, shaded half, accent detail.
SKINS = [
    (1, "dart", "#F4F7FF", "#CBD6EC", "#35C4F0"),
    (2, "jet", "#FFD23F", "#E5A800", "#1B2A4A"),
    (3, "swift", "#FF5FA2", "#D8387C", "#FFFFFF"),
    (4, "hauler", "#3EE6A8", "#1EB583", "#1B2A4A"),
    (5, "needle", "#A48BFF", "#7A5CE6", "#FFE066"),
    (6, "comet", "#FF4D5E", "#CC2A45", "#FFFFFF"),
]


def accent(shape, colour):
    """One detail per shape, so the skins differ beyond colour."""
    if shape == "dart":
        return f'<path d="M30 14L30 50" stroke="{colour}" stroke-width="5" stroke-linecap="round"/>'
    if shape == "jet":
        return f'<ellipse cx="30" cy="22" rx="3.2" ry="7" fill="{colour}"/>'
    if shape == "swift":
        return f'<path d="M30 16Q33 34 30 52Q27 34 30 16Z" fill="{colour}" opacity="0.85"/>'
    if shape == "hauler":
        return (f'<rect x="26" y="12" width="8" height="12" rx="4" fill="{colour}"/>'
                f'<rect x="6" y="42" width="12" height="4" rx="2" fill="{colour}" opacity="0.6"/>'
                f'<rect x="42" y="42" width="12" height="4" rx="2" fill="{colour}" opacity="0.6"/>')
    if shape == "needle":
        return f'<circle cx="30" cy="44" r="3.5" fill="{colour}"/>'
    return f'<path d="M30 20L37 42L30 38L23 42Z" fill="{colour}"/>'  # comet


def plane_group(skin_id, uid):
    """The plane as a group in its own 60x80 box; uid keeps ids unique when several share a file."""
    _, shape, body, shade, detail = SKINS[skin_id - 1]
    d = SHAPES[shape]
    clip = f"half{uid}"
    defs = f'<clipPath id="{clip}"><rect x="30" y="0" width="30" height="80"/></clipPath>'
    body_svg = (f'<path d="{d}" fill="{body}"/>'
                f'<path d="{d}" fill="{shade}" clip-path="url(#{clip})"/>'
                + accent(shape, detail)
                + f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')
    return defs, body_svg


def ship(skin_id):
    defs, body = plane_group(skin_id, skin_id)
    return document(WIDTH, HEIGHT, body, defs)


def ship_shadow():
    # One soft silhouette serves every skin: it sits under the plane, offset, and reads as depth.
    body = (f'<g filter="url(#soft)" opacity="0.55">'
            f'<path d="M30 8L50 66L30 56L10 66Z" fill="#000000" stroke="#000000" '
            f'stroke-width="6" stroke-linejoin="round"/></g>')
    return document(WIDTH, HEIGHT, body, blur_filter("soft", 3.5))


def sources():
    for skin_id, *_ in SKINS:
        yield f"hero/ship_{skin_id}.png", WIDTH, HEIGHT, ship(skin_id)
    yield "hero/ship_shadow.png", WIDTH, HEIGHT, ship_shadow()


def scaled_plane(skin_id, uid, cx, cy, scale, rotate=0.0):
    """The plane centred at (cx, cy) in a bigger picture (poster, preview tile)."""
    defs, body = plane_group(skin_id, uid)
    t = (f"translate({num(cx)} {num(cy)}) rotate({num(rotate)}) scale({num(scale)}) "
         f"translate(-30 -40)")
    return defs, f'<g transform="{t}">{body}</g>'
