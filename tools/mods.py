"""The mods we ship, in id order. One place so the catalogue, the add-on files and the
pictures cannot drift apart: entry k here is catalogue entry k, addons/<fileName> and mods/mod_k.png.
"""

import uuid

# Fixed namespace so pack UUIDs stay the same on every regeneration.
PACK_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_DNS, "addons.vantor.app")


def pack_uuid(name, role="header"):
    return str(uuid.uuid5(PACK_NAMESPACE, f"{name}/{role}"))


# kind: "resources" (textures), "data" (behaviour pack) or "addon" (resource + behaviour, .mcaddon)
MODS = [
    {
        "fileName": "1_Castle_Keep.mcpack",
        "name": "Castle Keep",
        "kind": "data",
        "description": "Stone keeps, gate towers and a castle guard for your kingdom.",
        "items": ["castle_banner", "iron_portcullis", "keep_key"],
        "entities": ["castle_guard"],
        "colour": (92, 118, 178),
    },
    {
        "fileName": "2_Pastel_Blocks.mcpack",
        "name": "Pastel Blocks",
        "kind": "resources",
        "description": "Soft pastel textures for stone, bricks, wool and wood.",
        "textures": ["pastel_bricks", "pastel_stone", "pastel_planks", "pastel_wool_pink", "pastel_wool_mint"],
        "colour": (246, 183, 206),
    },
    {
        "fileName": "3_Sky_Islands.mcpack",
        "name": "Sky Islands",
        "kind": "data",
        "description": "Floating islands with waterfalls drift high above the clouds.",
        "items": ["cloud_seed", "sky_compass"],
        "features": ["sky_island_small", "sky_island_large"],
        "colour": (112, 196, 245),
    },
    {
        "fileName": "4_Cozy_Furniture.mcpack",
        "name": "Cozy Furniture",
        "kind": "data",
        "description": "Chairs, tables, lamps and shelves to furnish every home.",
        "items": ["oak_chair", "oak_table", "paper_lamp", "book_shelf", "wool_sofa"],
        "colour": (196, 140, 92),
    },
    {
        "fileName": "5_Fox_Companions.mcaddon",
        "name": "Fox Companions",
        "kind": "addon",
        "description": "Tame a loyal fox that follows you and fetches items.",
        "entities": ["fox_companion"],
        "items": ["fox_treat"],
        "textures": ["fox_companion"],
        "colour": (122, 192, 96),
    },
    {
        "fileName": "6_Autumn_Forest.mcpack",
        "name": "Autumn Forest",
        "kind": "resources",
        "description": "Golden leaves, red maples and warm autumn grass.",
        "textures": ["autumn_leaves_red", "autumn_leaves_gold", "autumn_grass_top", "maple_log"],
        "colour": (226, 112, 48),
    },
    {
        "fileName": "7_Ancient_Ruins.mcpack",
        "name": "Ancient Ruins",
        "kind": "data",
        "description": "Crumbling temples full of traps and old treasure.",
        "items": ["relic_coin", "old_map"],
        "features": ["ruined_temple", "broken_column"],
        "loot": ["ruins_chest"],
        "colour": (64, 150, 132),
    },
    {
        "fileName": "8_Glow_Ores.mcpack",
        "name": "Glow Ores",
        "kind": "resources",
        "description": "Ores that glow in the dark so caves are easy to explore.",
        "textures": ["glow_diamond_ore", "glow_gold_ore", "glow_redstone_ore", "glow_amethyst_ore"],
        "colour": (82, 224, 214),
    },
]
