#!/usr/bin/env python3
"""The add-on checker catches the faults that make an add-on do nothing in the game. Each case
breaks one thing in a freshly generated archive and expects the checker to name it.

Usage: python3 tools/test_check_addons.py
"""

import json
import os
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_addons  # noqa: E402
import gen_addons  # noqa: E402
import structures  # noqa: E402
from mods import MODS  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
TEXTS = check_addons.versions_texts(ASSETS)
_REF_DIR = check_addons.find_reference()
# The game's own tables, where this machine has them (the committed archives are checked against them).
REAL = check_addons.Reference.load(_REF_DIR) if _REF_DIR else None

# Small tables of our own that show each reference rule at work.
P, B, S = "tag:minecraft:planks", "minecraft:book", "minecraft:sandstone"
GRIDS = check_addons.Reference(grids=[
    {"recipe": "shelf_like", "shaped": [[P, P, P], [B, B, B], [P, P, P]]},
    {"recipe": "two_by_two", "shaped": [[S, S], [S, S]]},
    {"recipe": "lopsided", "shaped": [[None, None, "minecraft:oak_planks"], ["minecraft:oak_planks"] * 3,
                                      ["minecraft:stick", None, "minecraft:stick"]]},
    {"recipe": "one_row", "shaped": [["minecraft:chicken", "minecraft:sweet_berries"]]},
])
CHEST = {"minecraft:cardinal_direction": ["south", "west", "north", "east"]}
BLOCKS = check_addons.Reference(blocks={"minecraft:chest": CHEST, "minecraft:oak_planks": {},
                                        "minecraft:oak_leaves": {"persistent_bit": [False, True],
                                                                 "update_bit": [False, True]}})


_FILES = {}


def generated(k):
    """A fresh copy of mod k's archive contents (generated once per run)."""
    if k not in _FILES:
        _FILES[k] = gen_addons.pack_files(MODS[k])
    return dict(_FILES[k])


def mod_index(name):
    return next(k for k, m in enumerate(MODS) if m["name"] == name)


def edit_json(files, path, change):
    doc = json.loads(files[path])
    change(doc)
    files[path] = json.dumps(doc).encode()


def fox_entity(change):
    return lambda f: edit_json(f, "Fox Companions Behaviour/entities/fox_companion.json",
                               lambda d: change(d["minecraft:entity"]))


def recipe(path, kind, **fields):
    return lambda f: edit_json(f, path, lambda d: d[kind].update(fields))


def keep_palette(*blocks, version=None):
    """Castle Keep with its structure swapped for a row of the given (name, states) blocks."""
    def apply(files):
        s = structures.Structure((len(blocks), 1, 1))
        for x, b in enumerate(blocks):
            s.put(x, 0, 0, b)
        saved = structures.BLOCK_VERSION
        structures.BLOCK_VERSION = version or saved
        try:
            files["Castle Keep Behaviour/structures/vantor/castle_keep.mcstructure"] = s.mcstructure()
        finally:
            structures.BLOCK_VERSION = saved
    return apply


def rename(old, new):
    def apply(files):
        files[new] = files.pop(old)
    return apply


CASES = [
    # (mod, what breaks, expected text in a problem)
    ("Pastel Blocks", rename("textures/blocks/wool_colored_pink.png", "textures/blocks/pastel_pink.png"),
     "textures/blocks/pastel_pink.png: image is neither a vanilla texture path nor used by the pack"),
    ("Pastel Blocks", lambda f: f.update({"textures/terrain_texture.json": json.dumps({"texture_data": {
        "pastel_pink": {"textures": "textures/blocks/pastel_pink"}}}).encode(),
        "textures/blocks/pastel_pink.png": f["textures/blocks/stone.png"]}),
     "'pastel_pink' is named by no block or item"),
    ("Autumn Forest", rename("textures/blocks/leaves_oak.tga", "textures/blocks/leaves_oak.png"),
     "the game's texture is textures/blocks/leaves_oak.tga"),
    ("Fox Companions", fox_entity(lambda e: e["component_groups"]["vantor:wild"]["minecraft:tameable"].update(
        tame_event={"event": "minecraft:on_tame", "target": "self"})),
     "names event 'minecraft:on_tame', which is not defined"),
    ("Fox Companions", fox_entity(lambda e: e["components"].update({"minecraft:is_tamed": {}})),
     "the mob starts tamed"),
    ("Fox Companions", fox_entity(lambda e: e["events"].pop("minecraft:entity_spawned")),
     "which the mob does not get when it spawns"),
    ("Fox Companions", fox_entity(lambda e: (
        e["component_groups"].update({"vantor:sitting": {"minecraft:movement": {"value": 0.0}}}),
        e["events"].update({"vantor:on_stand": {"remove": {"component_groups": ["vantor:sitting"]}}}))),
     "group 'vantor:sitting' replaces the base component minecraft:movement"),
    ("Fox Companions", fox_entity(lambda e: e["component_groups"]["vantor:tame"].pop("minecraft:equip_item")),
     "vantor:tame picks up items with nowhere to put them"),
    ("Fox Companions", fox_entity(lambda e: e["component_groups"]["vantor:tame"]["minecraft:behavior.panic"].pop(
        "damage_sources")), "makes a tamed mob that defends its owner run from every hit"),
    ("Fox Companions", lambda f: f.pop("Fox Companions Behaviour/recipes/fox_treat.json"),
     "'vantor:fox_treat' cannot be obtained"),
    ("Fox Companions", lambda f: f.pop("Fox Companions Resources/render_controllers/"
                                       "fox_companion.render_controllers.json"),
     "render controller 'controller.render.vantor.fox_companion' is not defined"),
    ("Fox Companions", lambda f: f.pop("Fox Companions Behaviour/spawn_rules/fox_companion.json") and edit_json(
        f, "Fox Companions Resources/entity/fox_companion.entity.json",
        lambda d: d["minecraft:client_entity"]["description"].pop("spawn_egg")),
     "has neither spawn rules nor a spawn egg"),
    ("Ancient Ruins", lambda f: f.pop("Ancient Ruins Behaviour/structures/vantor/ruined_temple.mcstructure"),
     "structure 'vantor:ruined_temple' has no file"),
    ("Ancient Ruins", lambda f: f.pop("Ancient Ruins Behaviour/feature_rules/broken_column_rule.json"),
     "feature 'vantor:broken_column' is never placed"),
    ("Ancient Ruins", lambda f: f.pop("Ancient Ruins Behaviour/loot_tables/chests/ruined_temple.json"),
     "uses loot table 'loot_tables/chests/ruined_temple.json', which is not in the pack"),
    ("Castle Keep", lambda f: f.pop("Castle Keep Behaviour/blocks/castle_banner.json"),
     "palette block 'vantor:castle_banner' is not defined by the pack"),
    ("Cozy Furniture", lambda f: f.pop("Cozy Furniture Resources/models/blocks/oak_chair.geo.json"),
     "geometry 'geometry.vantor.oak_chair' is not in the resource pack"),
    ("Cozy Furniture", lambda f: edit_json(f, "Cozy Furniture Resources/textures/terrain_texture.json",
                                           lambda d: d["texture_data"].pop("vantor_paper_lamp")),
     "texture 'vantor_paper_lamp' is not in the resource pack's terrain_texture.json"),
    ("Cozy Furniture", lambda f: f.update({"Cozy Furniture Resources/texts/de_DE.lang": b"x=y\n"}),
     "de_DE.lang: lacks 'tile.vantor:oak_chair.name'"),
    ("Cozy Furniture", lambda f: f.pop("Cozy Furniture Behaviour/blocks/wool_sofa.json") and f.pop(
        "Cozy Furniture Behaviour/recipes/wool_sofa.json"),
     "names 'vantor:wool_sofa', which the add-on does not define"),
    ("Cozy Furniture", lambda f: edit_json(f, "Cozy Furniture Behaviour/recipes/oak_table.json",
                                           lambda d: d["minecraft:recipe_shaped"].pop("tags")),
     "recipe has no tags"),
    ("Sky Islands", lambda f: edit_json(f, "Sky Islands Behaviour/manifest.json",
                                        lambda d: d.pop("dependencies")),
     "does not depend on Sky Islands Resources/"),
    ("Glow Ores", lambda f: edit_json(f, "manifest.json",
                                      lambda d: d["header"].update(min_engine_version=[1, 16, 0])),
     "min_engine_version [1, 16, 0] differs from the lowest version the app names, 1.21.120"),
    ("Glow Ores", lambda f: edit_json(f, "manifest.json", lambda d: d["header"].update(version=[1, 0, 0])),
     "is not above the first release"),
    # Texture sets are read only from packs with the "pbr" capability, which needs 1.21.120.
    ("Glow Ores", lambda f: edit_json(f, "manifest.json", lambda d: d.pop("capabilities")),
     "ships 18 texture sets (such as textures/blocks/coal_ore.texture_set.json) without the \"pbr\" capability"),
    ("Glow Ores", lambda f: edit_json(f, "manifest.json",
                                      lambda d: d["header"].update(min_engine_version=[1, 21, 0])),
     "declares \"pbr\" with min_engine_version [1, 21, 0], below [1, 21, 120]"),
    ("Pastel Blocks", lambda f: f.update({"textures/blocks/stone.texture_set.json": json.dumps({
        "format_version": "1.16.100", "minecraft:texture_set": {"color": "stone"}}).encode()}),
     "ships 1 texture sets (such as textures/blocks/stone.texture_set.json) without the \"pbr\" capability"),
    # The guard's egg in loot is the item the game makes from the client entity's spawn egg.
    ("Castle Keep", lambda f: edit_json(f, "Castle Keep Resources/entity/castle_guard.entity.json",
                                        lambda d: d["minecraft:client_entity"]["description"].pop("spawn_egg")),
     "gives the spawn egg of 'vantor:castle_guard', whose client entity has no spawn egg"),
]

# (mod, what breaks, tables, expected text): the rules that need the game's tables.
REFERENCE_CASES = [
    # A grid the game already has: through a tag, shifted in the grid, mirrored, or shapeless vs. shaped.
    ("Cozy Furniture", recipe("Cozy Furniture Behaviour/recipes/book_shelf.json", "minecraft:recipe_shaped",
                              pattern=["PPP", "BBB", "PPP"]), GRIDS, "takes the crafting grid of the game's shelf_like"),
    ("Ancient Ruins", recipe("Ancient Ruins Behaviour/recipes/glyph_stone.json", "minecraft:recipe_shaped",
                             pattern=["   ", " SS", " SS"], key={"S": {"item": S}}), GRIDS,
     "takes the crafting grid of the game's two_by_two"),
    ("Cozy Furniture", lambda f: None, GRIDS, "oak_chair.json: takes the crafting grid of the game's lopsided"),
    ("Fox Companions", lambda f: None, GRIDS, "fox_treat.json: takes the crafting grid of the game's one_row"),
    # Structure palettes in the current block names, states and version.
    ("Castle Keep", keep_palette(("minecraft:planks", {"wood_type": "oak"})), BLOCKS,
     "palette block 'minecraft:planks' is not a block of the current release"),
    ("Castle Keep", keep_palette(("minecraft:chest", {"facing_direction": 3})), BLOCKS,
     "palette block 'minecraft:chest' has states ['facing_direction'], the current release's are "
     "['minecraft:cardinal_direction']"),
    ("Castle Keep", keep_palette(("minecraft:chest", {"minecraft:cardinal_direction": "up"})), BLOCKS,
     "state minecraft:cardinal_direction='up' is not one of"),
    ("Castle Keep", keep_palette(("minecraft:oak_leaves", {"persistent_bit": True, "update_bit": "no"})), BLOCKS,
     "state update_bit='no' is not one of [False, True]"),
    ("Castle Keep", keep_palette(("minecraft:oak_planks", {}), version=(1 << 24) | (18 << 16) | (10 << 8)), BLOCKS,
     "palette entries carry block version [17959424], not the current 18491392"),
]


class CheckerCatchesBrokenAddons(unittest.TestCase):
    def run_case(self, mod_name, breakage, reference=None):
        k = mod_index(mod_name)
        files = generated(k)
        breakage(files)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, MODS[k]["fileName"])
            with zipfile.ZipFile(path, "w") as zf:
                for name, raw in sorted(files.items()):
                    zf.writestr(name, raw)
            return check_addons.check_file(path, TEXTS[k], reference)

    def test_generated_archives_pass(self):
        for mod in MODS:
            with self.subTest(mod=mod["name"]):
                self.assertEqual(self.run_case(mod["name"], lambda f: None, REAL), [])

    def test_current_blocks_in_a_palette_pass(self):
        good = keep_palette(("minecraft:chest", {"minecraft:cardinal_direction": "south"}),
                            ("minecraft:oak_leaves", {"persistent_bit": True, "update_bit": False}))
        self.assertEqual(self.run_case("Castle Keep", good, BLOCKS), [])

    def test_each_reference_rule_is_named(self):
        for mod_name, breakage, reference, expected in REFERENCE_CASES:
            with self.subTest(mod=mod_name, expected=expected):
                problems = self.run_case(mod_name, breakage, reference)
                self.assertTrue(any(expected in p for p in problems), "\n".join(problems) or "no problems")

    @unittest.skipUnless(REAL, "the game's fact tables are not on this machine")
    def test_items_outside_the_current_release_are_named(self):
        def old_egg(files):
            edit_json(files, "Castle Keep Behaviour/loot_tables/chests/castle_armoury.json",
                      lambda d: d["pools"][-1]["entries"].append({"type": "item", "name": "minecraft:spawn_egg",
                                                                  "weight": 1}))
        problems = self.run_case("Castle Keep", old_egg, REAL)
        self.assertTrue(any("loot 'minecraft:spawn_egg' is not an item of the current release" in p
                            for p in problems), problems)

    def test_each_breakage_is_named(self):
        for mod_name, breakage, expected in CASES:
            with self.subTest(mod=mod_name, expected=expected):
                problems = self.run_case(mod_name, breakage)
                self.assertTrue(any(expected in p for p in problems), "\n".join(problems) or "no problems")

    def test_versions_text_must_reach_the_current_release(self):
        k = mod_index("Glow Ores")
        texts = [[(1, 17), (1, 21)]] * 6
        files = generated(k)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, MODS[k]["fileName"])
            with zipfile.ZipFile(path, "w") as zf:
                for name, raw in files.items():
                    zf.writestr(name, raw)
            problems = check_addons.check_file(path, texts)
        self.assertTrue(any("stop at 1.21, before the current release 1.26" in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
