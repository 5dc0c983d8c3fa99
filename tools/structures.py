"""Structures our behaviour packs place in the world, built block by block and written as
.mcstructure files. Block names and states are the current release's (mods.BLOCK_RELEASE), every
state given, so the game loads them as they are instead of upgrading older names.
"""

import random

import nbt
from mods import BLOCK_RELEASE

# Packed as the game packs block versions: major, minor, patch, build, a byte each.
BLOCK_VERSION = (BLOCK_RELEASE[0] << 24) | (BLOCK_RELEASE[1] << 16) | (BLOCK_RELEASE[2] << 8)

# Short names used by the layouts -> (block name, states).
B = {
    "air": ("minecraft:air", {}),
    "stone": ("minecraft:stone", {}),
    "dirt": ("minecraft:dirt", {}),
    "grass": ("minecraft:grass_block", {}),
    "cobble": ("minecraft:cobblestone", {}),
    "mossy_cobble": ("minecraft:mossy_cobblestone", {}),
    "bricks": ("minecraft:stone_bricks", {}),
    "mossy_bricks": ("minecraft:mossy_stone_bricks", {}),
    "cracked_bricks": ("minecraft:cracked_stone_bricks", {}),
    "sandstone": ("minecraft:sandstone", {}),
    "cut_sandstone": ("minecraft:cut_sandstone", {}),
    "chiseled_sandstone": ("minecraft:chiseled_sandstone", {}),
    "sand": ("minecraft:sand", {}),
    "oak_log": ("minecraft:oak_log", {"pillar_axis": "y"}),
    "oak_leaves": ("minecraft:oak_leaves", {"persistent_bit": True, "update_bit": False}),
    "oak_planks": ("minecraft:oak_planks", {}),
    "spruce_planks": ("minecraft:spruce_planks", {}),
    "blue_wool": ("minecraft:blue_wool", {}),
    "water": ("minecraft:water", {"liquid_depth": 0}),
    "glass": ("minecraft:glass", {}),
    "torch": ("minecraft:torch", {"torch_facing_direction": "top"}),
    "poppy": ("minecraft:poppy", {}),
    "dandelion": ("minecraft:dandelion", {}),
    "tall_grass": ("minecraft:short_grass", {}),
    "vine": ("minecraft:vine", {"vine_direction_bits": 1}),
    "moss": ("minecraft:moss_block", {}),
    "gold_block": ("minecraft:gold_block", {}),
    "oak_fence": ("minecraft:oak_fence", {}),
    # Closed, facing along the wall it stands in; a player opens it by hand.
    "gate": ("minecraft:spruce_fence_gate", {"in_wall_bit": False, "minecraft:cardinal_direction": "north",
                                             "open_bit": False}),
}


class Structure:
    def __init__(self, size):
        self.size = size
        self.blocks = {}
        self.loot = {}  # (x, y, z) -> loot table path of a chest

    def inside(self, x, y, z):
        return all(0 <= a < s for a, s in zip((x, y, z), self.size))

    def put(self, x, y, z, block):
        """`block` is a short name from B, a full block name, or a (name, states) pair."""
        if self.inside(x, y, z):
            self.blocks[(x, y, z)] = block if isinstance(block, tuple) else B.get(block, (block, {}))

    def remove(self, x, y, z):
        self.blocks.pop((x, y, z), None)

    def box(self, x0, y0, z0, x1, y1, z1, block, hollow=False):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                for z in range(z0, z1 + 1):
                    if hollow and x0 < x < x1 and z0 < z < z1:
                        continue
                    self.put(x, y, z, block)

    def chest(self, x, y, z, loot_table, facing="south"):
        self.put(x, y, z, ("minecraft:chest", {"minecraft:cardinal_direction": facing}))
        self.loot[(x, y, z)] = loot_table

    def names(self):
        return sorted({name for name, _ in self.blocks.values()})

    def mcstructure(self):
        sx, sy, sz = self.size
        palette, index_of = [], {}
        indices = []
        position_data = {}
        for x in range(sx):
            for y in range(sy):
                for z in range(sz):
                    block = self.blocks.get((x, y, z))
                    if block is None:
                        indices.append(-1)  # leave whatever the world has there
                        continue
                    key = (block[0], tuple(sorted(block[1].items())))
                    if key not in index_of:
                        index_of[key] = len(palette)
                        palette.append(block)
                    flat = len(indices)
                    indices.append(index_of[key])
                    if (x, y, z) in self.loot:
                        position_data[str(flat)] = nbt.compound(block_entity_data=nbt.compound(
                            id=nbt.string("Chest"), x=nbt.int_(x), y=nbt.int_(y), z=nbt.int_(z),
                            isMovable=nbt.byte(1), Findable=nbt.byte(0),
                            LootTable=nbt.string(self.loot[(x, y, z)]), LootTableSeed=nbt.int_(0),
                            Items=nbt.list_(nbt.COMPOUND, [])))

        def states(d):
            out = {}
            for k in sorted(d):
                v = d[k]
                out[k] = nbt.string(v) if isinstance(v, str) else (
                    nbt.byte(int(v)) if isinstance(v, bool) else nbt.int_(v))
            return nbt.compound_of(out)

        block_palette = [nbt.compound(name=nbt.string(n), states=states(s),
                                      version=nbt.int_(BLOCK_VERSION)) for n, s in palette]
        root = nbt.compound(
            format_version=nbt.int_(1),
            size=nbt.list_(nbt.INT, [nbt.int_(v) for v in self.size]),
            structure=nbt.compound(
                block_indices=nbt.list_(nbt.LIST, [
                    nbt.list_(nbt.INT, [nbt.int_(i) for i in indices]),
                    nbt.list_(nbt.INT, [nbt.int_(-1)] * len(indices)),
                ]),
                entities=nbt.list_(nbt.COMPOUND, []),
                palette=nbt.compound(default=nbt.compound(
                    block_palette=nbt.list_(nbt.COMPOUND, block_palette),
                    block_position_data=nbt.compound_of(position_data))),
            ),
            structure_world_origin=nbt.list_(nbt.INT, [nbt.int_(0)] * 3),
        )
        return nbt.dumps(root)


# --- layouts --------------------------------------------------------------------------------------

def _tree(s, x, y, z, h=4):
    for k in range(h):
        s.put(x, y + k, z, "oak_log")
    top = y + h
    for dy in (-2, -1, 0, 1):
        r = 2 if dy < 0 else 1
        for dx in range(-r, r + 1):
            for dz in range(-r, r + 1):
                if abs(dx) == r and abs(dz) == r and (dy < 0 or dy == 1):
                    continue
                if (dx, dz) == (0, 0) and dy < 0:
                    continue
                s.put(x + dx, top + dy, z + dz, "oak_leaves")


def _island_body(s, cx, cz, top_y, radius, depth, rng):
    for x in range(s.size[0]):
        for z in range(s.size[2]):
            d = ((x - cx) ** 2 + (z - cz) ** 2) ** 0.5
            if d > radius + rng.uniform(-0.4, 0.3):
                continue
            # The underside tapers to a rocky point.
            below = max(1, int(round((1 - d / (radius + 0.5)) * depth + rng.uniform(-0.6, 0.6))))
            s.put(x, top_y, z, "grass")
            for k in range(1, below + 1):
                s.put(x, top_y - k, z, "dirt" if k <= 2 else "stone")


def sky_island_small():
    rng = random.Random("sky_island_small")
    s = Structure((9, 11, 9))
    _island_body(s, 4, 4, 4, 3.8, 4, rng)
    _tree(s, 4, 5, 4, 3)
    s.put(2, 5, 5, "poppy")
    s.put(6, 5, 3, "dandelion")
    s.put(5, 5, 6, "tall_grass")
    return s


def sky_island_large(chest_loot):
    rng = random.Random("sky_island_large")
    s = Structure((15, 14, 15))
    _island_body(s, 7, 7, 6, 6.6, 6, rng)
    # A spring at the rim that spills over the edge.
    rim = max(x for (x, y, z) in s.blocks if y == 6 and z == 9)
    s.put(rim, 6, 9, "water")
    s.put(rim - 1, 6, 9, "water")
    # Hut with a chest.
    s.box(2, 7, 2, 6, 9, 6, "oak_planks", hollow=True)
    s.box(3, 7, 3, 5, 9, 5, "air")
    s.box(2, 10, 2, 6, 10, 6, "blue_wool")
    s.box(3, 11, 3, 5, 11, 5, "blue_wool")
    for y in (7, 8):
        s.put(4, y, 6, "air")  # doorway
    s.put(2, 8, 4, "glass")
    s.put(6, 8, 4, "glass")
    s.chest(3, 7, 3, chest_loot)
    s.put(5, 7, 3, "torch")
    _tree(s, 10, 7, 4, 4)
    for p, f in [((9, 7, 11), "poppy"), ((4, 7, 10), "dandelion"), ((8, 7, 9), "tall_grass"),
                 ((6, 7, 11), "tall_grass")]:
        s.put(*p, f)
    return s


def ruined_temple(chest_loot, glyph_block):
    rng = random.Random("ruined_temple")
    s = Structure((13, 9, 13))
    # Ground floor chamber, then two smaller solid tiers on top.
    s.box(0, 0, 0, 12, 2, 12, "sandstone", hollow=True)
    s.box(1, 1, 1, 11, 2, 11, "air")
    s.box(0, 0, 0, 12, 0, 12, "cut_sandstone")
    s.box(1, 3, 1, 11, 3, 11, "cut_sandstone")
    s.box(2, 4, 2, 10, 5, 10, "sandstone")
    s.box(4, 6, 4, 8, 7, 8, "sandstone")
    s.put(6, 8, 6, "chiseled_sandstone")
    for k in range(1, 12, 3):
        for p in ((k, 1, 0), (k, 1, 12), (0, 1, k), (12, 1, k), (k + 1, 4, 2), (k + 1, 4, 10)):
            s.put(*p, glyph_block)
    for z in (0, 12):
        for y in (1, 2):
            s.put(6, y, z, "air")  # entrances
    s.box(4, 1, 4, 8, 1, 8, "chiseled_sandstone")
    s.chest(6, 2, 6, chest_loot)
    s.put(4, 2, 4, "torch")
    s.put(8, 2, 8, "torch")
    # Wear: knocked-out blocks on the upper tiers, moss low down.
    for (x, y, z), block in sorted(s.blocks.items()):
        if block[0] == "minecraft:air" or (x, y, z) in s.loot:
            continue
        if y >= 4 and rng.random() < 0.14:
            s.remove(x, y, z)
        elif y <= 3 and block == B["sandstone"] and rng.random() < 0.1:
            s.put(x, y, z, "mossy_cobble")
    return s


def broken_column(glyph_block):
    rng = random.Random("broken_column")
    s = Structure((5, 7, 5))
    s.box(0, 0, 0, 4, 0, 4, "cut_sandstone")
    for z in (0, 4):
        for x in (0, 4):
            s.remove(x, 0, z)
    h = 6
    for y in range(1, h):
        s.box(1, y, 1, 3, y, 3, "sandstone")
        s.put(2, y, 1, glyph_block if y % 2 else "chiseled_sandstone")
    for (x, y, z) in sorted(list(s.blocks)):
        if y >= 4 and rng.random() < 0.45:
            s.remove(x, y, z)
    s.put(3, 0, 3, "sandstone")
    s.put(4, 0, 2, "mossy_cobble")
    return s


def castle_keep(chest_loot, portcullis, banner):
    rng = random.Random("castle_keep")
    n = 15
    s = Structure((n, 16, n))
    s.box(0, 0, 0, n - 1, 0, n - 1, "cobble")
    s.box(1, 1, 1, n - 2, 9, n - 2, "bricks", hollow=True)
    s.box(2, 1, 2, n - 3, 1, n - 3, "spruce_planks")
    s.box(2, 5, 2, n - 3, 5, n - 3, "spruce_planks")
    # Corner towers rise above the walls.
    for cx in (0, n - 4):
        for cz in (0, n - 4):
            s.box(cx, 1, cz, cx + 3, 12, cz + 3, "bricks", hollow=True)
            for k in range(4):
                for y in (13,):
                    for (x, z) in ((cx + k, cz), (cx + k, cz + 3), (cx, cz + k), (cx + 3, cz + k)):
                        if k % 2 == 0:
                            s.put(x, y, z, "bricks")
    # Crenellations along the walls.
    for k in range(4, n - 4):
        if k % 2 == 0:
            for (x, z) in ((k, 1), (k, n - 2), (1, k), (n - 2, k)):
                s.put(x, 10, z, "bricks")
    # Gate: wooden gates at ground level that open by hand, the portcullis hanging raised in the top
    # of the gateway; banners either side.
    mid = n // 2
    for x in (mid - 1, mid, mid + 1):
        s.put(x, 1, 1, "gate")
        s.put(x, 2, 1, "minecraft:air")
        s.put(x, 3, 1, "minecraft:air")
        s.put(x, 4, 1, portcullis)
    s.put(mid - 2, 6, 0, banner)
    s.put(mid + 2, 6, 0, banner)
    # Interior: windows, torches and the armoury chest.
    for y in (3, 7):
        for x in (4, n - 5):
            s.put(x, y, n - 2, "minecraft:air")
            s.put(1, y, x, "minecraft:air")
            s.put(n - 2, y, x, "minecraft:air")
    s.chest(mid, 2, n - 3, chest_loot, facing="north")  # towards the gate
    for p in ((3, 2, 3), (n - 4, 2, 3), (3, 6, n - 4), (n - 4, 6, n - 4)):
        s.put(*p, "torch")
    # Age: some bricks are mossy or cracked.
    for pos, block in sorted(s.blocks.items()):
        if block == B["bricks"]:
            r = rng.random()
            if r < 0.1:
                s.blocks[pos] = B["mossy_bricks"]
            elif r < 0.16:
                s.blocks[pos] = B["cracked_bricks"]
    return s
