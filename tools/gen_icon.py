"""Draws the app icon: assets/icon/com.vantor.addons.svg and PNGs at 48, 128 and 256 pixels.

The icon is one list of flat-coloured polygons on a 256-unit grid, so the SVG and the PNGs
(rasterised by raster.py with supersampling) show exactly the same picture. The window uses the
128 px PNG; `cmake --install` puts all four into the hicolor icon theme.
Run: python3 tools/gen_icon.py [ASSETS_DIR]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas, ellipse_points, rrect_points  # noqa: E402

NAME = "com.vantor.addons"
SIZES = (48, 128, 256)
UNITS = 256


def block(cx, top, half, depth):
    """An isometric block: top, left and right faces with a grass lip on the sides."""
    q = half / 2  # the top face is half as tall as it is wide
    t = [(cx, top), (cx + half, top + q), (cx, top + 2 * q), (cx - half, top + q)]
    left = [(cx - half, top + q), (cx, top + 2 * q), (cx, top + 2 * q + depth), (cx - half, top + q + depth)]
    right = [(cx + half, top + q), (cx, top + 2 * q), (cx, top + 2 * q + depth), (cx + half, top + q + depth)]
    lip = depth * 0.22
    left_lip = [(cx - half, top + q), (cx, top + 2 * q), (cx, top + 2 * q + lip), (cx - half, top + q + lip)]
    right_lip = [(cx + half, top + q), (cx, top + 2 * q), (cx, top + 2 * q + lip), (cx + half, top + q + lip)]
    return [
        (left, "#8a5a35"), (right, "#6e4526"),
        (left_lip, "#4f9a3a"), (right_lip, "#3f8230"),
        (t, "#6cc04a"),
        # a few lighter grass tufts on the top face
        ([(cx - half * 0.35, top + q * 0.9), (cx - half * 0.15, top + q * 0.8),
          (cx - half * 0.05, top + q * 1.0), (cx - half * 0.25, top + q * 1.1)], "#86d463"),
        ([(cx + half * 0.2, top + q * 0.45), (cx + half * 0.4, top + q * 0.55),
          (cx + half * 0.3, top + q * 0.7), (cx + half * 0.1, top + q * 0.6)], "#86d463"),
    ]


def plus_badge(cx, cy, r):
    arm, thick = r * 0.55, r * 0.2
    return [
        (ellipse_points(cx, cy, r, r, 64), "#ffffff"),
        (ellipse_points(cx, cy, r * 0.82, r * 0.82, 64), "#ffb830"),
        (rrect_points(cx - arm, cy - thick, 2 * arm, 2 * thick, thick), "#ffffff"),
        (rrect_points(cx - thick, cy - arm, 2 * thick, 2 * arm, thick), "#ffffff"),
    ]


def shapes():
    tile = rrect_points(8, 8, 240, 240, 52)
    lower = [(248, 128)] + [p for p in tile if p[1] >= 128] + [(8, 128)]
    out = [
        (tile, "#3b82cf"),  # sky
        (lower, "#2f6fb8"),  # the darker lower half
        (ellipse_points(122, 206, 78, 14, 48), "#25578f"),  # shadow under the block
    ]
    out += block(122, 52, 82, 86)
    out += plus_badge(186, 182, 44)
    return out


def hex_rgb(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


def svg(items):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for pts, colour in items:
        d = " ".join("%.2f,%.2f" % (x, y) for x, y in pts)
        lines.append('  <polygon fill="%s" points="%s"/>' % (colour, d))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png(items, size, path):
    cv = Canvas(size, size, 4)
    k = size / UNITS
    for pts, colour in items:
        cv.poly([(x * k, y * k) for x, y in pts], hex_rgb(colour))
    cv.save(path)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    folder = os.path.join(assets, "icon")
    os.makedirs(folder, exist_ok=True)
    items = shapes()
    with open(os.path.join(folder, NAME + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg(items))
    for size in SIZES:
        png(items, size, os.path.join(folder, "%s-%d.png" % (NAME, size)))


if __name__ == "__main__":
    main()
