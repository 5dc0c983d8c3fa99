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

import blocktex as T  # noqa: E402
import content  # noqa: E402
from mods import MODS, PACK_VERSION, pack_uuid  # noqa: E402
from raster import png_bytes  # noqa: E402
from tiles import icon, tile  # noqa: E402

ZIP_TIME = (2024, 1, 1, 0, 0, 0)


def icon_faces(name):
    """(top, side) textures shown on a mod's pack icon: the blocks the pack is about."""
    lilac = (206, 200, 236)
    return {
        "Castle Keep": lambda: (T.stone_bricks("icon_keep", (150, 150, 158)), T.banner("castle_banner")),
        "Pastel Blocks": lambda: (T.wool("pastel_pink", content.PASTEL_WOOL["pink"]),
                                  T.stone_bricks("pastel_stonebrick", lilac)),
        "Sky Islands": lambda: (T.cloud("cloud_block"), T.cloud("cloud_block")),
        "Cozy Furniture": lambda: (T.oak_wood("furniture_oak"), T.shelf("shelf_books")),
        "Fox Companions": lambda: (tile("fur"), tile("fur")),
        "Autumn Forest": lambda: (T.leaves("autumn_oak", content.AUTUMN_CARRIED["oak"], carried=True),
                                  T.log_side("autumn_oak", content.AUTUMN_BARK["oak"][0])),
        "Ancient Ruins": lambda: (T.stone("glyph_top", (222, 204, 150), cracks=1, amount=0.04),
                                  T.glyph_stone("glyph_stone")),
        "Glow Ores": lambda: (T.ore("diamond_ore", T.stone("glow_host", content.STONE_HOST),
                                    content.GEMS["diamond"][0], shape="diamond")[0],
                              T.ore("gold_ore", T.stone("glow_host", content.STONE_HOST), content.GEMS["gold"][0])[0]),
    }[name]()


def dumps(obj):
    return content.dumps(obj)


def manifest(name, description, module_type, min_engine, dependencies=None, identity=None, capabilities=None):
    """`identity` names the pack's UUIDs; it stays what earlier releases used, so the game takes
    the new version as an update of the pack a player already has instead of a second copy."""
    identity = identity or name
    m = {
        "format_version": 2,
        "header": {
            "name": name,
            "description": description,
            "uuid": pack_uuid(identity),
            "version": PACK_VERSION,
            "min_engine_version": (list(min_engine) + [0, 0])[:3],
        },
        "modules": [{"type": module_type, "uuid": pack_uuid(identity, "module"), "version": PACK_VERSION}],
    }
    if dependencies:
        m["dependencies"] = dependencies
    if capabilities:
        m["capabilities"] = list(capabilities)
    return m


def pack_files(mod):
    """name -> bytes for one add-on archive."""
    name, desc, kind, engine = mod["name"], mod["description"], mod["kind"], mod["min_engine"]
    top, side = icon_faces(name)
    icon_png = png_bytes(64, 64, icon(top, side, mod["colour"]))
    rp, bp = content.build(mod)
    if kind == "resources":
        if bp:
            raise ValueError(f"{name}: a resource pack cannot carry behaviour files")
        files = {"manifest.json": dumps(manifest(name, desc, "resources", engine,
                                                 capabilities=mod.get("capabilities"))),
                 "pack_icon.png": icon_png}
        files.update(rp)
        return files
    # Two-pack add-on: the behaviour pack pulls in the resource pack with its textures and names.
    rp_name, bp_name = f"{name} Resources", f"{name} Behaviour"
    # Earlier releases shipped these as one behaviour pack named after the mod (the fox as
    # "<name> RP" + "<name> BP"); the behaviour pack keeps that identity.
    bp_identity = f"{name} BP" if mod.get("was_addon") else name
    rp_manifest = manifest(name, desc, "resources", engine, identity=f"{name} RP",
                           capabilities=mod.get("capabilities"))
    dep = [{"uuid": rp_manifest["header"]["uuid"], "version": PACK_VERSION}]
    files = {
        f"{rp_name}/manifest.json": dumps(rp_manifest),
        f"{rp_name}/pack_icon.png": icon_png,
        f"{bp_name}/manifest.json": dumps(manifest(name, desc, "data", engine, dep, identity=bp_identity)),
        f"{bp_name}/pack_icon.png": icon_png,
    }
    files.update({f"{rp_name}/{k}": v for k, v in rp.items()})
    files.update({f"{bp_name}/{k}": v for k, v in bp.items()})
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
    wanted = {m["fileName"] for m in MODS}
    for stale in sorted(os.listdir(out)):
        # A mod whose archive changed kind (.mcpack -> .mcaddon) must not leave the old file behind.
        if stale.endswith((".mcpack", ".mcaddon")) and stale not in wanted:
            os.remove(os.path.join(out, stale))
            print("removed", os.path.join(out, stale))
    for mod in MODS:
        write_zip(os.path.join(out, mod["fileName"]), pack_files(mod))
        print("wrote", os.path.join(out, mod["fileName"]))
    with open(os.path.join(assets, "catalogue.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue(), f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.join(assets, "catalogue.json"))


if __name__ == "__main__":
    main()
