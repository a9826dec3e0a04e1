"""The start-up logo, 440x440 on transparency: our plane leaving its glowing orbit along the
tangent, a second circle waiting above it, on a soft night-blue disc."""

import math

from svgkit import blur_filter, document, num, polar
import planes

S = 440


def logo_parts():
    """The logo's defs and body in a 440x440 frame (the app icons reuse them)."""
    cx, cy, r = 190, 260, 120
    leave = -150  # degrees on screen, y down: the orbit's upper left
    px, py = polar(cx, cy, r, leave)
    heading = leave + 90  # the clockwise tangent: up and to the right
    h = math.radians(heading)
    # The plane a little way out along the tangent; its trail back to the rim.
    tx, ty = px + math.cos(h) * 70, py + math.sin(h) * 70
    plane_defs, plane = planes.scaled_plane(1, "logo", tx, ty, 1.35, heading + 90)
    trail = (f'<path d="M{num(px)} {num(py)}L{num(tx - math.cos(h) * 30)} {num(ty - math.sin(h) * 30)}" '
             f'stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" stroke-dasharray="2 18" opacity="0.8"/>')
    defs = (blur_filter("glow", 10)
            + '<radialGradient id="disc" cx="0.5" cy="0.45" r="0.55">'
              '<stop offset="0" stop-color="#27346B"/><stop offset="1" stop-color="#0B1026" stop-opacity="0"/>'
              '</radialGradient>'
            + plane_defs)
    body = (f'<circle cx="{S / 2}" cy="{S / 2}" r="{S / 2}" fill="url(#disc)"/>'
            # Orbit: a glow under a crisp rim, and a dashed inner track.
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#5FE3FF" stroke-width="26" '
            f'opacity="0.55" filter="url(#glow)"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#5FE3FF" fill-opacity="0.10" stroke="#5FE3FF" '
            f'stroke-width="14"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 30}" fill="none" stroke="#5FE3FF" stroke-width="5" '
            f'stroke-dasharray="14 12" opacity="0.6"/>'
            # The next circle, warm, up and right.
            f'<circle cx="340" cy="92" r="46" fill="#FFB43A" fill-opacity="0.15" stroke="#FFB43A" '
            f'stroke-width="10"/>'
            + trail + plane)
    return defs, body


def logo():
    defs, body = logo_parts()
    return document(S, S, body, defs)


def sources():
    yield "ui/logo.png", S, S, logo()
