"""The 64x64 pack icons and the few plain tiles (fur, stone) the pictures use; the packs' own block
textures are in blocktex.py."""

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

    if name == "fur":
        for y in range(TILE):
            for x in range(TILE):
                put(x, y, _noise(rng, (240, 138, 60) if y < 11 else (250, 244, 236), 0.06))
    else:  # stone
        base = (150, 150, 158)
        for y in range(TILE):
            for x in range(TILE):
                put(x, y, _noise(rng, base, 0.09))
        for _ in range(3):
            x, y = rng.randrange(TILE), rng.randrange(TILE)
            for k in range(rng.randrange(2, 5)):
                if 0 <= x + k < TILE and 0 <= y + k // 2 < TILE:
                    put(x + k, y + k // 2, shade(base, 0.75))
    return px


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
