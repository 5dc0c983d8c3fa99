#!/usr/bin/env python3
"""Builds every add-on archive under assets/addons/ and the catalogue assets/catalogue.json.

Usage: python3 tools/gen_addons.py [assets-dir]
Output is byte-for-byte reproducible: fixed zip timestamps, sorted entries, seeded textures.
"""

import json
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mods import MODS, pack_uuid  # noqa: E402
from raster import png_bytes  # noqa: E402
from tiles import TILE, fox_skin, icon, rows_to_bytes, tile  # noqa: E402

ZIP_TIME = (2024, 1, 1, 0, 0, 0)
ENGINE = [1, 16, 0]

# Which tiles dress each mod's pack icon (top face, side faces).
ICON_TILES = {
    "Castle Keep": ("stone", "stone"),
    "Pastel Blocks": ("pastel_wool_pink", "pastel_bricks"),
    "Sky Islands": ("grass_top", "grass_side"),
    "Cozy Furniture": ("oak_planks", "oak_planks"),
    "Fox Companions": ("fur", "fur"),
    "Autumn Forest": ("autumn_leaves_gold", "autumn_leaves_red"),
    "Ancient Ruins": ("sandstone", "sandstone"),
    "Glow Ores": ("glow_diamond_ore", "glow_amethyst_ore"),
}


def title_case(ident):
    return " ".join(w.capitalize() for w in ident.split("_"))


def dumps(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def manifest(name, description, module_type, role="", dependencies=None):
    full = name + (f" {role}" if role else "")
    m = {
        "format_version": 2,
        "header": {
            "name": full,
            "description": description,
            "uuid": pack_uuid(full),
            "version": [1, 0, 0],
            "min_engine_version": ENGINE,
        },
        "modules": [{"type": module_type, "uuid": pack_uuid(full, "module"), "version": [1, 0, 0]}],
    }
    if dependencies:
        m["dependencies"] = dependencies
    return m


def pack_icon(mod):
    top, side = ICON_TILES[mod["name"]]
    return png_bytes(64, 64, icon(tile(top), tile(side), mod["colour"]))


def tile_png(name):
    return png_bytes(TILE, TILE, rows_to_bytes(tile(name)))


def item_json(ident):
    return {
        "format_version": "1.16.100",
        "minecraft:item": {
            "description": {"identifier": f"vantor:{ident}", "category": "Items"},
            "components": {
                "minecraft:max_stack_size": 16 if "chair" in ident or "table" in ident else 64,
                "minecraft:display_name": {"value": title_case(ident)},
                "minecraft:icon": {"texture": ident},
            },
        },
    }


def entity_json(ident):
    comps = {
        "minecraft:type_family": {"family": ["vantor", "mob"]},
        "minecraft:health": {"value": 20, "max": 20},
        "minecraft:physics": {},
        "minecraft:pushable": {"is_pushable": True, "is_pushable_by_piston": True},
        "minecraft:movement": {"value": 0.25},
        "minecraft:movement.basic": {},
        "minecraft:jump.static": {},
        "minecraft:navigation.walk": {"avoid_water": True, "can_path_over_water": False},
        "minecraft:behavior.random_stroll": {"priority": 6, "speed_multiplier": 0.8},
        "minecraft:behavior.look_at_player": {"priority": 7, "look_distance": 8},
    }
    if "fox" in ident:
        comps["minecraft:collision_box"] = {"width": 0.6, "height": 0.7}
        comps["minecraft:tameable"] = {"probability": 0.33, "tame_items": "vantor:fox_treat",
                                       "tame_event": {"event": "minecraft:on_tame", "target": "self"}}
        comps["minecraft:behavior.follow_owner"] = {"priority": 4, "speed_multiplier": 1.1,
                                                     "start_distance": 8, "stop_distance": 2}
        comps["minecraft:is_tamed"] = {}
    else:
        comps["minecraft:health"] = {"value": 30, "max": 30}
        comps["minecraft:collision_box"] = {"width": 0.6, "height": 1.9}
        comps["minecraft:behavior.nearest_attackable_target"] = {
            "priority": 2, "entity_types": [{"filters": {"test": "is_family", "subject": "other", "value": "monster"}}]}
        comps["minecraft:behavior.melee_attack"] = {"priority": 3, "speed_multiplier": 1.2}
        comps["minecraft:attack"] = {"damage": 4}
    return {
        "format_version": "1.16.0",
        "minecraft:entity": {
            "description": {"identifier": f"vantor:{ident}", "is_spawnable": True, "is_summonable": True,
                            "is_experimental": False},
            "components": comps,
        },
    }


def feature_json(ident):
    return {
        "format_version": "1.16.0",
        "minecraft:structure_template_feature": {
            "description": {"identifier": f"vantor:{ident}"},
            "structure_name": f"vantor:{ident}",
            "adjustment_radius": 4,
            "facing_direction": "random",
            "constraints": {"unburied": {}, "block_intersection": {"block_allowlist": ["minecraft:air"]}},
        },
    }


def loot_json():
    entries = [("minecraft:gold_ingot", 6, 1, 4), ("minecraft:emerald", 3, 1, 2),
               ("vantor:relic_coin", 8, 2, 6), ("vantor:old_map", 1, 1, 1)]
    return {"pools": [{"rolls": {"min": 2, "max": 5}, "entries": [
        {"type": "item", "name": n, "weight": w,
         "functions": [{"function": "set_count", "count": {"min": lo, "max": hi}}]} for n, w, lo, hi in entries]}]}


def terrain_json(names, pack_name):
    return {
        "resource_pack_name": pack_name,
        "texture_name": "atlas.terrain",
        "padding": 8,
        "num_mip_levels": 4,
        "texture_data": {n: {"textures": f"textures/blocks/{n}"} for n in names},
    }


def client_entity_json(ident):
    return {
        "format_version": "1.10.0",
        "minecraft:client_entity": {
            "description": {
                "identifier": f"vantor:{ident}",
                "materials": {"default": "entity_alphatest"},
                "textures": {"default": f"textures/entity/{ident}"},
                "geometry": {"default": "geometry.fox"},
                "render_controllers": ["controller.render.default"],
                "spawn_egg": {"base_color": "#f08a3c", "overlay_color": "#faf4ec"},
            }
        },
    }


def behaviour_files(mod, prefix=""):
    files = {}
    for ident in mod.get("items", []):
        files[f"{prefix}items/{ident}.json"] = dumps(item_json(ident))
    for ident in mod.get("entities", []):
        files[f"{prefix}entities/{ident}.json"] = dumps(entity_json(ident))
    for ident in mod.get("features", []):
        files[f"{prefix}features/{ident}.json"] = dumps(feature_json(ident))
    for ident in mod.get("loot", []):
        files[f"{prefix}loot_tables/{ident}.json"] = dumps(loot_json())
    return files


def pack_files(mod):
    """name -> bytes for one add-on archive."""
    name, desc, kind = mod["name"], mod["description"], mod["kind"]
    icon_png = pack_icon(mod)
    if kind == "resources":
        files = {"manifest.json": dumps(manifest(name, desc, "resources")), "pack_icon.png": icon_png}
        for t in mod["textures"]:
            files[f"textures/blocks/{t}.png"] = tile_png(t)
        files["textures/terrain_texture.json"] = dumps(terrain_json(mod["textures"], name))
        return files
    if kind == "data":
        files = {"manifest.json": dumps(manifest(name, desc, "data")), "pack_icon.png": icon_png}
        files.update(behaviour_files(mod))
        return files
    # Two-pack add-on: the behaviour pack pulls in its resource pack.
    rp, bp = f"{name} RP/", f"{name} BP/"
    rp_manifest = manifest(name, desc, "resources", "RP")
    dep = [{"uuid": rp_manifest["header"]["uuid"], "version": [1, 0, 0]}]
    files = {
        rp + "manifest.json": dumps(rp_manifest),
        rp + "pack_icon.png": icon_png,
        bp + "manifest.json": dumps(manifest(name, desc, "data", "BP", dep)),
        bp + "pack_icon.png": icon_png,
    }
    for t in mod.get("textures", []):
        files[rp + f"textures/entity/{t}.png"] = png_bytes(64, 32, fox_skin())
    for ident in mod.get("entities", []):
        files[rp + f"entity/{ident}.entity.json"] = dumps(client_entity_json(ident))
    files.update(behaviour_files(mod, bp))
    return files


def write_zip(path, files):
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as zf:
        for name in sorted(files):
            zi = zipfile.ZipInfo(name, date_time=ZIP_TIME)
            zi.compress_type = zipfile.ZIP_DEFLATED
            zi.create_system = 3
            zi.external_attr = 0o644 << 16
            zf.writestr(zi, files[name], compresslevel=9)
    os.replace(tmp, path)


def catalogue():
    return {
        "data": [{
            "fileName": m["fileName"],
            "title": f"mod_{k}_title",
            "picture": f"sprites/mods/mod_{k}.png",
            "paragraphs": [f"mod_{k}_p1", f"mod_{k}_p2", f"mod_{k}_p3"],
        } for k, m in enumerate(MODS)],
        "subMods": [],
    }


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    out = os.path.join(assets, "addons")
    os.makedirs(out, exist_ok=True)
    for mod in MODS:
        write_zip(os.path.join(out, mod["fileName"]), pack_files(mod))
        print("wrote", os.path.join(out, mod["fileName"]))
    with open(os.path.join(assets, "catalogue.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue(), f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.join(assets, "catalogue.json"))


if __name__ == "__main__":
    main()
