#!/usr/bin/env python3
"""Draws every sprite under assets/sprites/: UI shapes and icons (white, tinted by the scene),
the logo, the background and one block-art picture per mod.

Usage: python3 tools/gen_sprites.py [assets-dir] [--only NAME...]
NAME is a file stem such as `logo` or `mod_3`; without --only everything is drawn.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mods import MODS  # noqa: E402
from raster import (Canvas, Iso, draw_boxes, ellipse_points, mix, rrect_distance,  # noqa: E402
                    rrect_points, shade, smoothstep, write_png)
import blocktex as T  # noqa: E402
import content  # noqa: E402
from tiles import tile  # noqa: E402

WHITE = (255, 255, 255, 255)
SS = 4  # supersampling for UI shapes

# --------------------------------------------------------------------------- UI shapes


def shape_sprite(w, h, draw):
    cv = Canvas(w, h, SS)
    draw(cv)
    return cv


def panel(cv):
    cv.rrect(0, 0, 96, 96, 24, WHITE)


def button(cv):
    cv.rrect(0, 0, 96, 96, 40, WHITE)


def round_(cv):
    cv.circle(64, 64, 64, WHITE)


def dot(cv):
    cv.circle(16, 16, 15, WHITE)


def pill(w, h):
    def draw(cv):
        cv.rrect(0, 0, w, h, h / 2, WHITE)
    return draw


def soft_shadow(w, h, inset, radius, blur, strength):
    """Black with a smooth alpha falloff around a rounded rectangle (drawn per pixel)."""
    px = bytearray(w * h * 4)
    for y in range(h):
        for x in range(w):
            d = rrect_distance(x + 0.5, y + 0.5, inset, inset, w - 2 * inset, h - 2 * inset, radius)
            a = strength * (1 - smoothstep(-blur * 0.5, blur, d))
            px[(y * w + x) * 4 + 3] = int(a * 255 + 0.5)
    return px


def toggle_knob():
    w = 72
    cv = Canvas(w, w, SS)
    cv.circle(36, 34, 29, WHITE)
    knob = cv.pixels()
    out = bytearray(w * w * 4)
    for y in range(w):
        for x in range(w):
            d = math.hypot(x + 0.5 - 36, y + 0.5 - 37.5) - 29
            sa = 0.35 * (1 - smoothstep(-3, 6, d))
            i = (y * w + x) * 4
            ka = knob[i + 3] / 255
            oa = ka + sa * (1 - ka)
            if oa > 0:
                v = int(255 * ka / oa + 0.5)  # white knob over a black shadow
                out[i:i + 4] = bytes((v, v, v, int(oa * 255 + 0.5)))
    return out


# --------------------------------------------------------------------------- icons (96x96)


def icon_close(cv):
    cv.line(30, 30, 66, 66, 11, WHITE)
    cv.line(66, 30, 30, 66, 11, WHITE)


def icon_settings(cv):
    teeth = 8
    outer = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) + math.pi / (teeth * 4)
        r = 36 if (i % 4) in (1, 2) else 28
        outer.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    # round the tooth tips a little by sampling more finely
    fine = []
    for i in range(teeth * 24):
        a = 2 * math.pi * i / (teeth * 24)
        phase = (a / (2 * math.pi) * teeth) % 1.0
        t = smoothstep(0.12, 0.26, phase) * (1 - smoothstep(0.62, 0.76, phase))
        r = 28 + 8 * t
        fine.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    cv.shape([fine, ellipse_points(48, 48, 11, 11, 64)], WHITE)


def icon_back(cv):
    cv.line(70, 48, 30, 48, 11, WHITE)
    cv.polyline([(50, 27), (28, 48), (50, 69)], 11, WHITE)


def star_points(cx, cy, r0, r1, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180 * i / n)
        r = r0 if i % 2 == 0 else r1
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def icon_star(cv):
    pts = star_points(48, 51, 40, 17)
    cv.poly(pts, WHITE)
    # soften the points by stroking the outline with round joins
    cv.polyline(star_points(48, 51, 36, 16) + [star_points(48, 51, 36, 16)[0]], 6, WHITE)


def speaker(cv):
    cv.poly([(16, 38), (30, 38), (48, 22), (48, 74), (30, 58), (16, 58)], WHITE)
    cv.rrect(14, 37, 18, 22, 4, WHITE)


def arc(cv, cx, cy, r, a0, a1, width, steps=40):
    cv.polyline([(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                  cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)],
                width, WHITE)


def icon_sound_on(cv):
    speaker(cv)
    arc(cv, 50, 48, 14, -45, 45, 7)
    arc(cv, 50, 48, 27, -48, 48, 7)


def icon_sound_off(cv):
    speaker(cv)
    cv.line(60, 36, 82, 60, 8, WHITE)
    cv.line(82, 36, 60, 60, 8, WHITE)


def icon_help(cv):
    arc(cv, 48, 34, 15, 180, 395, 11)
    cv.polyline([(48 + 15 * math.cos(math.radians(395)), 34 + 15 * math.sin(math.radians(395))),
                 (48, 52), (48, 58)], 11, WHITE)
    cv.circle(48, 75, 7.5, WHITE)


def shield_points():
    pts = [(48, 10)]
    pts += [(48 + 30 * t, 10 + 8 * math.sin(t * math.pi / 2)) for t in [i / 8 for i in range(1, 9)]]
    pts += [(78, 40)]
    # curved sides down to the point
    for i in range(1, 21):
        t = i / 20
        pts.append((78 - 30 * t ** 1.6, 40 + 46 * math.sin(t * math.pi / 2)))
    left = [(96 - x, y) for x, y in reversed(pts[1:-1])]
    return pts + left


def icon_shield(cv):
    tick = []
    # the tick is cut out of the shield: an even-odd inner contour
    a, b, c = (33, 47), (44, 58), (64, 36)
    w = 5.5

    def off(p, q, s):
        dx, dy = q[0] - p[0], q[1] - p[1]
        L = math.hypot(dx, dy)
        return (-dy / L * s, dx / L * s)
    o1 = off(a, b, w)
    o2 = off(b, c, w)
    tick = [(a[0] + o1[0], a[1] + o1[1]), (b[0] + o1[0], b[1] + o1[1] + 2), (c[0] + o2[0], c[1] + o2[1]),
            (c[0] - o2[0], c[1] - o2[1]), (b[0], b[1] - w * 1.5), (a[0] - o1[0], a[1] - o1[1])]
    cv.shape([shield_points(), tick], WHITE)


def icon_globe(cv):
    cv.shape([ellipse_points(48, 48, 37, 37), ellipse_points(48, 48, 30, 30)], WHITE)
    cv.shape([ellipse_points(48, 48, 17, 36), ellipse_points(48, 48, 11, 30)], WHITE)
    cv.rect(45, 12, 6, 72, WHITE)
    cv.rect(12, 45, 72, 6, WHITE)
    cv.shape([ellipse_points(48, 48, 37, 37), ellipse_points(48, 48, 36, 36)], WHITE)
    for yy in (30, 66):
        half = math.sqrt(max(0, 33 ** 2 - (yy - 48) ** 2))
        cv.rrect(48 - half, yy - 2.5, 2 * half, 5, 2.5, WHITE)


def icon_grid(cv):
    for gx in (16, 52):
        for gy in (16, 52):
            cv.rrect(gx, gy, 28, 28, 7, WHITE)


def icon_download(cv):
    cv.line(48, 14, 48, 58, 11, WHITE)
    cv.polyline([(28, 40), (48, 60), (68, 40)], 11, WHITE)
    cv.polyline([(16, 62), (16, 78), (80, 78), (80, 62)], 10, WHITE)


def icon_play(cv):
    pts = [(32, 18), (78, 48), (32, 78)]
    cv.poly(pts, WHITE)
    cv.polyline(pts + [pts[0]], 10, WHITE)


def icon_check(cv):
    cv.polyline([(20, 50), (40, 70), (77, 30)], 12, WHITE)


def icon_chevron(cv):
    cv.polyline([(38, 20), (64, 48), (38, 76)], 11, WHITE)


def icon_up(cv):
    cv.polyline([(20, 60), (48, 32), (76, 60)], 12, WHITE)


def icon_down(cv):
    cv.polyline([(20, 36), (48, 64), (76, 36)], 12, WHITE)


def spinner(cv):
    # three quarters of a ring with rounded ends
    cx = cy = 64
    r0, r1 = 54, 40
    a0, a1 = -90, 180
    outer = ellipse_points(cx, cy, r0, r0, 90, a0, a1) + [(cx + r0 * math.cos(math.radians(a1)),
                                                           cy + r0 * math.sin(math.radians(a1)))]
    inner = ellipse_points(cx, cy, r1, r1, 90, a0, a1) + [(cx + r1 * math.cos(math.radians(a1)),
                                                           cy + r1 * math.sin(math.radians(a1)))]
    cv.poly(outer + list(reversed(inner)), WHITE)
    rm = (r0 + r1) / 2
    for a in (a0, a1):
        cv.circle(cx + rm * math.cos(math.radians(a)), cy + rm * math.sin(math.radians(a)), (r0 - r1) / 2, WHITE)


# --------------------------------------------------------------------------- palette and blocks

MAT = {
    "grass": dict(top=(112, 190, 74), side=(140, 98, 64), strip=(112, 190, 74)),
    "autumn_grass": dict(top=(196, 164, 70), side=(140, 98, 64), strip=(196, 164, 70)),
    "dirt": dict(top=(140, 98, 64)),
    "stone": dict(top=(156, 158, 166)),
    "dark_stone": dict(top=(112, 114, 124)),
    "cobble": dict(top=(136, 138, 146)),
    "plank": dict(top=(196, 146, 92)),
    "dark_plank": dict(top=(150, 104, 66)),
    "log": dict(top=(176, 134, 88), side=(118, 78, 48)),
    "birch": dict(top=(210, 190, 150), side=(236, 232, 222)),
    "leaves": dict(top=(82, 168, 70)),
    "leaves_dark": dict(top=(60, 140, 62)),
    "leaves_red": dict(top=(222, 74, 52)),
    "leaves_orange": dict(top=(240, 130, 46)),
    "leaves_gold": dict(top=(246, 190, 56)),
    "water": dict(top=(84, 170, 236), side=(70, 146, 214)),
    "sand": dict(top=(232, 212, 156)),
    "sandstone": dict(top=(222, 196, 134), side=(208, 180, 120)),
    "mossy": dict(top=(112, 150, 96), side=(130, 138, 124)),
    "roof": dict(top=(214, 78, 64)),
    "roof_blue": dict(top=(78, 116, 206)),
    "plaster": dict(top=(244, 232, 212)),
    "glass": dict(top=(178, 226, 246)),
    "gold": dict(top=(252, 206, 64)),
    "snow": dict(top=(248, 250, 255)),
    "cloud": dict(top=(255, 255, 255), side=(240, 246, 255)),
    "wool_red": dict(top=(214, 72, 72)),
    "wool_cream": dict(top=(248, 236, 214)),
    "lamp": dict(top=(255, 226, 140)),
    "fox": dict(top=(242, 140, 62)),
    "fox_dark": dict(top=(214, 112, 44)),
    "fox_white": dict(top=(252, 248, 240)),
    "black": dict(top=(44, 36, 40)),
    "flower_red": dict(top=(236, 66, 76)),
    "flower_yellow": dict(top=(255, 214, 64)),
    "flower_blue": dict(top=(108, 150, 255)),
    "pole": dict(top=(90, 80, 76)),
    "banner": dict(top=(52, 84, 168)),
    "iron": dict(top=(96, 100, 112)),
    "skin": dict(top=(214, 170, 132)),
    "steel": dict(top=(168, 174, 186)),
}


class World:
    def __init__(self, seed, jitter=0.05):
        self.rng = random.Random(seed)
        self.jitter = jitter
        self.boxes = []
        self.cells = {}

    def put(self, x, y, z, mat, **kw):
        b = dict(x=x, y=y, z=z, rng=self.rng, jitter=self.jitter)
        b.update(MAT[mat] if isinstance(mat, str) else mat)
        b.update(kw)
        if (b.get("dx", 1), b.get("dy", 1), b.get("dz", 1)) == (1, 1, 1):
            old = self.cells.get((x, y, z))
            if old is not None:
                self.boxes.remove(old)
            self.cells[(x, y, z)] = b
        self.boxes.append(b)
        return b

    def remove(self, x, y, z):
        old = self.cells.pop((x, y, z), None)
        if old is not None:
            self.boxes.remove(old)

    def has(self, x, y, z):
        return (x, y, z) in self.cells

    def tree(self, x, y, z, h=3, leaves="leaves", log="log", r=1, top=True):
        for k in range(h):
            self.put(x, y, z + k, log)
        lz = z + h - 1
        # a rounded blob of leaves, widest just below the top
        layers = [(0, 1), (1, 1)] if r == 1 else [(-1, 1), (0, 2), (1, 2), (2, 1)]
        for dz, rr in layers:
            for dx in range(-rr, rr + 1):
                for dy in range(-rr, rr + 1):
                    if dx == 0 and dy == 0 and dz < 1:
                        continue
                    corner = abs(dx) == rr and abs(dy) == rr
                    if corner and (rr == 2 or self.rng.random() < (0.3 if dz == 0 else 0.7)):
                        continue
                    self.put(x + dx, y + dy, lz + dz, leaves)
        if top:
            self.put(x, y, lz + layers[-1][0] + 1, leaves)

    def flower(self, x, y, z, mat):
        rx = x + 0.3 + self.rng.uniform(-0.15, 0.15)
        ry = y + 0.3 + self.rng.uniform(-0.15, 0.15)
        self.put(rx + 0.12, ry + 0.12, z, dict(top=(70, 150, 60)), dx=0.08, dy=0.08, dz=0.3, texels=1)
        self.put(rx, ry, z + 0.3, mat, dx=0.3, dy=0.3, dz=0.2, texels=1)

    def draw(self, cv, iso=None, margin=24, shift=(0, 0), zoom=1.0, **kw):
        """Draws the world; without an explicit projection it is scaled and centred to fit."""
        if iso is None:
            iso = self.fit(cv.w, cv.h, margin, shift, zoom)
        draw_boxes(cv, iso, self.boxes, **kw)
        return iso

    def fit(self, w, h, margin, shift, zoom):
        unit = Iso(0, 0, 1)
        xs, ys = [], []
        for b in self.boxes:
            for cx in (0, b.get("dx", 1)):
                for cy in (0, b.get("dy", 1)):
                    for cz in (0, b.get("dz", 1)):
                        px, py = unit.p(b["x"] + cx, b["y"] + cy, b["z"] + cz)
                        xs.append(px)
                        ys.append(py)
        bw, bh = max(xs) - min(xs), max(ys) - min(ys)
        a = min((w - 2 * margin) / bw, (h - 2 * margin) / bh) * zoom
        ox = w / 2 - (min(xs) + bw / 2) * a + shift[0]
        oy = h / 2 - (min(ys) + bh / 2) * a + shift[1]
        return Iso(ox, oy, a)


def sky(cv, stops):
    cv.vgradient(None, None, 0, cv.h, stops=stops)


def cloud(cv, x, y, s, color=(255, 255, 255)):
    cv.rrect(x, y, 120 * s, 26 * s, 12 * s, color)
    cv.rrect(x + 22 * s, y - 18 * s, 60 * s, 30 * s, 13 * s, color)
    cv.rrect(x + 54 * s, y - 8 * s, 46 * s, 24 * s, 11 * s, color)


def sun(cv, x, y, r, core, halo_colors):
    for i, c in enumerate(halo_colors):
        cv.circle(x, y, r * (1.9 - 0.3 * i), c)
    cv.circle(x, y, r, core)


def add_glows(px, w, h, glows):
    """Additive soft light (at output resolution) for glowing things."""
    for gx, gy, r, col, strength in glows:
        for y in range(max(0, int(gy - r)), min(h, int(gy + r) + 1)):
            for x in range(max(0, int(gx - r)), min(w, int(gx + r) + 1)):
                d = math.hypot(x + 0.5 - gx, y + 0.5 - gy) / r
                if d >= 1:
                    continue
                f = strength * (1 - d) ** 2
                i = (y * w + x) * 4
                for k in range(3):
                    px[i + k] = min(255, int(px[i + k] + col[k] * f))


PIC_W, PIC_H = 912, 532


def picture(seed):
    return Canvas(PIC_W, PIC_H, 2), World(seed)


def ground(world, w, h, mat="grass", z=0, under="dirt", depth=1, holes=()):
    for x in range(w):
        for y in range(h):
            if (x, y) in holes:
                continue
            world.put(x, y, z, mat)
            for d in range(1, depth + 1):
                world.put(x, y, z - d, under)


# --------------------------------------------------------------------------- mod pictures


def pic_castle():
    """The keep as the structure builds it: walls with battlements, four corner towers, an open
    courtyard with a plank floor, and the gateway where wooden gates sit under the raised
    portcullis, banners either side."""
    cv, w = picture("castle")
    sky(cv, [(0, (118, 190, 246)), (0.7, (190, 228, 252)), (1, (214, 240, 240))])
    sun(cv, 780, 96, 40, (255, 240, 170), [(206, 232, 250), (222, 240, 246)])
    cloud(cv, 60, 90, 1.1)
    cloud(cv, 600, 170, 0.8)
    cloud(cv, 300, 60, 0.6)
    n = 14
    for x in range(n):
        for y in range(n):
            w.put(x, y, 0, "grass")
            w.put(x, y, -1, "dirt")
            w.put(x, y, -2, "dirt")
    lo, hi = 3, 10
    for x in range(lo, hi + 1):
        for y in range(lo, hi + 1):
            edge = x in (lo, hi) or y in (lo, hi)
            if not edge:
                w.put(x, y, 1, "dark_plank", dz=0.2)  # the courtyard's plank floor
                continue
            for z in range(1, 4):
                w.put(x, y, z, "stone" if (x + y + z) % 5 else "cobble")
            if (x + y) % 2 == 0:
                w.put(x, y, 4, "stone")
    # gateway in the front wall: dark opening, wooden gates below, the raised portcullis above them
    for z in (1, 2):
        w.remove(7, hi, z)
    w.put(7, hi, 1, "black", dz=2, dx=1, dy=0.2, see_through=True)
    for k in range(4):
        w.put(7.08 + k * 0.26, hi + 0.82, 1, "dark_plank", dx=0.1, dy=0.08, dz=0.8, texels=1, jitter=0)
    for z in (1.25, 1.6):
        w.put(7, hi + 0.82, z, "dark_plank", dx=1, dy=0.08, dz=0.1, texels=1, jitter=0)
    for k in range(4):
        w.put(7.08 + k * 0.26, hi + 0.82, 2.35, "iron", dx=0.08, dy=0.08, dz=0.65, texels=1, jitter=0)
    w.put(7, hi + 0.82, 2.5, "iron", dx=1, dy=0.08, dz=0.08, texels=1, jitter=0)
    for bx in (5.1, 8.1):
        w.put(bx, hi + 1, 1.5, "banner", dx=0.8, dy=0.06, dz=1.8, texels=2)
        w.put(bx + 0.28, hi + 1.05, 2.4, "gold", dx=0.24, dy=0.03, dz=0.45, texels=1, jitter=0)
    # a castle guard on watch beside the gate
    gx, gy = 9.5, 11.6
    for lx in (0, 0.26):
        w.put(gx + lx, gy, 1, "dark_stone", dx=0.22, dy=0.25, dz=0.7, texels=1)
    w.put(gx - 0.02, gy - 0.02, 1.7, "banner", dx=0.52, dy=0.3, dz=0.72, texels=1)
    w.put(gx + 0.16, gy + 0.27, 1.95, "gold", dx=0.2, dy=0.04, dz=0.25, texels=1, jitter=0)
    w.put(gx + 0.04, gy - 0.04, 2.42, "skin", dx=0.44, dy=0.38, dz=0.42, texels=1)
    w.put(gx + 0.02, gy - 0.06, 2.74, "steel", dx=0.48, dy=0.42, dz=0.14, texels=1)
    for ax in (-0.14, 0.5):
        w.put(gx + ax, gy + 0.02, 1.72, "steel", dx=0.14, dy=0.24, dz=0.68, texels=1)
    # corner towers, taller than the walls, with their own battlements
    for tx, ty in ((lo, lo), (hi - 1, lo), (lo, hi - 1), (hi - 1, hi - 1)):
        for x in (tx, tx + 1):
            for y in (ty, ty + 1):
                for z in range(1, 6):
                    w.put(x, y, z, "stone")
        for x, y in ((tx, ty), (tx + 1, ty + 1)):
            w.put(x, y, 6, "stone")
    # windows in the walls
    for z in (2, 3):
        for y in (5.6, 7.6):
            w.put(hi + 1, y, z - 0.6, "black", dx=0.05, dy=0.8, dz=0.6, texels=1, jitter=0)
    for tx, ty in ((0, 4), (0, 9), (12.9, 0), (4, 0), (13, 5), (0, 13)):
        if 0 <= tx < n and 0 <= ty < n:
            w.tree(int(tx), int(ty), 1, h=2, r=1)
    w.draw(cv)
    return cv


def pic_pastel():
    cv, w = picture("pastel")
    sky(cv, [(0, (255, 222, 234)), (0.55, (236, 222, 255)), (1, (206, 240, 232))])
    rng = random.Random("pastel-bg")
    for _ in range(26):
        s = rng.uniform(10, 26)
        x, y = rng.uniform(0, PIC_W), rng.uniform(0, PIC_H)
        cv.rrect(x, y, s, s, s * 0.25, mix((255, 255, 255), (255, 236, 244), rng.random()))
    # the pack's own textures
    lilac = (206, 200, 236)
    looks = {
        "bricks": T.bricks("pastel_brick", (236, 170, 190), (250, 232, 236)),
        "stone": T.stone("pastel_stone", lilac),
        "planks": T.planks("pastel_planks_oak", content.PASTEL_PLANKS["planks_oak"]),
        "pink": T.wool("pastel_pink", content.PASTEL_WOOL["pink"]),
        "mint": T.wool("pastel_lime", content.PASTEL_WOOL["lime"]),
        "blue": T.wool("pastel_light_blue", content.PASTEL_WOOL["light_blue"]),
        "stonebrick": T.stone_bricks("pastel_stonebrick", lilac),
    }
    tiles = {k: (v, v) for k, v in looks.items()}
    order = ["pink", "mint", "bricks", "planks", "blue", "stonebrick"]
    # a stepped display, each step a different texture
    for x in range(6):
        for y in range(6):
            h = max(1, 4 - max(abs(x - 2.5), abs(y - 2.5)) // 1)
            h = int(h)
            for z in range(h):
                kind = order[(x + 2 * y + z) % len(order)] if z == h - 1 else "stone"
                w.put(x, y, z, dict(top=(0, 0, 0)), tiles=tiles[kind], texels=8, jitter=0.015)
    # a few blocks floating beside it
    for (x, y, z), kind in (((-3, 1, 3), "pink"), ((7, -2, 4), "mint"), ((8, 4, 1), "planks"),
                            ((-2, 6, 0), "blue"), ((1, -4, 5), "stonebrick")):
        w.put(x, y, z, dict(top=(0, 0, 0)), tiles=tiles[kind], texels=8, jitter=0.015)
    iso = w.draw(cv)
    return cv


def island(w, cx, cy, z, r, rng, depth=4):
    cells = []
    for x in range(cx - r, cx + r + 1):
        for y in range(cy - r, cy + r + 1):
            d = math.hypot(x - cx, y - cy)
            if d <= r + 0.3 - rng.random() * 0.6:
                cells.append((x, y, d))
    for x, y, d in cells:
        w.put(x, y, z, "grass")
        reach = int(round((r + 0.5 - d) / (r + 0.5) * depth + rng.random()))
        for k in range(1, max(1, reach) + 1):
            w.put(x, y, z - k, "dirt" if k < 2 else "stone")
    return cells


def pic_sky():
    cv, w = picture("sky")
    sky(cv, [(0, (92, 170, 246)), (0.6, (156, 212, 252)), (1, (220, 242, 255))])
    cloud(cv, 40, 420, 1.6, (240, 248, 255))
    cloud(cv, 560, 470, 1.8, (240, 248, 255))
    cloud(cv, 640, 120, 0.9)
    cloud(cv, 120, 110, 0.7)
    rng = random.Random("islands")
    big = island(w, 5, 5, 0, 3, rng, 5)
    w.tree(4, 4, 1, h=3, r=1)
    w.put(6, 6, 1, "flower_red", dx=0.3, dy=0.3, dz=0.3)
    w.flower(6, 5, 1, "flower_yellow")
    w.flower(3, 6, 1, "flower_blue")
    # waterfall off the front edge
    edge = max(x for x, y, d in big if y == 5)
    w.put(edge - 1, 5, 0, "water")
    w.put(edge, 5, 0, "water")
    for k in range(9):
        w.put(edge + 1, 5.2, -k, "water", dx=0.3, dy=0.6, dz=0.98, jitter=0.08, texels=2)
    for k, (bx, by, bz) in enumerate(((8, 3, 1), (9, 2, 2), (10, 1, 3), (10, 0, 3))):
        w.put(bx, by, bz, "cloud")
    island(w, 12, -2, 4, 2, rng, 3)
    w.tree(12, -2, 5, h=2, r=1, leaves="leaves_dark")
    island(w, -3, 11, 2, 1, rng, 2)
    island(w, 14, 9, -2, 1, rng, 2)
    # a small hut on the big island
    for x in range(6, 8):
        for y in range(3, 5):
            w.put(x, y, 1, "plank")
            w.put(x, y, 2, "plank")
    w.put(8, 3.3, 1.9, "glass", dx=0.04, dy=0.5, dz=0.6, texels=1)
    w.put(6.3, 5, 1, "dark_plank", dx=0.5, dy=0.04, dz=1.3, texels=1)
    for x in range(6, 8):
        for y in range(3, 5):
            w.put(x, y, 3, "roof_blue", dx=1, dy=1, dz=0.4)
    w.put(6.5, 3.5, 3.4, "roof_blue", dx=1, dy=1, dz=0.35)
    iso = w.draw(cv)
    return cv


def pic_furniture():
    cv, w = picture("furniture")
    sky(cv, [(0, (255, 236, 210)), (1, (246, 210, 176))])
    n = 9
    for x in range(n):
        for y in range(n):
            w.put(x, y, 0, "plank" if (x + y) % 2 else "dark_plank" if x % 3 == 0 else "plank")
    for k in range(n):
        for z in range(1, 6):
            w.put(k, -1, z, "plaster")
            w.put(-1, k, z, "plaster")
    for z in range(0, 6):
        w.put(-1, -1, z, "plaster")
    # windows in the walls
    for x in (2, 3, 5, 6):
        for z in (2, 3):
            w.put(x, -1, z, "glass")
    for y in (4, 5):
        for z in (2, 3):
            w.put(-1, y, z, "glass")
    # rug
    w.put(2, 2.5, 1, "wool_red", dx=4.5, dy=3.5, dz=0.06, texels=2)
    w.put(2.3, 2.8, 1.06, "wool_cream", dx=3.9, dy=2.9, dz=0.02, texels=2)
    w.put(2.6, 3.1, 1.08, "wool_red", dx=3.3, dy=2.3, dz=0.02, texels=2)
    # table with four legs
    for lx, ly in ((3, 3.5), (5.3, 3.5), (3, 4.8), (5.3, 4.8)):
        w.put(lx, ly, 1.1, "dark_plank", dx=0.2, dy=0.2, dz=0.9, texels=1)
    w.put(2.9, 3.4, 2.0, "plank", dx=2.7, dy=1.7, dz=0.18, texels=4)
    w.put(3.6, 3.9, 2.18, "lamp", dx=0.35, dy=0.35, dz=0.3, texels=1)

    def chair(x, y, back_y):
        for lx, ly in ((x, y), (x + 0.7, y), (x, y + 0.7), (x + 0.7, y + 0.7)):
            w.put(lx, ly, 1.1, "dark_plank", dx=0.15, dy=0.15, dz=0.6, texels=1)
        w.put(x - 0.05, y - 0.05, 1.7, "plank", dx=0.95, dy=0.95, dz=0.14, texels=2)
        if back_y:
            w.put(x - 0.05, y - 0.05, 1.84, "plank", dx=0.95, dy=0.15, dz=1.0, texels=2)
        else:
            w.put(x - 0.05, y - 0.05, 1.84, "plank", dx=0.15, dy=0.95, dz=1.0, texels=2)
    chair(3.6, 2.3, True)
    chair(1.7, 3.9, False)
    # bookshelf against the back wall
    books = [(196, 70, 64), (70, 120, 196), (232, 180, 60), (90, 160, 96), (150, 90, 170)]
    w.put(0, 6.2, 1, "dark_plank", dx=0.8, dy=2.4, dz=3.0, texels=2)
    for shelf in range(3):
        by = 6.3
        while by < 8.45:
            bw = w.rng.uniform(0.16, 0.3)
            c = w.rng.choice(books)
            w.put(0.8, by, 1.12 + shelf, dict(top=c), dx=0.05, dy=bw - 0.03, dz=w.rng.uniform(0.55, 0.78),
                  texels=1, jitter=0)
            by += bw
    # sofa on the right
    w.put(6.6, 1, 1, "wool_red", dx=1.6, dy=3, dz=0.6, texels=3)
    w.put(7.6, 1, 1.6, "wool_red", dx=0.6, dy=3, dz=0.8, texels=3)
    w.put(6.6, 0.8, 1, "wool_red", dx=1.6, dy=0.35, dz=1.0, texels=2)
    w.put(6.6, 3.85, 1, "wool_red", dx=1.6, dy=0.35, dz=1.0, texels=2)
    w.put(6.8, 1.5, 1.6, "wool_cream", dx=0.7, dy=0.8, dz=0.5, texels=1)
    # floor lamp in the corner
    w.put(1.2, 1.2, 1, "pole", dx=0.4, dy=0.4, dz=0.1, texels=1)
    w.put(1.35, 1.35, 1.1, "pole", dx=0.1, dy=0.1, dz=2.2, texels=1)
    w.put(1.0, 1.0, 3.2, "lamp", dx=0.8, dy=0.8, dz=0.6, texels=2)
    # potted plant
    w.put(7.2, 7.2, 1, "roof", dx=0.6, dy=0.6, dz=0.5, texels=1)
    w.put(7.0, 7.0, 1.5, "leaves", dx=1.0, dy=1.0, dz=0.8, texels=3)
    iso = w.draw(cv)
    px = bytearray(cv.pixels())
    p1 = iso.p(1.4, 1.4, 3.5)
    p2 = iso.p(3.78, 4.08, 2.4)
    add_glows(px, PIC_W, PIC_H, [(p1[0], p1[1], 110, (255, 220, 140), 0.5), (p2[0], p2[1], 70, (255, 220, 140), 0.4)])
    return cv, px


def fox(w, x, y, z, s=1.0):
    S = s

    def b(ox, oy, oz, dx, dy, dz, mat, t=2):
        w.put(x + ox * S, y + oy * S, z + oz * S, mat, dx=dx * S, dy=dy * S, dz=dz * S, texels=t)
    # legs
    for lx, ly in ((0.15, 0.1), (0.15, 0.5), (1.15, 0.1), (1.15, 0.5)):
        b(lx, ly, 0, 0.22, 0.22, 0.4, "black", 1)
    b(0, 0, 0.4, 1.5, 0.8, 0.65, "fox", 3)          # body
    b(0.1, 0.05, 0.38, 1.3, 0.7, 0.1, "fox_white", 2)  # belly
    b(1.35, 0.05, 0.75, 0.75, 0.7, 0.65, "fox", 3)   # head
    b(2.1, 0.2, 0.8, 0.35, 0.3, 0.28, "fox_white", 1)  # snout
    b(2.45, 0.3, 0.96, 0.06, 0.1, 0.1, "black", 1)   # nose
    b(2.1, 0.08, 1.16, 0.04, 0.12, 0.12, "black", 1)  # eyes
    b(2.1, 0.5, 1.16, 0.04, 0.12, 0.12, "black", 1)
    b(1.45, 0.08, 1.4, 0.3, 0.2, 0.3, "fox_dark", 1)  # ears
    b(1.45, 0.42, 1.4, 0.3, 0.2, 0.3, "fox_dark", 1)
    b(-0.8, 0.18, 0.6, 0.8, 0.45, 0.45, "fox", 2)    # tail
    b(-1.1, 0.18, 0.6, 0.3, 0.45, 0.45, "fox_white", 1)


def pic_fox():
    cv, w = picture("fox")
    sky(cv, [(0, (255, 176, 120)), (0.45, (255, 212, 160)), (1, (255, 236, 196))])
    sun(cv, 160, 130, 46, (255, 246, 210), [(255, 214, 160), (255, 226, 176)])
    cloud(cv, 600, 80, 0.9, (255, 240, 226))
    cloud(cv, 280, 200, 0.6, (255, 240, 226))
    ground(w, 10, 9, depth=2)
    w.tree(1, 1, 1, h=3, r=1)
    w.tree(8, 0, 1, h=2, r=1, leaves="leaves_dark", top=False)
    w.tree(0, 7, 1, h=2, r=1, leaves="leaves_dark", top=False)
    rng = w.rng
    for _ in range(14):
        x, y = rng.randrange(10), rng.randrange(9)
        if not w.has(x, y, 1):
            w.flower(x, y, 1, rng.choice(["flower_red", "flower_yellow", "flower_blue"]))
    fox(w, 3.4, 4.2, 1, 1.25)
    fox(w, 6.6, 2.0, 1, 0.75)
    w.put(6.2, 6.2, 1, "roof", dx=0.35, dy=0.35, dz=0.2, texels=1)  # a treat on the grass
    iso = w.draw(cv)
    return cv


def pic_autumn():
    cv, w = picture("autumn")
    sky(cv, [(0, (250, 190, 150)), (0.5, (252, 216, 176)), (1, (240, 230, 200))])
    sun(cv, 740, 110, 36, (255, 242, 200), [(252, 208, 168), (252, 220, 184)])
    cloud(cv, 90, 100, 0.9, (255, 236, 220))
    ground(w, 12, 12, "autumn_grass", depth=2)
    # a dirt path winding through
    for x, y in ((0, 6), (1, 6), (2, 6), (3, 5), (4, 5), (5, 5), (6, 6), (7, 6), (8, 7), (9, 7), (10, 7), (11, 7)):
        w.put(x, y, 0, "dirt")
    spots = [(2, 2, "leaves_red", 5, 2), (6, 1, "leaves_gold", 4, 1), (9, 3, "leaves_orange", 5, 2),
             (2, 9, "leaves_gold", 4, 1), (6, 9, "leaves_red", 3, 1), (10, 10, "leaves_orange", 3, 1),
             (9, 7, "leaves_gold", 3, 1), (5, 4, "leaves_orange", 2, 0)]
    for x, y, leaves, h, r in spots:
        if r == 0:
            w.put(x, y, 1, leaves)  # a bush
            continue
        w.tree(x, y, 1, h=h, leaves=leaves, r=r)
    rng = w.rng
    for _ in range(40):
        x, y = rng.uniform(0, 11.7), rng.uniform(0, 11.7)
        if not w.has(int(x), int(y), 1):
            c = rng.choice(["leaves_red", "leaves_gold", "leaves_orange"])
            w.put(x, y, 1, c, dx=0.28, dy=0.28, dz=0.03, texels=1)
    # a pumpkin or two
    for px_, py_ in ((4, 3), (7, 10)):
        w.put(px_ + 0.2, py_ + 0.2, 1, dict(top=(238, 140, 40)), dx=0.6, dy=0.6, dz=0.5, texels=2)
        w.put(px_ + 0.45, py_ + 0.45, 1.5, "leaves_dark", dx=0.1, dy=0.1, dz=0.15, texels=1)
    iso = w.draw(cv)
    return cv


def pic_ruins():
    cv, w = picture("ruins")
    sky(cv, [(0, (84, 70, 140)), (0.5, (180, 110, 150)), (1, (250, 176, 130))])
    cv.circle(690, 64, 30, (255, 244, 220))
    cv.circle(680, 58, 7, (238, 226, 206))
    cv.circle(699, 74, 5, (238, 226, 206))
    rng = random.Random("stars")
    for _ in range(40):
        x, y = rng.uniform(0, PIC_W), rng.uniform(0, 200)
        cv.rect(x, y, 2, 2, (255, 240, 230))
    for x in range(13):
        for y in range(13):
            mat = "sand" if (x + y) % 7 and rng.random() > 0.25 else "grass"
            w.put(x, y, 0, mat)
            w.put(x, y, -1, "sandstone")
    # stepped temple with missing blocks
    for level in range(4):
        lo, hi = 3 + level, 9 - level
        for x in range(lo, hi + 1):
            for y in range(lo, hi + 1):
                if level > 0 and rng.random() < 0.12 and (x in (lo, hi) or y in (lo, hi)):
                    continue
                w.put(x, y, 1 + level, "mossy" if rng.random() < 0.22 else "sandstone")
    glyph = T.glyph_stone("glyph_stone")
    for x, y in ((4, 9), (8, 9), (9, 4), (9, 8), (5, 8), (8, 6)):
        z = max(z for (cx, cy, z) in w.cells if (cx, cy) == (x, y))
        w.put(x, y, z, dict(top=(0, 0, 0)), tiles=(T.stone("glyph_top", (222, 204, 150), cracks=1), glyph),
              texels=8, jitter=0.0)
    w.put(6, 6, 5, "sandstone")
    # doorway
    w.put(6, 9.9, 1, "black", dx=1, dy=0.12, dz=0.9, texels=1, jitter=0)
    # broken columns around it
    for (x, y), h in (((1, 2), 3), ((1, 6), 2), ((1, 10), 4), ((11, 1), 1), ((11, 5), 3), ((5, 11), 2),
                      ((10, 11), 1)):
        for z in range(1, h + 1):
            w.put(x + 0.15, y + 0.15, z, "sandstone" if z % 2 else "mossy", dx=0.7, dy=0.7, dz=1, texels=3)
        w.put(x, y, h + 1, "sandstone", dx=1, dy=1, dz=0.25, texels=4) if h >= 3 else None
    # fallen blocks and vines
    for x, y in ((2, 4), (10, 8), (8, 11)):
        w.put(x, y, 1, "mossy")
    w.tree(0, 12, 1, h=3, r=1, leaves="leaves_dark")
    w.tree(12, 0, 1, h=2, r=1, leaves="leaves")
    iso = w.draw(cv)
    px = bytearray(cv.pixels())
    g = iso.p(6.5, 10.0, 1.5)
    add_glows(px, PIC_W, PIC_H, [(g[0], g[1], 70, (255, 196, 100), 0.5)])
    return cv, px


def pic_glow():
    cv, w = picture("glow")
    sky(cv, [(0, (20, 20, 44)), (1, (44, 34, 70))])
    rng = random.Random("cave")
    host = T.stone("glow_host", content.STONE_HOST)
    ores = {k: content.GEMS[k][0] for k in ("diamond", "gold", "redstone", "emerald", "lapis", "copper")}
    ore_tiles = {k: T.ore(f"{k}_ore", host, c, shape=content.GEMS[k][1])[0] for k, c in ores.items()}
    stone_tile = tile("stone")
    # few distinct shades keep the file small; the glow does the rest
    dark = [[(86, 86, 100, 255) if c[0] > 150 else ((74, 74, 88, 255) if c[0] > 130 else (62, 62, 76, 255))
             for c in row] for row in stone_tile]
    glows = []
    n = 9
    heights = {}
    for x in range(n):
        for y in range(n):
            # a cave floor rising towards the back walls
            heights[(x, y)] = 1 + int(max(0, 4.2 - (x + y) * 0.5 + rng.uniform(-0.8, 0.8)))
    placed = []
    for (x, y), h in heights.items():
        for z in range(h):
            top = z == h - 1
            kind = None
            if top and rng.random() < 0.18:
                kind = rng.choice(list(ores))
            if kind:
                w.put(x, y, z, dict(top=(0, 0, 0)), tiles=(ore_tiles[kind], ore_tiles[kind]), texels=8, jitter=0.0)
                placed.append((x, y, z, kind))
            else:
                w.put(x, y, z, dict(top=(0, 0, 0)), tiles=(dark, dark), texels=4, jitter=0.0)
    iso = w.draw(cv)
    px = bytearray(cv.pixels())
    for x, y, z, kind in placed:
        p = iso.p(x + 0.5, y + 0.5, z + 1)
        glows.append((p[0], p[1], 52, ores[kind], 0.45))
    for _ in range(30):
        glows.append((rng.uniform(0, PIC_W), rng.uniform(0, PIC_H), rng.uniform(3, 7),
                      rng.choice(list(ores.values())), 0.9))
    add_glows(px, PIC_W, PIC_H, glows)
    return cv, px


PICTURES = [pic_castle, pic_pastel, pic_sky, pic_furniture, pic_fox, pic_autumn, pic_ruins, pic_glow]

# --------------------------------------------------------------------------- logo and background


def logo():
    cv = Canvas(512, 512, 2)
    w = World("logo", jitter=0.06)
    w.put(0, 0, 0, "grass", texels=8)
    iso = Iso(248, 214, 164)
    # soft ground shadow under the block
    cv.ellipse(256, 400, 170, 30, (0, 0, 0, 36))
    w.draw(cv, iso)
    # "+" badge
    bx, by = 398, 372
    cv.circle(bx, by, 82, (255, 255, 255))
    cv.circle(bx, by, 68, (255, 184, 48))
    cv.rrect(bx - 40, by - 12, 80, 24, 12, (255, 255, 255))
    cv.rrect(bx - 12, by - 40, 24, 80, 12, (255, 255, 255))
    return cv


def background():
    w, h = 270, 480
    px = bytearray(w * h * 4)
    top, mid, bottom = (132, 204, 250), (176, 226, 246), (190, 236, 196)
    cell = 30
    rng = random.Random("bg")
    lift = {(cx, cy): rng.choice((0, 0, 0, 4, 7)) for cx in range(10) for cy in range(17)}
    for y in range(h):
        t = y / (h - 1)
        c = mix(top, mid, t / 0.6) if t < 0.6 else mix(mid, bottom, (t - 0.6) / 0.4)
        for x in range(w):
            cx, cy = x // cell, y // cell
            l = lift[(cx, cy)]
            # faint blocks with a slightly darker seam between cells
            seam = x % cell == 0 or y % cell == 0
            v = tuple(min(255, int(ch + l - (5 if seam else 0))) for ch in c)
            i = (y * w + x) * 4
            px[i:i + 4] = bytes(v + (255,))
    return w, h, px


# --------------------------------------------------------------------------- main

UI_SHAPES = {
    "panel": (96, 96, panel), "button": (96, 96, button), "round": (128, 128, round_),
    "dot": (32, 32, dot), "toggle_bg": (160, 88, pill(160, 88)), "bar_bg": (64, 40, pill(64, 40)),
    "bar_fill": (64, 40, pill(64, 40)), "spinner": (128, 128, spinner),
    "close": (96, 96, icon_close), "settings": (96, 96, icon_settings), "back": (96, 96, icon_back),
    "star": (96, 96, icon_star), "sound_on": (96, 96, icon_sound_on), "sound_off": (96, 96, icon_sound_off),
    "help": (96, 96, icon_help), "shield": (96, 96, icon_shield), "globe": (96, 96, icon_globe),
    "grid": (96, 96, icon_grid), "download": (96, 96, icon_download), "play": (96, 96, icon_play),
    "check": (96, 96, icon_check), "chevron": (96, 96, icon_chevron),
    "up": (96, 96, icon_up), "down": (96, 96, icon_down),
}


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        k = args.index("--only")
        only = set(args[k + 1:])
        args = args[:k]
    assets = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets")
    ui = os.path.join(assets, "sprites", "ui")
    mods = os.path.join(assets, "sprites", "mods")
    os.makedirs(ui, exist_ok=True)
    os.makedirs(mods, exist_ok=True)

    def want(name):
        return only is None or name in only

    for name, (w, h, draw) in UI_SHAPES.items():
        if want(name):
            shape_sprite(w, h, draw).save(os.path.join(ui, name + ".png"))
    if want("shadow"):
        write_png(os.path.join(ui, "shadow.png"), 96, 96, bytes(soft_shadow(96, 96, 14, 24, 14, 0.45)))
    if want("toggle_knob"):
        write_png(os.path.join(ui, "toggle_knob.png"), 72, 72, bytes(toggle_knob()))
    if want("logo"):
        logo().save(os.path.join(ui, "logo.png"))
    if want("bg"):
        w, h, px = background()
        write_png(os.path.join(ui, "bg.png"), w, h, bytes(px))
    for k, fn in enumerate(PICTURES[:len(MODS)]):
        if not want(f"mod_{k}"):
            continue
        res = fn()
        path = os.path.join(mods, f"mod_{k}.png")
        if isinstance(res, tuple):
            res[0].save(path, bytes(res[1]))
        else:
            res.save(path)
        print("wrote", path)


if __name__ == "__main__":
    main()
