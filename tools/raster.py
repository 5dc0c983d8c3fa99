"""Tiny RGBA rasteriser and PNG writer shared by the generator scripts.

Everything is drawn as filled polygons on a supersampled canvas and averaged down,
which gives anti-aliased edges without any third-party imaging library.
"""

import math
import struct
import zlib
from operator import add


def mix(c0, c1, t):
    """Linear blend of two RGB(A) colours, t in 0..1."""
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def shade(c, f):
    """Scale an RGB colour's brightness, keeping any alpha."""
    rgb = tuple(max(0, min(255, int(round(v * f)))) for v in c[:3])
    return rgb + tuple(c[3:])


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


class Canvas:
    """RGBA canvas at `ss` times the output size; coordinates are output pixels."""

    def __init__(self, w, h, ss=1, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.buf = bytearray(bytes(rgba(bg)) * (self.W * self.H))

    # -- primitives -------------------------------------------------------

    def span(self, y, x0, x1, color):
        """Fill supersampled row y from x0 to x1 (exclusive)."""
        if y < 0 or y >= self.H:
            return
        x0 = max(0, x0)
        x1 = min(self.W, x1)
        if x1 <= x0:
            return
        c = rgba(color)
        base = (y * self.W) * 4
        if c[3] >= 255:
            self.buf[base + x0 * 4: base + x1 * 4] = bytes(c) * (x1 - x0)
            return
        a = c[3] / 255.0
        if a <= 0:
            return
        b = self.buf
        for i in range(base + x0 * 4, base + x1 * 4, 4):
            da = b[i + 3] / 255.0
            oa = a + da * (1 - a)
            if oa <= 0:
                continue
            for k in range(3):
                b[i + k] = int((c[k] * a + b[i + k] * da * (1 - a)) / oa + 0.5)
            b[i + 3] = int(oa * 255 + 0.5)

    def poly(self, pts, color):
        """Even-odd scanline fill of a polygon given in output coordinates."""
        self.shape([pts], color)

    def shape(self, contours, color):
        """Even-odd fill of several contours at once, so inner contours cut holes."""
        s = self.ss
        edges = []
        ys = []
        for pts in contours:
            P = [(x * s, y * s) for x, y in pts]
            n = len(P)
            if n < 3:
                continue
            ys.extend(p[1] for p in P)
            for i in range(n):
                xa, ya = P[i]
                xb, yb = P[(i + 1) % n]
                if ya == yb:
                    continue
                if ya > yb:
                    xa, ya, xb, yb = xb, yb, xa, ya
                edges.append((ya, yb, xa, (xb - xa) / (yb - ya)))
        if not edges:
            return
        y0 = max(0, int(math.floor(min(ys))))
        y1 = min(self.H - 1, int(math.ceil(max(ys))))
        for y in range(y0, y1 + 1):
            sy = y + 0.5
            xs = [xa + (sy - ya) * k for ya, yb, xa, k in edges if ya <= sy < yb]
            if len(xs) < 2:
                continue
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self.span(y, int(math.ceil(xs[i] - 0.5)), int(math.ceil(xs[i + 1] - 0.5)), color)

    def rect(self, x, y, w, h, color):
        self.poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], color)

    def ellipse(self, cx, cy, rx, ry, color, steps=None):
        steps = steps or max(24, int(max(rx, ry) * self.ss * 1.5))
        self.poly([(cx + rx * math.cos(2 * math.pi * i / steps),
                    cy + ry * math.sin(2 * math.pi * i / steps)) for i in range(steps)], color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r, r, color)

    def rrect(self, x, y, w, h, r, color):
        self.poly(rrect_points(x, y, w, h, r), color)

    def line(self, x0, y0, x1, y1, width, color, caps=True):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / L * width / 2, dx / L * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)
        if caps:
            self.circle(x0, y0, width / 2, color)
            self.circle(x1, y1, width / 2, color)

    def polyline(self, pts, width, color):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)

    def vgradient(self, c0, c1, y0=0, y1=None, stops=None):
        """Vertical gradient over whole rows (fast: one span per row)."""
        y1 = self.h if y1 is None else y1
        for y in range(int(y0 * self.ss), int(y1 * self.ss)):
            t = (y / self.ss - y0) / max(1e-6, (y1 - y0))
            self.span(y, 0, self.W, gradient_at(stops, t) if stops else mix(c0, c1, t))

    # -- output -----------------------------------------------------------

    def pixels(self):
        """RGBA bytes at output size (box filter over the supersampled grid)."""
        s = self.ss
        if s == 1:
            return bytes(self.buf)
        W, w, h = self.W, self.w, self.h
        out = bytearray(w * h * 4)
        opaque = self.buf[3::4] == b"\xff" * (W * self.H)
        n = s * s
        if opaque:
            for c in range(3):
                ch = self.buf[c::4]
                for oy in range(h):
                    acc = [0] * W
                    for k in range(s):
                        r = oy * s + k
                        acc = list(map(add, acc, ch[r * W:(r + 1) * W]))
                    tot = acc[0::s]
                    for k in range(1, s):
                        tot = list(map(add, tot, acc[k::s]))
                    o = oy * w * 4 + c
                    out[o:o + w * 4:4] = bytes((v + n // 2) // n for v in tot)
            out[3::4] = b"\xff" * (w * h)
            return bytes(out)
        b = self.buf
        for oy in range(h):
            for ox in range(w):
                r = g = bl = a = 0
                for ky in range(s):
                    i = ((oy * s + ky) * W + ox * s) * 4
                    for kx in range(s):
                        pa = b[i + 3]
                        r += b[i] * pa
                        g += b[i + 1] * pa
                        bl += b[i + 2] * pa
                        a += pa
                        i += 4
                o = (oy * w + ox) * 4
                if a:
                    out[o] = (r + a // 2) // a
                    out[o + 1] = (g + a // 2) // a
                    out[o + 2] = (bl + a // 2) // a
                    out[o + 3] = (a + n // 2) // n
        return bytes(out)

    def save(self, path, pixels=None):
        write_png(path, self.w, self.h, pixels if pixels is not None else self.pixels())


def rgba(c):
    return tuple(c) if len(c) == 4 else tuple(c) + (255,)


def gradient_at(stops, t):
    """stops: [(t, colour), ...] sorted by t."""
    t = max(0.0, min(1.0, t))
    for (ta, ca), (tb, cb) in zip(stops, stops[1:]):
        if t <= tb:
            return mix(ca, cb, (t - ta) / max(1e-6, tb - ta))
    return stops[-1][1]


def ellipse_points(cx, cy, rx, ry, steps=96, a0=0.0, a1=360.0):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps)]


def rrect_points(x, y, w, h, r, steps=12):
    r = max(0.0, min(r, w / 2, h / 2))
    pts = []
    corners = [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(steps + 1):
            a = math.radians(a0 + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def rrect_distance(px, py, x, y, w, h, r):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    cx, cy = x + w / 2, y + h / 2
    qx = abs(px - cx) - (w / 2 - r)
    qy = abs(py - cy) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def write_png(path, w, h, rgba_bytes):
    """RGBA8 PNG; picks whichever of the None/Sub/Up filters packs smallest."""
    stride = w * 4
    rows = [rgba_bytes[y * stride:(y + 1) * stride] for y in range(h)]

    def filt(kind):
        out = bytearray()
        prev = bytes(stride)
        for row in rows:
            if kind == 0:
                out += b"\x00" + row
            elif kind == 1:
                out += b"\x01" + row[:4] + bytes((a - b) & 255 for a, b in zip(row[4:], row))
            elif kind == 2:
                out += b"\x02" + bytes((a - b) & 255 for a, b in zip(row, prev))
            else:
                out += b"\x04" + paeth_row(row, prev)
            prev = row
        return zlib.compress(bytes(out), 9)

    data = min((filt(k) for k in (0, 1, 2, 4)), key=len)

    def chunk(tag, payload):
        c = struct.pack(">I", len(payload)) + tag + payload
        return c + struct.pack(">I", zlib.crc32(tag + payload) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", data) + chunk(b"IEND", b"")
    if hasattr(path, "write"):
        path.write(png)
    else:
        with open(path, "wb") as f:
            f.write(png)
    return png


def paeth_row(row, prev):
    out = bytearray(len(row))
    for i in range(len(row)):
        a = row[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        out[i] = (row[i] - pred) & 255
    return bytes(out)


def png_bytes(w, h, rgba_bytes):
    import io
    buf = io.BytesIO()
    write_png(buf, w, h, rgba_bytes)
    return buf.getvalue()


class Iso:
    """Isometric projection of unit blocks: x runs down-right, y down-left, z up."""

    def __init__(self, ox, oy, a):
        self.ox, self.oy, self.a = ox, oy, a

    def p(self, x, y, z):
        a = self.a
        return (self.ox + (x - y) * a, self.oy + (x + y) * a / 2 - z * a)


def draw_boxes(cv, iso, boxes, texels=4, shadeL=0.8, shadeR=0.62):
    """Painter-sorted boxes. Each box is a dict: x, y, z, [dx, dy, dz], top, [side], [strip],
    [tiles=(top_tile, side_tile)], [rng, jitter], [texels].

    `strip` colours the top texel row of the side faces (grass over dirt); `tiles` samples
    16x16 textures instead of flat colours. Faces hidden by a neighbouring unit block are skipped.
    """
    occupied = set()
    for b in boxes:
        if (b.get("dx", 1), b.get("dy", 1), b.get("dz", 1)) == (1, 1, 1) and not b.get("see_through"):
            occupied.add((b["x"], b["y"], b["z"]))

    def key(b):
        return (b["x"] + b.get("dx", 1) / 2 + b["y"] + b.get("dy", 1) / 2 + b["z"] + b.get("dz", 1) / 2,
                b["z"])

    for b in sorted(boxes, key=key):
        x, y, z = b["x"], b["y"], b["z"]
        dx, dy, dz = b.get("dx", 1), b.get("dy", 1), b.get("dz", 1)
        unit = (dx, dy, dz) == (1, 1, 1)
        top = b["top"]
        side = b.get("side", top)
        strip = b.get("strip")
        tiles = b.get("tiles")
        rng = b.get("rng")
        jit = b.get("jitter", 0.05)
        n = b.get("texels", texels)

        def face(o, u, v, nu, nv, base, factor, tex=None, strip_c=None, flip=False):
            for i in range(nu):
                for j in range(nv):
                    if tex is not None:
                        ti = int(i * 16 / nu)
                        tj = int(j * 16 / nv)
                        c = tex[15 - tj if flip else tj][ti]
                        if c[3] == 0:
                            continue
                    else:
                        c = strip_c if (strip_c is not None and j == nv - 1) else base
                    f = factor
                    if rng is not None and jit:
                        f *= 1 + rng.uniform(-jit, jit)
                    c = shade(c[:3], f)

                    def P(a, bb):
                        return iso.p(o[0] + u[0] * a + v[0] * bb, o[1] + u[1] * a + v[1] * bb,
                                     o[2] + u[2] * a + v[2] * bb)
                    q = [P(i / nu, j / nv), P((i + 1) / nu, j / nv), P((i + 1) / nu, (j + 1) / nv),
                         P(i / nu, (j + 1) / nv)]
                    # grow each texel a hair so neighbours leave no hairline seams
                    cx = (q[0][0] + q[2][0]) / 2
                    cy = (q[0][1] + q[2][1]) / 2
                    cv.poly([(px + (px - cx) * 0.06, py + (py - cy) * 0.06) for px, py in q], c)

        nx, ny, nz = max(1, round(n * dx)), max(1, round(n * dy)), max(1, round(n * dz))
        ttop, tside = tiles if tiles else (None, None)
        if not (unit and (x, y, z + 1) in occupied):
            face((x, y, z + dz), (dx, 0, 0), (0, dy, 0), nx, ny, top, 1.0, ttop)
        if not (unit and (x, y + 1, z) in occupied):
            face((x, y + dy, z), (dx, 0, 0), (0, 0, dz), nx, nz, side, shadeL, tside, strip, True)
        if not (unit and (x + 1, y, z) in occupied):
            face((x + dx, y, z), (0, dy, 0), (0, 0, dz), ny, nz, side, shadeR, tside, strip, True)
