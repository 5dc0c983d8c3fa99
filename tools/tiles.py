"""16x16 block textures and 64x64 pack icons, drawn pixel by pixel (real pixel art, no smoothing)."""

import random

from raster import shade

TILE = 16


def _noise(rng, base, amount):
    return shade(base, 1 + rng.uniform(-amount, amount))


def tile(name):
    """RGBA rows (list of 16 lists of 16 tuples) for a texture name; deterministic per name."""
    rng = random.Random("tile:" + name)
    px = [[(0, 0, 0, 0)] * TILE for _ in range(TILE)]

    def put(x, y, c):
        px[y][x] = tuple(c[:3]) + ((c[3],) if len(c) > 3 else (255,))

    if "bricks" in name:
        brick, mortar = (236, 170, 190), (250, 232, 236)
        for y in range(TILE):
            for x in range(TILE):
                row = y // 4
                off = 4 if row % 2 else 0
                if y % 4 == 3 or (x + off) % 8 == 7:
                    put(x, y, _noise(rng, mortar, 0.03))
                else:
                    put(x, y, _noise(rng, brick, 0.07))
    elif "planks" in name or name in ("oak_planks",):
        wood = (240, 214, 170) if "pastel" in name else (176, 124, 74)
        for y in range(TILE):
            for x in range(TILE):
                board = y // 4
                c = shade(wood, 1.0 - 0.05 * (board % 2))
                if y % 4 == 3:
                    c = shade(wood, 0.72)
                elif (x + board * 5) % 16 == 0:
                    c = shade(wood, 0.8)
                elif rng.random() < 0.12:
                    c = shade(c, 0.9)
                put(x, y, _noise(rng, c, 0.03))
    elif "wool" in name:
        base = (250, 190, 210) if "pink" in name else (178, 236, 208)
        for y in range(TILE):
            for x in range(TILE):
                c = shade(base, 0.94) if (x + y * 3) % 5 == 0 else base
                put(x, y, _noise(rng, c, 0.04))
    elif "leaves" in name:
        base = (214, 66, 48) if "red" in name else (240, 178, 46)
        for y in range(TILE):
            for x in range(TILE):
                r = rng.random()
                if r < 0.08:
                    continue  # a few holes, as leaf blocks have
                put(x, y, shade(base, 0.72 if r < 0.3 else (1.12 if r > 0.85 else 1.0)))
    elif "grass_top" in name:
        autumn = name != "grass_top"
        base = (196, 160, 64) if autumn else (108, 186, 72)
        fleck = (214, 92, 44) if autumn else (132, 206, 88)
        for y in range(TILE):
            for x in range(TILE):
                c = base if rng.random() > 0.18 else fleck
                put(x, y, _noise(rng, c, 0.1))
    elif "log" in name:
        bark = (120, 72, 44)
        for y in range(TILE):
            for x in range(TILE):
                c = shade(bark, 0.78) if x % 4 == 1 or (x % 4 == 3 and rng.random() < 0.4) else bark
                put(x, y, _noise(rng, c, 0.05))
    elif "ore" in name:
        stone = (104, 104, 112)
        glow = {"diamond": (82, 238, 228), "gold": (255, 214, 72), "redstone": (255, 72, 72),
                "amethyst": (200, 120, 255)}
        gem = next(v for k, v in glow.items() if k in name)
        for y in range(TILE):
            for x in range(TILE):
                put(x, y, _noise(rng, stone, 0.1))
        for _ in range(5):
            cx, cy = rng.randrange(1, 14), rng.randrange(1, 14)
            for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                if rng.random() < 0.85:
                    put(cx + dx, cy + dy, shade(gem, 1.0 if (dx + dy) % 2 else 1.15))
            put(cx, cy, (255, 255, 255))
    elif name == "sandstone":
        base = (226, 204, 146)
        for y in range(TILE):
            for x in range(TILE):
                c = shade(base, 0.86) if y in (4, 11) else base
                put(x, y, _noise(rng, c, 0.04))
    elif name == "grass_side":
        dirt, grass = (134, 92, 60), (108, 186, 72)
        for y in range(TILE):
            for x in range(TILE):
                edge = 3 + (1 if rng.random() < 0.4 else 0)
                put(x, y, _noise(rng, grass if y < edge else dirt, 0.08))
    elif name == "fur":
        for y in range(TILE):
            for x in range(TILE):
                put(x, y, _noise(rng, (240, 138, 60) if y < 11 else (250, 244, 236), 0.06))
    else:  # stone and anything else
        base = (150, 150, 158) if "pastel" not in name else (206, 200, 236)
        for y in range(TILE):
            for x in range(TILE):
                put(x, y, _noise(rng, base, 0.09))
        for _ in range(3):
            x, y = rng.randrange(TILE), rng.randrange(TILE)
            for k in range(rng.randrange(2, 5)):
                if 0 <= x + k < TILE and 0 <= y + k // 2 < TILE:
                    put(x + k, y + k // 2, shade(base, 0.75))
    return px


def rows_to_bytes(px):
    return b"".join(bytes(c) for row in px for c in row)


def fox_skin():
    """64x32 entity texture: orange fur, white chest and tail tip, dark eyes region."""
    rng = random.Random("fox_skin")
    out = []
    for y in range(32):
        for x in range(64):
            if y < 8 and x < 24:
                c = (240, 138, 60) if not (10 <= x <= 13 and 4 <= y <= 5) else (40, 30, 30)
            elif y >= 24 and x >= 48:
                c = (250, 244, 236)
            elif 16 <= y < 24 and 16 <= x < 32:
                c = (250, 244, 236)
            else:
                c = (232, 126, 52)
            out.append(_noise(rng, c, 0.06) + (255,))
    return b"".join(bytes(c) for c in out)


def icon(tile_top, tile_side, bg, size=64):
    """Pack icon: rounded tile of colour `bg` with an isometric block textured by two tiles."""
    img = [[(0, 0, 0, 0)] * size for _ in range(size)]
    r = 10
    for y in range(size):
        for x in range(size):
            cx = min(max(x, r), size - 1 - r)
            cy = min(max(y, r), size - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                t = y / size
                img[y][x] = shade(bg, 1.12 - 0.25 * t) + (255,)
    a = 22  # half width of the block's top face
    ox, oy = size / 2, 13
    # screen vectors of world x, y and -z
    ux, uy = (a, a / 2), (-a, a / 2)
    uz = (0, a)
    faces = [
        ((ox, oy), ux, uy, tile_top, 1.0),                              # top
        ((ox - a, oy + a / 2), ux, uz, tile_side, 0.8),                 # +y face (left)
        ((ox, oy + a), (a, -a / 2), uz, tile_side, 0.62),               # +x face (right)
    ]
    for (fx, fy), U, V, tex, f in faces:
        det = U[0] * V[1] - U[1] * V[0]
        for y in range(size):
            for x in range(size):
                dx, dy = x + 0.5 - fx, y + 0.5 - fy
                u = (dx * V[1] - dy * V[0]) / det
                v = (U[0] * dy - U[1] * dx) / det
                if 0 <= u < 1 and 0 <= v < 1:
                    c = tex[int(v * TILE)][int(u * TILE)]
                    if c[3]:
                        img[y][x] = shade(c[:3], f) + (255,)
    return b"".join(bytes(c) for row in img for c in row)
