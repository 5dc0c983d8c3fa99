"""The 16x16 textures our packs ship, drawn pixel by pixel and seeded by name so every run gives the
same pixels. A texture is a list of 16 rows of 16 RGBA tuples; `png`/`tga` turn one into file bytes.
"""

import random
import struct

from raster import png_bytes, shade

N = 16
CLEAR = (0, 0, 0, 0)


def blank(w=N, h=N, c=CLEAR):
    return [[c] * w for _ in range(h)]


def rgba(c, a=255):
    return (max(0, min(255, int(round(c[0])))), max(0, min(255, int(round(c[1])))),
            max(0, min(255, int(round(c[2])))), a)


def jitter(rng, c, amount):
    return shade(c, 1 + rng.uniform(-amount, amount))


def grey(c):
    v = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return (v, v, v)


def to_bytes(px):
    return b"".join(bytes(p) for row in px for p in row)


def png(px):
    return png_bytes(len(px[0]), len(px), to_bytes(px))


def tga(px):
    """Uncompressed 32-bit TGA, top-left origin, 8 alpha bits (the game's .tga block textures)."""
    h, w = len(px), len(px[0])
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    body = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in px for p in row)
    return head + body


# --- stone, bricks, wood, wool -------------------------------------------------------------------

def stone(name, base, cracks=3, amount=0.08):
    rng = random.Random("stone:" + name)
    px = [[rgba(jitter(rng, base, amount)) for _ in range(N)] for _ in range(N)]
    for _ in range(cracks):
        x, y = rng.randrange(N), rng.randrange(N)
        for k in range(rng.randrange(2, 5)):
            xx, yy = (x + k) % N, (y + k // 2) % N
            px[yy][xx] = rgba(shade(base, 0.78))
    return px


def cobble(name, base, moss=None):
    rng = random.Random("cobble:" + name)
    px = blank()
    # Rounded stones on a darker mortar grid, offset per row band.
    for y in range(N):
        for x in range(N):
            band = y // 4
            cx = (x + (2 if band % 2 else 0)) % 5
            edge = y % 4 == 3 or cx == 4
            c = shade(base, 0.68) if edge else jitter(rng, base, 0.1)
            if moss and rng.random() < 0.3 and (edge or rng.random() < 0.3):
                c = jitter(rng, moss, 0.1)
            px[y][x] = rgba(c)
    return px


def bricks(name, brick, mortar, course=4):
    rng = random.Random("bricks:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            off = 4 if (y // course) % 2 else 0
            if y % course == course - 1 or (x + off) % 8 == 7:
                px[y][x] = rgba(jitter(rng, mortar, 0.03))
            else:
                px[y][x] = rgba(jitter(rng, brick, 0.07))
    return px


def stone_bricks(name, base, style=""):
    rng = random.Random("stonebrick:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            off = 0 if y < 8 else 4
            if y in (7, 15) or (x + off) % 8 == 7:
                c = shade(base, 0.7)
            elif y in (0, 8) or (x + off) % 8 == 0:
                c = shade(base, 1.1)
            else:
                c = jitter(rng, base, 0.05)
            px[y][x] = rgba(c)
    if style == "mossy":
        moss = (150, 196, 140)
        for y in range(N):
            for x in range(N):
                if rng.random() < (0.5 if y > 9 else 0.18):
                    px[y][x] = rgba(jitter(rng, moss, 0.1))
    elif style == "cracked":
        x = 3
        for y in range(2, 14):
            x = max(1, min(14, x + rng.choice((-1, 0, 1))))
            px[y][x] = rgba(shade(base, 0.55))
    elif style == "carved":
        for y in range(N):
            for x in range(N):
                ring = min(x, y, 15 - x, 15 - y)
                if ring in (2, 5):
                    px[y][x] = rgba(shade(base, 0.72))
                elif ring in (3, 6):
                    px[y][x] = rgba(shade(base, 1.08))
    return px


def planks(name, wood):
    rng = random.Random("planks:" + name)
    px = blank()
    for y in range(N):
        board = y // 4
        for x in range(N):
            c = shade(wood, 1.0 - 0.05 * (board % 2))
            if y % 4 == 3:
                c = shade(wood, 0.74)
            elif (x + board * 5) % 16 == 0:
                c = shade(wood, 0.8)
            elif rng.random() < 0.12:
                c = shade(c, 0.92)
            px[y][x] = rgba(jitter(rng, c, 0.03))
    return px


def wool(name, base):
    rng = random.Random("wool:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            stitch = (x + 2 * (y % 2)) % 4 == 0
            c = shade(base, 0.93) if stitch else base
            px[y][x] = rgba(jitter(rng, c, 0.035))
    return px


# --- nature ---------------------------------------------------------------------------------------

def leaves(name, colour, holes=True, carried=False):
    """Leaf cluster. Holes are fully clear (light falls through); `holes=False` is the opaque
    texture the game uses with fancy leaves off, with the gaps filled dark."""
    rng = random.Random("leaves:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            r = rng.random()
            clump = ((x // 3) + (y // 3)) % 3 == 0
            if holes and r < 0.1 and not clump:
                continue
            f = 0.66 if r < 0.3 else (1.14 if r > 0.84 else 1.0)
            if not holes and r < 0.1:
                f = 0.45
            c = shade(colour, f)
            px[y][x] = rgba(c)
    if carried:
        px = [[p if p[3] else rgba(shade(colour, 0.45)) for p in row] for row in px]
    return px


def log_side(name, bark):
    rng = random.Random("log:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            groove = x % 4 == 1 or (x % 4 == 3 and rng.random() < 0.45)
            c = shade(bark, 0.74) if groove else bark
            px[y][x] = rgba(jitter(rng, c, 0.05))
    return px


def log_top(name, bark, wood):
    rng = random.Random("logtop:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            ring = max(abs(x - 7.5), abs(y - 7.5))
            if ring > 6.5:
                c = bark
            else:
                c = shade(wood, 0.86 if int(ring) % 2 else 1.0)
            px[y][x] = rgba(jitter(rng, c, 0.04))
    return px


def grass_top(name, base, fleck):
    rng = random.Random("grass:" + name)
    return [[rgba(jitter(rng, base if rng.random() > 0.2 else fleck, 0.08)) for _ in range(N)]
            for _ in range(N)]


def grass_side(name, dirt, grass):
    rng = random.Random("grassside:" + name)
    px = blank()
    edges = [3 + (1 if rng.random() < 0.45 else 0) + (1 if rng.random() < 0.2 else 0) for _ in range(N)]
    for y in range(N):
        for x in range(N):
            c = grass if y < edges[x] else dirt
            px[y][x] = rgba(jitter(rng, c, 0.08))
    return px


def dirt(name, base):
    return stone("dirt:" + name, base, cracks=0, amount=0.12)


def colormap(corner_hot, corner_cold, corner_wet, size=256):
    """Biome tint map: the game reads it by temperature (x) and rainfall (y) in a triangle."""
    px = []
    for y in range(size):
        row = []
        for x in range(size):
            t, r = x / (size - 1), y / (size - 1)
            c = [corner_hot[i] * (1 - t) + corner_cold[i] * t for i in range(3)]
            c = [c[i] * (1 - r) + corner_wet[i] * r for i in range(3)]
            row.append(rgba(c))
        px.append(row)
    return px


# --- ores -----------------------------------------------------------------------------------------

ORE_SHAPES = {  # gem cluster outline per ore, so each reads differently even without colour
    "round": [(0, 0), (1, 0), (0, 1), (1, 1), (-1, 0), (2, 1)],
    "diamond": [(0, 0), (1, 0), (0, 1), (1, 1), (0, -1), (1, 2)],
    "dust": [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
    "chunk": [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (1, 2)],
}


def ore(name, host, gem, seed_name=None, shape="round", spots=5):
    """Ore: host rock with bright gem clusters ringed by a lighter halo so they read from afar.
    Returns (texture, glow mask) where the mask marks the gem pixels. `seed_name` lets the stone
    and deepslate variants of one ore share their layout."""
    rng = random.Random("ore:" + (seed_name or name))
    px = [row[:] for row in host]
    mask = [[False] * N for _ in range(N)]
    centres = []
    while len(centres) < spots:
        c = (rng.randrange(1, 13), rng.randrange(1, 13))
        if all(abs(c[0] - o[0]) + abs(c[1] - o[1]) >= 5 for o in centres) or rng.random() < 0.02:
            centres.append(c)
    cells = ORE_SHAPES[shape]
    for sx, sy in centres:
        pts = [(sx + dx, sy + dy) for dx, dy in cells if 0 <= sx + dx < N and 0 <= sy + dy < N]
        for x, y in pts:
            for hx in (-1, 0, 1):
                for hy in (-1, 0, 1):
                    if 0 <= x + hx < N and 0 <= y + hy < N and not mask[y + hy][x + hx]:
                        px[y + hy][x + hx] = rgba(shade(host[y + hy][x + hx], 1.3))
        for i, (x, y) in enumerate(pts):
            px[y][x] = rgba(shade(gem, 1.2 if (x + y) % 2 == 0 else 0.92))
            mask[y][x] = True
        px[pts[0][1]][pts[0][0]] = rgba(shade(gem, 1.6))
    return px, mask


def mer(mask):
    """Metalness/emissive/roughness layer: gems glow, the rock stays matte."""
    return [[(0, 255, 90, 255) if m else (0, 0, 230, 255) for m in row] for row in mask]


# --- custom blocks and items ----------------------------------------------------------------------

def cloud(name):
    rng = random.Random("cloud:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            d = ((x - 7.5) ** 2 + (y - 5) ** 2) ** 0.5
            c = shade((246, 250, 255), 1.0 - 0.004 * d - (0.06 if y > 11 else 0))
            px[y][x] = rgba(jitter(rng, c, 0.02))
    return px


def glyph_stone(name):
    base = (214, 192, 136)
    rng = random.Random("glyph:" + name)
    px = [[rgba(jitter(rng, base, 0.04)) for _ in range(N)] for _ in range(N)]
    dark = rgba(shade(base, 0.62))
    for x in range(N):
        px[0][x] = px[15][x] = rgba(shade(base, 0.8))
    glyph = ["..##....##..",
             ".#..#..#..#.",
             ".#..#..#..#.",
             "..##....##..",
             "............",
             "#.#.#..####.",
             ".#.#...#..#.",
             "#.#.#..####.",
             "............",
             ".####..#..#.",
             ".#.....####.",
             ".####..#..#."]
    for gy, row in enumerate(glyph):
        for gx, ch in enumerate(row):
            if ch == "#":
                px[2 + gy][2 + gx] = dark
    return px


def banner(name):
    cloth, trim, gold = (52, 84, 168), (36, 58, 122), (240, 196, 72)
    rng = random.Random("banner:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            edge = x in (0, 15) or y == 0 or (y == 15 and x % 3 != 1)
            px[y][x] = rgba(jitter(rng, trim if edge else cloth, 0.04))
    tower = ["..#.#.#..",
             "..#####..",
             "...###...",
             "...###...",
             "...#.#...",
             "..#####.."]
    for ty, row in enumerate(tower):
        for tx, ch in enumerate(row):
            if ch == "#":
                px[5 + ty][3 + tx] = rgba(gold)
    return px


def iron(name):
    rng = random.Random("iron:" + name)
    base = (88, 92, 102)
    px = blank()
    for y in range(N):
        for x in range(N):
            c = shade(base, 1.2 if x % 4 == 0 else (0.8 if x % 4 == 3 else 1.0))
            px[y][x] = rgba(jitter(rng, c, 0.05))
    for y in (0, 15):
        for x in range(N):
            px[y][x] = rgba(shade(base, 0.7))
    return px


def oak_wood(name):
    return planks("furniture:" + name, (178, 128, 76))


def paper(name):
    rng = random.Random("paper:" + name)
    px = blank()
    for y in range(N):
        for x in range(N):
            rib = y % 5 == 0
            c = (255, 226, 150) if not rib else (214, 160, 92)
            px[y][x] = rgba(jitter(rng, c, 0.03))
    return px


def sofa_wool(name):
    px = wool("sofa:" + name, (196, 62, 58))
    for x in range(N):
        px[0][x] = rgba((150, 44, 42))
    return px


def shelf(name):
    px = oak_wood(name)
    rng = random.Random("shelf:" + name)
    colours = [(176, 54, 54), (62, 104, 176), (84, 150, 72), (214, 170, 64), (132, 74, 156)]
    for row_top in (1, 9):
        x = 1
        while x < 15:
            w = 1 + rng.randrange(2)
            h = 5 + rng.randrange(2)
            c = rng.choice(colours)
            for dx in range(w):
                for y in range(row_top + (6 - h), row_top + 6):
                    if x + dx < 15:
                        px[y][x + dx] = rgba(shade(c, 0.9 if dx else 1.05))
            x += w + (1 if rng.random() < 0.25 else 0)
    return px


def _icon(pattern, palette):
    px = blank()
    for y, row in enumerate(pattern):
        for x, ch in enumerate(row):
            if ch != ".":
                px[y][x] = rgba(palette[ch])
    return px


def icon_fox_treat():
    return _icon([
        "................",
        "................",
        "................",
        ".......oo.......",
        "......oOOo......",
        ".....oOOOOo.....",
        "....oOrOOrOo....",
        "...oOOOOOOOOo...",
        "...oOrOOOOrOo...",
        "...oOOOOOOOOo...",
        "....oOOrOOOo....",
        ".....oOOOOo.....",
        "......oooo......",
        "................",
        "................",
        "................"], {"o": (120, 70, 36), "O": (222, 150, 78), "r": (190, 40, 60)})


def icon_cloud_seed():
    return _icon([
        "................",
        "................",
        "......wwww......",
        "....wwWWWWww....",
        "...wWWWWWWWWw...",
        "..wWWWWbbWWWWw..",
        "..wWWWbggbWWWw..",
        "..wWWbgGGgbWWw..",
        "..wWWbgGGgbWWw..",
        "..wWWWbggbWWWw..",
        "...wWWWbbWWWw...",
        "....wwWWWWww....",
        "......wwww......",
        "................",
        "................",
        "................"], {"w": (168, 196, 226), "W": (244, 250, 255), "b": (64, 120, 60),
                              "g": (112, 196, 88), "G": (172, 232, 140)})


def icon_relic_coin():
    return _icon([
        "................",
        "................",
        ".....oooooo.....",
        "....oYYYYYYo....",
        "...oYyyyyyyYo...",
        "..oYyYYyyYYyYo..",
        "..oYyYyyyyYyYo..",
        "..oYyyyYYyyyYo..",
        "..oYyyyYYyyyYo..",
        "..oYyYyyyyYyYo..",
        "..oYyYYyyYYyYo..",
        "...oYyyyyyyYo...",
        "....oYYYYYYo....",
        ".....oooooo.....",
        "................",
        "................"], {"o": (140, 96, 24), "Y": (252, 214, 84), "y": (220, 170, 48)})


# --- entity skins ---------------------------------------------------------------------------------

def paint_box(img, u, v, size, faces, rng, amount=0.05):
    """Paints one cube's box-UV region. `faces` maps up/down/north/south/east/west to a colour or to
    a function (x, y, w, h) -> colour for that face."""
    w, h, d = size
    rects = {
        "up": (u + d, v, w, d), "down": (u + d + w, v, w, d),
        "east": (u, v + d, d, h), "north": (u + d, v + d, w, h),
        "west": (u + d + w, v + d, d, h), "south": (u + 2 * d + w, v + d, w, h),
    }
    for face, (x0, y0, fw, fh) in rects.items():
        spec = faces.get(face, faces.get("*"))
        for y in range(fh):
            for x in range(fw):
                c = spec(x, y, fw, fh) if callable(spec) else spec
                if c is None:
                    continue
                img[y0 + y][x0 + x] = rgba(jitter(rng, c, amount))
    return img
