#!/usr/bin/env python3
"""A game folder (games/com.mojang) for benchmarks: PACKS packs of other makers (half resource,
half behaviour packs, each with a manifest, an icon and a few files) and WORLDS worlds (name,
level.dat, a database file, both pack lists naming some of the packs).

usage: make_game_folder.py PACKS WORLDS OUT_DIR   (OUT_DIR/games/com.mojang is made)
"""
import json
import os
import struct
import sys
import uuid


def main():
    packs, worlds, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    game = os.path.join(out, "games", "com.mojang")
    for sub in ("resource_packs", "behavior_packs", "minecraftWorlds", "minecraftpe"):
        os.makedirs(os.path.join(game, sub), exist_ok=True)
    ids = []
    for i in range(packs):
        kind = "resource_packs" if i % 2 == 0 else "behavior_packs"
        module = "resources" if i % 2 == 0 else "data"
        pid = str(uuid.UUID(int=0x5EED0000000000000000000000000000 + i))
        ids.append((pid, kind))
        folder = os.path.join(game, kind, f"Pack {i:05d}")
        os.makedirs(os.path.join(folder, "texts"), exist_ok=True)
        manifest = {
            "format_version": 2,
            "header": {"name": f"Bench Pack {i}", "description": "x" * 200, "uuid": pid,
                       "version": [1, i % 10, 0], "min_engine_version": [1, 20, 0]},
            "modules": [{"type": module, "uuid": str(uuid.uuid5(uuid.NAMESPACE_OID, pid)),
                         "version": [1, 0, 0]}],
        }
        if i % 2 == 1:
            manifest["dependencies"] = [{"uuid": ids[i - 1][0], "version": [1, 0, 0]}]
        with open(os.path.join(folder, "manifest.json"), "w") as f:
            json.dump(manifest, f, indent=2)
        with open(os.path.join(folder, "pack_icon.png"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + bytes(256))
        with open(os.path.join(folder, "texts", "en_US.lang"), "w") as f:
            f.write(f"pack.name=Bench Pack {i}\n")
    for w in range(worlds):
        folder = os.path.join(game, "minecraftWorlds", f"world{w:04d}")
        os.makedirs(os.path.join(folder, "db"), exist_ok=True)
        with open(os.path.join(folder, "levelname.txt"), "w") as f:
            f.write(f"Bench World {w}")
        name = b"LastPlayed"
        body = b"\x0a\x00\x00" + b"\x04" + struct.pack("<H", len(name)) + name + \
            struct.pack("<q", 1700000000 + w) + b"\x00"
        with open(os.path.join(folder, "level.dat"), "wb") as f:
            f.write(struct.pack("<ii", 10, len(body)) + body)
        with open(os.path.join(folder, "db", "000003.log"), "wb") as f:
            f.write(bytes(64))
        used = [ids[(w * 7 + k) % len(ids)] for k in range(4)] if ids else []
        for kind, list_name in (("behavior_packs", "world_behavior_packs.json"),
                                ("resource_packs", "world_resource_packs.json")):
            entries = [{"pack_id": p, "version": [1, 0, 0]} for p, k in used if k == kind]
            with open(os.path.join(folder, list_name), "w") as f:
                json.dump(entries, f)
    with open(os.path.join(game, "minecraftpe", "global_resource_packs.json"), "w") as f:
        json.dump([{"pack_id": p, "version": [1, 0, 0]} for p, k in ids[:40] if k == "resource_packs"], f)


if __name__ == "__main__":
    main()
