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
from mods import MODS  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
TEXTS = check_addons.versions_texts(ASSETS)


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
     "min_engine_version [1, 16, 0] differs from the lowest version the app names, 1.17"),
    ("Glow Ores", lambda f: edit_json(f, "manifest.json", lambda d: d["header"].update(version=[1, 0, 0])),
     "is not above the first release"),
]


class CheckerCatchesBrokenAddons(unittest.TestCase):
    def run_case(self, mod_name, breakage):
        k = mod_index(mod_name)
        files = generated(k)
        breakage(files)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, MODS[k]["fileName"])
            with zipfile.ZipFile(path, "w") as zf:
                for name, raw in sorted(files.items()):
                    zf.writestr(name, raw)
            return check_addons.check_file(path, TEXTS[k])

    def test_generated_archives_pass(self):
        for mod in MODS:
            with self.subTest(mod=mod["name"]):
                self.assertEqual(self.run_case(mod["name"], lambda f: None), [])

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
