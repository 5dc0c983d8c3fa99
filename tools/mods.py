"""The mods we ship, in id order. One place so the catalogue, the add-on files and the
pictures cannot drift apart: entry k here is catalogue entry k, addons/<fileName> and mods/mod_k.png.
"""

import uuid

# Fixed namespace so pack UUIDs stay the same on every regeneration.
PACK_NAMESPACE = uuid.uuid5(uuid.NAMESPACE_DNS, "addons.vantor.app")

# Every pack's own version; raise it whenever a pack's content changes, or the game keeps an older
# import of the same pack.
PACK_VERSION = [1, 2, 0]

# Newest release the packs are built and checked against; the supported-versions texts end here.
CURRENT_RELEASE = (1, 26)
# The release whose block names and states the structures are written in (no upgrade on load).
BLOCK_RELEASE = (1, 26, 40)


def pack_uuid(name, role="header"):
    return str(uuid.uuid5(PACK_NAMESPACE, f"{name}/{role}"))


# kind: "resources" (a resource pack, .mcpack) or "addon" (resource + behaviour pack, .mcaddon).
# min_engine is the first release the pack works in; the versions text of the mod names it.
# capabilities go into the manifest: "pbr" lets the game's newer renderer read a pack's texture sets,
# and only packs that declare it ship texture sets.
MODS = [
    {
        "fileName": "1_Castle_Keep.mcaddon",
        "name": "Castle Keep",
        "kind": "addon",
        "min_engine": (1, 21),
        "description": "Stone keeps with an armoury, portcullises, banners and castle guards.",
        "colour": (92, 118, 178),
    },
    {
        "fileName": "2_Pastel_Blocks.mcpack",
        "name": "Pastel Blocks",
        "kind": "resources",
        "min_engine": (1, 16),
        "description": "Soft pastel textures for wool, planks, bricks and stone.",
        "colour": (246, 183, 206),
    },
    {
        "fileName": "3_Sky_Islands.mcaddon",
        "name": "Sky Islands",
        "kind": "addon",
        "min_engine": (1, 21),
        "description": "Floating islands high above the land, with huts, chests and cloud blocks.",
        "colour": (112, 196, 245),
    },
    {
        "fileName": "4_Cozy_Furniture.mcaddon",
        "name": "Cozy Furniture",
        "kind": "addon",
        "min_engine": (1, 21),
        "description": "Craft chairs, tables, sofas, shelves and glowing paper lamps.",
        "colour": (196, 140, 92),
    },
    {
        "fileName": "5_Fox_Companions.mcaddon",
        "name": "Fox Companions",
        "kind": "addon",
        "was_addon": True,
        "min_engine": (1, 21),
        "description": "Tame a fox with fox treats; it follows you, sits and picks up items.",
        "colour": (122, 192, 96),
    },
    {
        "fileName": "6_Autumn_Forest.mcpack",
        "name": "Autumn Forest",
        "kind": "resources",
        "min_engine": (1, 16),
        "description": "Red, orange and golden leaves, warm bark and harvest-coloured grass.",
        "colour": (226, 112, 48),
    },
    {
        "fileName": "7_Ancient_Ruins.mcaddon",
        "name": "Ancient Ruins",
        "kind": "addon",
        "min_engine": (1, 21),
        "description": "Sandstone temples and broken columns in deserts and jungles, with treasure.",
        "colour": (64, 150, 132),
    },
    {
        "fileName": "8_Glow_Ores.mcpack",
        "name": "Glow Ores",
        "kind": "resources",
        "min_engine": (1, 21, 120),
        "capabilities": ["pbr"],
        "description": "Every ore with bright, colour-coded gems that glow with Vibrant Visuals.",
        "colour": (82, 224, 214),
    },
]

# The game's six language files we ship names in, in the app's language order.
LANGS = ["en_US", "es_ES", "pt_BR", "ru_RU", "de_DE", "fr_FR"]

# Names of our blocks, items and mobs, per language (same order as LANGS).
NAMES = {
    "castle_banner": ["Castle Banner", "Estandarte del castillo", "Estandarte do castelo", "Знамя замка",
                      "Burgbanner", "Bannière du château"],
    "iron_portcullis": ["Iron Portcullis", "Rastrillo de hierro", "Grade levadiça de ferro",
                        "Железная решётка", "Eisernes Fallgitter", "Herse en fer"],
    "castle_guard": ["Castle Guard", "Guardia del castillo", "Guarda do castelo", "Стражник замка",
                     "Burgwache", "Garde du château"],
    "cloud_block": ["Cloud Block", "Bloque de nube", "Bloco de nuvem", "Облачный блок", "Wolkenblock",
                    "Bloc de nuage"],
    "cloud_seed": ["Cloud Seed", "Semilla de nube", "Semente de nuvem", "Облачное семя", "Wolkensamen",
                   "Graine de nuage"],
    "oak_chair": ["Oak Chair", "Silla de roble", "Cadeira de carvalho", "Дубовый стул", "Eichenstuhl",
                  "Chaise en chêne"],
    "oak_table": ["Oak Table", "Mesa de roble", "Mesa de carvalho", "Дубовый стол", "Eichentisch",
                  "Table en chêne"],
    "paper_lamp": ["Paper Lamp", "Lámpara de papel", "Luminária de papel", "Бумажная лампа", "Papierlampe",
                   "Lampe en papier"],
    "book_shelf": ["Small Bookshelf", "Estantería pequeña", "Estante pequena", "Небольшая книжная полка",
                   "Kleines Bücherregal", "Petite bibliothèque"],
    "wool_sofa": ["Wool Sofa", "Sofá de lana", "Sofá de lã", "Шерстяной диван", "Wollsofa",
                  "Canapé en laine"],
    "fox_companion": ["Companion Fox", "Zorro compañero", "Raposa companheira", "Лис-компаньон",
                      "Gefährtenfuchs", "Renard compagnon"],
    "fox_treat": ["Fox Treat", "Golosina para zorro", "Petisco de raposa", "Лисье лакомство", "Fuchsleckerli",
                  "Friandise pour renard"],
    "relic_coin": ["Relic Coin", "Moneda antigua", "Moeda antiga", "Древняя монета", "Reliktmünze",
                   "Pièce ancienne"],
    "glyph_stone": ["Glyph Sandstone", "Arenisca con glifos", "Arenito com glifos", "Песчаник с глифами",
                    "Glyphensandstein", "Grès à glyphes"],
}

# How each language names a mob's spawn egg.
SPAWN_EGG = ["Spawn {}", "Generar {}", "Gerar {}", "Призвать: {}", "{} erschaffen", "Faire apparaître : {}"]
