#!/usr/bin/env python3
"""Checks every add-on archive in a folder the way the game will use it: the zip and manifests, and
that everything a file names exists (textures, icons, models, structures, features, events, loot
tables, recipe results, names in every language), that each custom block and item can be obtained,
that every image either replaces a vanilla texture at its exact path or is used by the pack, and that
each pack changes something a player sees. The supported versions shown in the app must match the
manifests. The catalogue and translations are read from the folder above the add-ons.

With the game's fact tables (--reference DIR, else $VANTOR_GAME_FORMAT, else the first
shared/game-format folder above this one) it also checks every structure palette against the current
block names and states, every vanilla item we name against the item list, and that no recipe of ours
takes a crafting grid the game already uses.

Usage: python3 tools/check_addons.py [--reference DIR] assets/addons
Prints one line per problem ("archive: problem") and exits 1 if there is any.
"""

import json
import os
import re
import struct
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import nbt  # noqa: E402
from mods import BLOCK_RELEASE, CURRENT_RELEASE, LANGS  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REQUIRED_HEADER = ("name", "description", "uuid", "version", "min_engine_version")
UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
IMAGE_EXT = (".png", ".tga", ".jpg", ".jpeg")
BUILTIN_GEOMETRY = {"minecraft:geometry.full_block", "minecraft:geometry.cross"}
FIRST_RELEASE = [1, 0, 0]
# The newer renderer reads texture sets only from packs that declare "pbr", which came in this release.
PBR_RELEASE = [1, 21, 120]
BLOCK_VERSION = (BLOCK_RELEASE[0] << 24) | (BLOCK_RELEASE[1] << 16) | (BLOCK_RELEASE[2] << 8)
# What the game's item tags in crafting grids take, by the item name's ending.
TAG_ENDINGS = {
    "minecraft:planks": ("_planks",), "minecraft:wool": ("_wool",), "minecraft:logs": ("_log", "_wood"),
    "minecraft:wooden_slabs": ("_slab",), "minecraft:coals": (":coal", ":charcoal"),
    "minecraft:stone_crafting_materials": (":cobblestone", ":blackstone", ":cobbled_deepslate"),
    "minecraft:stone_tool_materials": (":cobblestone", ":blackstone", ":cobbled_deepslate"),
    "minecraft:metal_nuggets": ("_nugget",), "minecraft:egg": ("egg",),
    "minecraft:soul_fire_base_blocks": (":soul_sand", ":soul_soil"),
}


def load_vanilla():
    with open(os.path.join(HERE, "vanilla_textures.txt"), encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip()}


VANILLA = load_vanilla()
VANILLA_STEMS = {os.path.splitext(p)[0]: p for p in VANILLA if p.endswith(IMAGE_EXT)}


def find_reference():
    """The folder of the game's fact tables, or None."""
    if os.environ.get("VANTOR_GAME_FORMAT"):
        return os.environ["VANTOR_GAME_FORMAT"]
    d = HERE
    while True:
        cand = os.path.join(d, "shared", "game-format")
        if os.path.isfile(os.path.join(cand, "vanilla-block-states.json")):
            return cand
        if os.path.dirname(d) == d:
            return None
        d = os.path.dirname(d)


class Reference:
    """Block states, item list and crafting grids of the current release; a table left None is not
    checked against."""

    def __init__(self, blocks=None, items=None, grids=None):
        self.blocks, self.items = blocks, items
        self.grids = [(g.get("recipe", "?"), grid_key(g)) for g in grids or [] if grid_key(g)]

    @classmethod
    def load(cls, folder):
        with open(os.path.join(folder, "vanilla-block-states.json"), encoding="utf-8") as f:
            blocks = json.load(f)
        with open(os.path.join(folder, "vanilla-items.txt"), encoding="utf-8") as f:
            items = {line.strip() for line in f if line.strip()}
        with open(os.path.join(folder, "vanilla-crafting-grids.json"), encoding="utf-8") as f:
            grids = json.load(f)
        return cls(blocks, items, grids)


def item_id(name):
    if not isinstance(name, str):
        return None
    if name.startswith("tag:"):
        return "tag:" + item_id(name[4:])
    return name if ":" in name else "minecraft:" + name


def trimmed(rows):
    """A shaped grid without empty outer rows and columns, as a tuple of row tuples."""
    rows = [list(r) for r in rows if any(c is not None for c in r)]
    if not rows:
        return ()
    width = max(len(r) for r in rows)
    rows = [r + [None] * (width - len(r)) for r in rows]
    cols = [i for i in range(width) if any(r[i] is not None for r in rows)]
    return tuple(tuple(r[i] for i in range(cols[0], cols[-1] + 1)) for r in rows)


def grid_key(recipe):
    """("shaped", grid) or ("shapeless", sorted ingredients) of a vanilla grid entry."""
    if "shaped" in recipe:
        return ("shaped", trimmed([[item_id(c) if c else None for c in row] for row in recipe["shaped"]]))
    if "shapeless" in recipe:
        return ("shapeless", tuple(sorted(item_id(c) for c in recipe["shapeless"])))
    return None


def takes(want, item):
    """Whether a vanilla grid cell (an item or a tag) takes our ingredient."""
    if want == item:
        return True
    if isinstance(want, str) and want.startswith("tag:"):
        return isinstance(item, str) and item.startswith("minecraft:") and \
            item.endswith(TAG_ENDINGS.get(want[4:], ("\0",)))
    return False


def clashes(ours, theirs):
    """Whether a player laying out our recipe gets the game's one too (or instead)."""
    kind, grid = ours
    tkind, tgrid = theirs
    if kind == "shaped" and tkind == "shaped":
        if len(grid) != len(tgrid) or any(len(r) != len(t) for r, t in zip(grid, tgrid)):
            return False
        # The game also takes a shaped grid mirrored left to right.
        for g in (grid, tuple(r[::-1] for r in grid)):
            if all(takes(t, c) or (t is None and c is None) for tr, gr in zip(tgrid, g) for t, c in zip(tr, gr)):
                return True
        return False
    # A shapeless recipe on either side matches any layout of the same ingredients.
    mine = [c for row in grid for c in row if c] if kind == "shaped" else list(grid)
    other = [c for row in tgrid for c in row if c] if tkind == "shaped" else list(tgrid)
    if len(mine) != len(other):
        return False
    left = list(mine)
    for want in other:
        hit = next((i for i, m in enumerate(left) if takes(want, m)), None)
        if hit is None:
            return False
        left.pop(hit)
    return True


def recipe_grid(body, kind):
    """Our recipe as the key `clashes` compares, or None for other recipe kinds."""
    if kind == "minecraft:recipe_shaped":
        key = {k: item_id(v.get("item") if isinstance(v, dict) else v) for k, v in body.get("key", {}).items()}
        rows = [[key.get(ch) if ch != " " else None for ch in row] for row in body.get("pattern", [])]
        return ("shaped", trimmed(rows))
    if kind == "minecraft:recipe_shapeless":
        return ("shapeless", tuple(sorted(item_id(i.get("item") if isinstance(i, dict) else i)
                                          for i in body.get("ingredients", []))))
    return None


def image_size(raw, name):
    if name.endswith(".png"):
        if raw[:8] != b"\x89PNG\r\n\x1a\n" or raw[12:16] != b"IHDR":
            return None
        return struct.unpack(">II", raw[16:24])
    if name.endswith(".tga"):
        if len(raw) < 18 or raw[2] not in (2, 10):
            return None
        return struct.unpack("<HH", raw[12:16])
    return None


class Pack:
    def __init__(self, folder, manifest, files):
        self.folder, self.manifest, self.files = folder, manifest, files
        self.kind = manifest["modules"][0]["type"]
        self.json = {}

    def where(self, rel):
        return self.folder + rel


def texture_paths(entry):
    """Texture paths of one terrain/item texture_data entry (string, list, or {path: ...})."""
    tex = entry.get("textures") if isinstance(entry, dict) else entry
    items = tex if isinstance(tex, list) else [tex]
    out = []
    for t in items:
        if isinstance(t, dict):
            t = t.get("path")
        if isinstance(t, str):
            out.append(t)
    return out


def walk(obj, key):
    """Every value stored under `key` anywhere inside a JSON value."""
    if isinstance(obj, dict):
        for k, v in obj.items():
            if k == key:
                yield v
            yield from walk(v, key)
    elif isinstance(obj, list):
        for v in obj:
            yield from walk(v, key)


class Checker:
    def __init__(self, archive, reference=None):
        self.archive = archive
        self.reference = reference
        self.problems = []

    def bad(self, text):
        self.problems.append(text)

    # -- archive and manifests -------------------------------------------------------------------

    def open(self, path):
        name = os.path.basename(path)
        under = name.find("_")
        if under < 1 or "." not in name[under:]:
            self.bad("file name is not prefix_name.extension")
        try:
            with zipfile.ZipFile(path) as zf:
                bad = zf.testzip()
                if bad:
                    self.bad(f"corrupt entry {bad}")
                    return []
                entries = {n: zf.read(n) for n in zf.namelist() if not n.endswith("/")}
        except (zipfile.BadZipFile, OSError) as e:
            self.bad(f"not a readable zip ({e})")
            return []
        manifests = sorted(n for n in entries if n == "manifest.json" or
                           (n.endswith("/manifest.json") and n.count("/") == 1))
        ext = os.path.splitext(name)[1]
        if ext == ".mcpack" and manifests != ["manifest.json"]:
            self.bad("an .mcpack needs exactly one manifest.json, at the archive root")
        if ext == ".mcaddon" and (len(manifests) < 2 or "manifest.json" in manifests):
            self.bad("an .mcaddon needs a folder per pack, each with its manifest.json")
        packs = []
        for m in manifests:
            folder = m[: -len("manifest.json")]
            try:
                parsed = json.loads(entries[m].decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as e:
                self.bad(f"{m}: invalid JSON ({e})")
                continue
            if not self.check_manifest(m, parsed):
                continue
            files = {n[len(folder):]: raw for n, raw in entries.items() if n.startswith(folder)}
            if folder == "":
                files = {n: raw for n, raw in files.items() if not any(
                    n.startswith(o[: -len("manifest.json")]) for o in manifests if o != m)}
            if "pack_icon.png" not in files:
                self.bad(f"{m}: no pack_icon.png beside it")
            packs.append(Pack(folder, parsed, files))
        owned = {p.folder + n for p in packs for n in p.files}
        for n in sorted(entries):
            if n not in owned:
                self.bad(f"{n}: lies outside every pack folder, the game ignores it")
        self.check_ids(packs)
        return packs

    def check_manifest(self, where, m):
        ok = True
        if m.get("format_version") != 2:
            self.bad(f"{where}: format_version is not 2")
        header = m.get("header")
        if not isinstance(header, dict):
            self.bad(f"{where}: no header")
            return False
        for key in REQUIRED_HEADER:
            if key not in header:
                self.bad(f"{where}: header lacks '{key}'")
                ok = False
        for key in ("version", "min_engine_version"):
            v = header.get(key)
            if key in header and not (isinstance(v, list) and len(v) == 3 and all(isinstance(x, int) for x in v)):
                self.bad(f"{where}: header {key} must be three numbers")
                ok = False
        if ok and header["version"] <= FIRST_RELEASE:
            self.bad(f"{where}: version {header['version']} is not above the first release "
                     f"{FIRST_RELEASE}, so the game keeps an older import of this pack")
        modules = m.get("modules")
        if not isinstance(modules, list) or len(modules) != 1 or modules[0].get("type") not in ("resources", "data"):
            self.bad(f"{where}: needs exactly one module of type resources or data")
            ok = False
        for u in [header.get("uuid")] + [mod.get("uuid") for mod in modules or [] if isinstance(mod, dict)]:
            if not (isinstance(u, str) and UUID.match(u)):
                self.bad(f"{where}: '{u}' is not a UUID")
        return ok

    def check_ids(self, packs):
        seen = {}
        for p in packs:
            for u in [p.manifest["header"]["uuid"]] + [m["uuid"] for m in p.manifest["modules"]]:
                if u in seen:
                    self.bad(f"{p.where('manifest.json')}: UUID {u} repeats {seen[u]}")
                seen[u] = p.where("manifest.json")
        headers = {p.manifest["header"]["uuid"]: p for p in packs}
        for p in packs:
            for dep in p.manifest.get("dependencies", []):
                target = headers.get(dep.get("uuid"))
                if target is None:
                    self.bad(f"{p.where('manifest.json')}: dependency {dep.get('uuid')} is not in the archive")
                elif dep.get("version") != target.manifest["header"]["version"]:
                    self.bad(f"{p.where('manifest.json')}: dependency on {target.folder or 'the root pack'} "
                             f"asks for version {dep.get('version')}, the pack is "
                             f"{target.manifest['header']['version']}")

    # -- file contents ---------------------------------------------------------------------------

    def parse(self, packs):
        for p in packs:
            for n, raw in sorted(p.files.items()):
                if n.endswith(".json"):
                    try:
                        p.json[n] = json.loads(raw.decode("utf-8"))
                    except (ValueError, UnicodeDecodeError) as e:
                        self.bad(f"{p.where(n)}: invalid JSON ({e})")
                elif n.endswith(IMAGE_EXT) and image_size(raw, n) is None:
                    self.bad(f"{p.where(n)}: not a readable {os.path.splitext(n)[1]} image")

    def check_resources(self, rp, bp_needs):
        """bp_needs: what the archive's behaviour packs ask of their resource pack."""
        files, js = rp.files, rp.json
        images = {os.path.splitext(n)[0]: n for n in files if n.endswith(IMAGE_EXT) and n != "pack_icon.png"}
        used = set()
        changes = 0

        def image(path, where):
            if path in images:
                used.add(path)
                return True
            if path in VANILLA_STEMS:
                return True
            self.bad(f"{rp.where(where)}: names texture '{path}', which is neither in the pack nor vanilla")
            return False

        # An atlas entry shows up in the game when one of our blocks or items names it, or when it
        # re-points one of the game's own entries at vanilla texture paths.
        atlases = {}
        for atlas, need in (("terrain_texture", bp_needs["terrain"]), ("item_texture", bp_needs["items"])):
            doc = js.get(f"textures/{atlas}.json")
            data = doc.get("texture_data", {}) if isinstance(doc, dict) else {}
            atlases[atlas] = data
            for short, entry in data.items():
                paths = texture_paths(entry)
                if short not in need and not all(path in VANILLA_STEMS for path in paths):
                    self.bad(f"{rp.where(f'textures/{atlas}.json')}: '{short}' is named by no block or item of "
                             "the add-on, so the game never shows it")
                    continue
                for path in paths:
                    image(path, f"textures/{atlas}.json")
                changes += short not in need
        # Texture sets pair a colour layer with material layers from the same folder, and only the newer
        # renderer reads them, from packs that declare "pbr" (a capability of 1.21.120 and later).
        sets = sorted(n for n in js if n.endswith(".texture_set.json"))
        capabilities = rp.manifest.get("capabilities", [])
        if sets and "pbr" not in capabilities:
            self.bad(f"{rp.where('manifest.json')}: ships {len(sets)} texture sets (such as {sets[0]}) without the "
                     "\"pbr\" capability, so the game never reads them")
        if "pbr" in capabilities and rp.manifest["header"]["min_engine_version"] < PBR_RELEASE:
            self.bad(f"{rp.where('manifest.json')}: declares \"pbr\" with min_engine_version "
                     f"{rp.manifest['header']['min_engine_version']}, below {PBR_RELEASE} where the capability came")
        for n, doc in js.items():
            if not n.endswith(".texture_set.json"):
                continue
            folder = n.rsplit("/", 1)[0]
            tset = doc.get("minecraft:texture_set", {}) if isinstance(doc, dict) else {}
            if not isinstance(tset.get("color"), (str, list)):
                self.bad(f"{rp.where(n)}: a texture set needs a colour layer")
            for layer, v in tset.items():
                if isinstance(v, str) and not v.startswith("#"):
                    if f"{folder}/{v}" in images:
                        used.add(f"{folder}/{v}")
                    else:
                        self.bad(f"{rp.where(n)}: {layer} layer '{v}' is not an image in {folder}/")
        # Models, animations, render controllers and client entities.
        geometry, animations, controllers, clients = {}, set(), set(), {}
        for n, doc in js.items():
            if not isinstance(doc, dict):
                continue
            for g in doc.get("minecraft:geometry", []) if isinstance(doc.get("minecraft:geometry"), list) else []:
                gid = g.get("description", {}).get("identifier")
                geometry[gid] = g
            animations.update(doc.get("animations", {}) if n.startswith("animations/") else {})
            controllers.update(doc.get("render_controllers", {}) if n.startswith("render_controllers/") else {})
            ce = doc.get("minecraft:client_entity")
            if isinstance(ce, dict):
                d = ce.get("description", {})
                clients[d.get("identifier")] = (n, d)
        for ident, (n, d) in clients.items():
            for path in d.get("textures", {}).values():
                image(path, n)
            for gid in d.get("geometry", {}).values():
                if gid not in geometry:
                    self.bad(f"{rp.where(n)}: geometry '{gid}' is not defined in the pack")
            for rc in d.get("render_controllers", []):
                rc = rc if isinstance(rc, str) else next(iter(rc), None)
                if rc not in controllers:
                    self.bad(f"{rp.where(n)}: render controller '{rc}' is not defined in the pack")
            anims = d.get("animations", {})
            for short, aid in anims.items():
                if aid not in animations and not aid.startswith("controller.animation."):
                    self.bad(f"{rp.where(n)}: animation '{aid}' is not defined in the pack")
            for entry in d.get("scripts", {}).get("animate", []):
                short = entry if isinstance(entry, str) else next(iter(entry), None)
                if short not in anims:
                    self.bad(f"{rp.where(n)}: animates '{short}', which its animations do not list")
        # Language files: the same keys in all six, listed in languages.json.
        langs = {}
        for code in LANGS:
            raw = files.get(f"texts/{code}.lang")
            if raw is None:
                continue
            keys = {}
            for line in raw.decode("utf-8").splitlines():
                if line.strip() and not line.startswith("##"):
                    k, sep, v = line.partition("=")
                    if not sep or not v.strip():
                        self.bad(f"{rp.where(f'texts/{code}.lang')}: line '{line}' has no text")
                    keys[k] = v
            langs[code] = keys
        if langs:
            for code in LANGS:
                if code not in langs:
                    self.bad(f"{rp.where(f'texts/{code}.lang')}: missing, while the pack has other languages")
            listed = js.get("texts/languages.json")
            if not isinstance(listed, list) or sorted(listed) != sorted(langs):
                self.bad(f"{rp.where('texts/languages.json')}: must list the pack's language files")
        all_keys = set().union(*[set(k) for k in langs.values()]) if langs else set()
        for code, keys in langs.items():
            for k in sorted(all_keys - set(keys)):
                self.bad(f"{rp.where(f'texts/{code}.lang')}: lacks '{k}' that other languages have")
        # Names, sounds and client entities for things no behaviour pack of the add-on defines.
        ids = bp_needs.get("ids", {"tile": set(), "item": set(), "entity": set()})

        def ours(ident):
            return isinstance(ident, str) and ":" in ident and not ident.startswith("minecraft:")
        for key in sorted(all_keys):
            m = re.fullmatch(r"(item\.spawn_egg\.entity|tile|item|entity)\.(.+)\.name", key)
            if m and ours(m.group(2)):
                kind = "entity" if m.group(1).endswith("entity") else m.group(1)
                if m.group(2) not in ids[kind]:
                    self.bad(f"{rp.where('texts/en_US.lang')}: names '{m.group(2)}', which the add-on does not define")
        sounds = js.get("blocks.json")
        for ident in sorted(sounds if isinstance(sounds, dict) else {}):
            if ours(ident) and ident not in ids["tile"]:
                self.bad(f"{rp.where('blocks.json')}: lists block '{ident}', which the add-on does not define")
        for ident in sorted(clients):
            if ours(ident) and ident not in ids["entity"]:
                self.bad(f"{rp.where(clients[ident][0])}: client entity for '{ident}', which the add-on does not "
                         "define")
        # What the behaviour side needs.
        for key in sorted(bp_needs["lang"]):
            if key not in all_keys:
                self.bad(f"{rp.where('texts/en_US.lang')}: no name '{key}'")
        for short, where in sorted(bp_needs["terrain"].items()):
            if short not in atlases["terrain_texture"]:
                self.bad(f"{where}: texture '{short}' is not in the resource pack's terrain_texture.json")
        for short, where in sorted(bp_needs["items"].items()):
            if short not in atlases["item_texture"]:
                self.bad(f"{where}: icon '{short}' is not in the resource pack's item_texture.json")
        for gid, (where, materials) in sorted(bp_needs["geometry"].items()):
            if gid not in geometry:
                self.bad(f"{where}: geometry '{gid}' is not in the resource pack")
                continue
            for inst in sorted(set(walk(geometry[gid], "material_instance"))):
                if inst not in materials and "*" not in materials:
                    self.bad(f"{where}: model face material '{inst}' has no material instance")
        for ident, where in sorted(bp_needs["entities"].items()):
            if ident not in clients:
                self.bad(f"{where}: entity '{ident}' has no client entity in the resource pack")
            else:
                d = clients[ident][1]
                bp_needs["spawn_egg"][ident] = "spawn_egg" in d
                if "spawn_egg" in d and f"item.spawn_egg.entity.{ident}.name" not in all_keys:
                    self.bad(f"{rp.where(clients[ident][0])}: spawn egg has no name "
                             f"'item.spawn_egg.entity.{ident}.name'")
        # Every image either replaces the vanilla file at the same path or is named by the pack.
        for stem, n in sorted(images.items()):
            vanilla = VANILLA_STEMS.get(stem)
            if n in VANILLA:
                changes += 1
            elif vanilla:
                self.bad(f"{rp.where(n)}: the game's texture is {vanilla}; a file of another type at this path "
                         "replaces nothing")
            elif stem not in used:
                self.bad(f"{rp.where(n)}: image is neither a vanilla texture path nor used by the pack")
            size = image_size(files[n], n)
            if size and (n.startswith("textures/blocks/") or n.startswith("textures/items/")) and size != (16, 16):
                self.bad(f"{rp.where(n)}: block and item textures are 16x16, this is {size[0]}x{size[1]}")
        custom = (len(set(atlases["terrain_texture"]) & set(bp_needs["terrain"])) +
                  len(set(atlases["item_texture"]) & set(bp_needs["items"])) + len(set(clients) & set(bp_needs["entities"])))
        if changes == 0 and custom == 0:
            self.bad(f"{rp.where('manifest.json')}: the resource pack changes nothing a player sees")

    def check_behaviour(self, bp, rps):
        js, files = bp.json, bp.files
        needs = {"lang": set(), "terrain": {}, "items": {}, "geometry": {}, "entities": {}, "spawn_egg": {}}
        defined = {}  # custom block/item id -> where
        blocks, items, entities = {}, {}, {}
        for n, doc in sorted(js.items()):
            if not isinstance(doc, dict):
                continue
            where = bp.where(n)
            for kind, store, lang in (("minecraft:block", blocks, "tile"), ("minecraft:item", items, "item"),
                                      ("minecraft:entity", entities, "entity")):
                body = doc.get(kind)
                if not isinstance(body, dict):
                    continue
                ident = body.get("description", {}).get("identifier", "")
                if ":" not in ident or ident.startswith("minecraft:"):
                    self.bad(f"{where}: identifier '{ident}' needs our own namespace")
                store[ident] = (where, body)
                needs["lang"].add(f"{lang}.{ident}.name")
                if kind != "minecraft:entity":
                    defined[ident] = where
        for ident, (where, body) in blocks.items():
            comps = [body.get("components", {})] + [p.get("components", {}) for p in body.get("permutations", [])]
            materials = {}
            for c in comps:
                materials.update(c.get("minecraft:material_instances", {}))
            if not materials:
                self.bad(f"{where}: block has no material_instances, so it shows no texture")
            for inst in materials.values():
                tex = inst.get("texture") if isinstance(inst, dict) else None
                if tex:
                    needs["terrain"][tex] = where
            for c in comps:
                g = c.get("minecraft:geometry")
                gid = g.get("identifier") if isinstance(g, dict) else g
                if gid and gid not in BUILTIN_GEOMETRY:
                    needs["geometry"][gid] = (where, materials)
                loot = c.get("minecraft:loot")
                if loot and loot not in files:
                    self.bad(f"{where}: loot table '{loot}' is not in the pack")
        for ident, (where, body) in items.items():
            icon = body.get("components", {}).get("minecraft:icon")
            short = icon.get("texture") if isinstance(icon, dict) else icon
            if not short and isinstance(icon, dict):
                short = icon.get("textures", {}).get("default")
            if not short:
                self.bad(f"{where}: item has no icon")
            else:
                needs["items"][short] = where
        eggs = {}  # the item the game makes for a spawnable mob's egg -> the mob
        for ident, (where, body) in entities.items():
            needs["entities"][ident] = where
            self.check_events(where, body)
            if body.get("description", {}).get("is_spawnable"):
                eggs[f"{ident}_spawn_egg"] = ident
        needs["egg_items"] = {}
        # Recipes and loot tables: what a player can get.
        obtainable = {}
        for n, doc in sorted(js.items()):
            where = bp.where(n)
            if n.startswith("recipes/"):
                for kind, body in doc.items():
                    if not kind.startswith("minecraft:recipe_"):
                        continue
                    if not body.get("tags"):
                        self.bad(f"{where}: recipe has no tags, so no crafting station offers it")
                    grid = recipe_grid(body, kind)
                    if grid and self.reference and "crafting_table" in body.get("tags", []):
                        for vanilla, theirs in self.reference.grids:
                            if clashes(grid, theirs):
                                self.bad(f"{where}: takes the crafting grid of the game's {vanilla}, so one of the "
                                         "two recipes never comes")
                                break
                    results = body.get("result") or body.get("output")
                    for r in results if isinstance(results, list) else [results]:
                        item = r.get("item") if isinstance(r, dict) else r
                        self.known_item(item, defined, where, "recipe result")
                        obtainable.setdefault(item, where)
                    for ing in list(walk(body.get("key", {}), "item")) + list(walk(body.get("ingredients", []), "item")):
                        self.known_item(ing, defined, where, "ingredient")
            if n.startswith("loot_tables/"):
                for entry in walk(doc, "entries"):
                    for e in entry if isinstance(entry, list) else []:
                        if e.get("type") == "item" and e.get("name") in eggs:
                            needs["egg_items"][eggs[e["name"]]] = where
                        elif e.get("type") == "item":
                            self.known_item(e.get("name"), defined, where, "loot")
                            obtainable.setdefault(e.get("name"), where)
                        elif e.get("type") == "loot_table" and e.get("name") not in files:
                            self.bad(f"{where}: nested loot table '{e.get('name')}' is not in the pack")
                for actor in walk(doc, "id"):
                    if isinstance(actor, str) and not actor.startswith("minecraft:") and actor not in entities:
                        self.bad(f"{where}: spawn egg for '{actor}', which the pack does not define")
        # Structures, the features that place them and the rules that attach those to biomes.
        features = {}
        for n, doc in js.items():
            if n.startswith("features/"):
                for kind, body in doc.items():
                    if kind.startswith("minecraft:") and isinstance(body, dict):
                        fid = body.get("description", {}).get("identifier", "")
                        features[fid] = (bp.where(n), kind, body)
                        self.matches_file(n, fid)
        placed = set()
        for n, doc in sorted(js.items()):
            if n.startswith("feature_rules/"):
                body = doc.get("minecraft:feature_rules", {})
                desc = body.get("description", {})
                self.matches_file(n, desc.get("identifier", ""))
                target = desc.get("places_feature")
                if target not in features:
                    self.bad(f"{bp.where(n)}: places feature '{target}', which the pack does not define")
                placed.add(target)
                if "minecraft:biome_filter" not in body.get("conditions", {}):
                    self.bad(f"{bp.where(n)}: no biome filter, so the feature is attached nowhere")
        for fid in sorted(features):
            where, kind, body = features[fid]
            refs = [body.get(k) for k in ("feature_to_place", "places_feature") if body.get(k)]
            refs += [f for f in body.get("features", []) if isinstance(f, str)]
            for r in refs:
                placed.add(r)
                if r not in features:
                    self.bad(f"{where}: places feature '{r}', which the pack does not define")
            if kind == "minecraft:structure_template_feature":
                name = body.get("structure_name", "")
                path = "structures/" + (name.replace(":", "/", 1) if ":" in name else name) + ".mcstructure"
                if path not in files:
                    self.bad(f"{where}: structure '{name}' has no file {path}")
                else:
                    placed.add(path)
        for fid in sorted(set(features) - placed):
            self.bad(f"{features[fid][0]}: feature '{fid}' is never placed by a feature rule")
        for n in sorted(files):
            if n.startswith("structures/"):
                if not n.endswith(".mcstructure"):
                    self.bad(f"{bp.where(n)}: not a .mcstructure file")
                    continue
                if n not in placed:
                    self.bad(f"{bp.where(n)}: no feature places this structure")
                obtainable.update(self.check_structure(bp, n, set(blocks)))
        # Spawning: spawn rules name mobs we define; every mob can appear somehow.
        spawns = set()
        for n, doc in js.items():
            if n.startswith("spawn_rules/"):
                ident = doc.get("minecraft:spawn_rules", {}).get("description", {}).get("identifier")
                spawns.add(ident)
                if ident not in entities:
                    self.bad(f"{bp.where(n)}: spawn rules for '{ident}', which the pack does not define")
        needs["spawns"] = spawns
        needs["ids"] = {"tile": set(blocks), "item": set(items), "entity": set(entities)}
        for ident in sorted(defined):
            if ident not in obtainable:
                self.bad(f"{defined[ident]}: '{ident}' cannot be obtained: no recipe, loot table or structure "
                         "gives it")
        if not (blocks or items or entities or features):
            self.bad(f"{bp.where('manifest.json')}: the behaviour pack adds nothing a player sees")
        needs_rp = bool(blocks or items or entities)
        if needs_rp:
            deps = {d.get("uuid") for d in bp.manifest.get("dependencies", [])}
            if not rps:
                self.bad(f"{bp.where('manifest.json')}: its blocks, items or mobs need a resource pack in the "
                         "archive")
            for rp in rps:
                if rp.manifest["header"]["uuid"] not in deps:
                    self.bad(f"{bp.where('manifest.json')}: does not depend on {rp.folder}, which holds its "
                             "textures")
        return needs, entities

    def known_item(self, item, defined, where, role):
        if not isinstance(item, str) or ":" not in item:
            self.bad(f"{where}: {role} '{item}' needs a namespace")
        elif not item.startswith("minecraft:") and item not in defined:
            self.bad(f"{where}: {role} '{item}' is not defined by the pack")
        elif item.startswith("minecraft:") and self.reference and self.reference.items is not None and \
                item not in self.reference.items:
            self.bad(f"{where}: {role} '{item}' is not an item of the current release")

    def matches_file(self, path, ident):
        stem = os.path.splitext(os.path.basename(path))[0]
        if ident.split(":")[-1] != stem:
            self.bad(f"{path}: identifier '{ident}' must match the file name '{stem}'")

    def check_events(self, where, body):
        events = body.get("events", {})
        groups = body.get("component_groups", {})
        scopes = [("components", body.get("components", {}))] + [(f"group {g}", c) for g, c in groups.items()]
        scopes.append(("events", events))
        for scope, obj in scopes:
            for ev in list(walk(obj, "event")) + list(walk(obj, "trigger")):
                name = ev if isinstance(ev, str) else (ev.get("event") if isinstance(ev, dict) else None)
                if name and name not in events:
                    self.bad(f"{where}: {scope} names event '{name}', which is not defined")
        for ev_name, ev in events.items():
            for action in list(walk(ev, "add")) + list(walk(ev, "remove")):
                for g in action.get("component_groups", []) if isinstance(action, dict) else []:
                    if g not in groups:
                        self.bad(f"{where}: event '{ev_name}' uses component group '{g}', which is not defined")
        base = body.get("components", {})
        # A group that holds a base component replaces it, and removing the group leaves the mob
        # without it (a sit group that sets movement leaves a mob that cannot walk once it stands).
        removed = {g for ev in events.values() for a in walk(ev, "remove")
                   for g in (a.get("component_groups", []) if isinstance(a, dict) else [])}
        for g, comps in sorted(groups.items()):
            for comp in sorted(set(comps) & set(base) if g in removed else ()):
                self.bad(f"{where}: group '{g}' replaces the base component {comp}; when the group is removed "
                         "the mob has none")
        for scope, comps in [("components", base)] + sorted(groups.items()):
            if "minecraft:behavior.pickup_items" in comps and not any(
                    k in c for c in (comps, base) for k in ("minecraft:equip_item", "minecraft:inventory")):
                self.bad(f"{where}: {scope} picks up items with nowhere to put them (no minecraft:equip_item or "
                         "minecraft:inventory)")
            panic = comps.get("minecraft:behavior.panic", base.get("minecraft:behavior.panic"))
            if isinstance(panic, dict) and "minecraft:is_tamed" in comps and \
                    "minecraft:behavior.owner_hurt_by_target" in comps and "damage_sources" not in panic:
                self.bad(f"{where}: {scope} makes a tamed mob that defends its owner run from every hit "
                         "(behavior.panic without damage_sources)")
        # Taming must start from an untamed mob and end in a tamed one.
        spawn_groups = [g for a in walk(events.get("minecraft:entity_spawned", {}), "add")
                        for g in (a.get("component_groups", []) if isinstance(a, dict) else [])]
        tameable = [("components", base)] + [(g, groups[g]) for g in groups if "minecraft:tameable" in groups[g]]
        tameable = [(s, c) for s, c in tameable if "minecraft:tameable" in c]
        if tameable and "minecraft:is_tamed" in base:
            self.bad(f"{where}: the mob starts tamed (minecraft:is_tamed in its components)")
        for scope, comps in tameable:
            if scope != "components" and scope not in spawn_groups:
                self.bad(f"{where}: taming sits in group '{scope}', which the mob does not get when it spawns")
            trig = comps["minecraft:tameable"].get("tame_event", {})
            name = trig.get("event") if isinstance(trig, dict) else trig
            adds = [g for a in walk(events.get(name, {}), "add")
                    for g in (a.get("component_groups", []) if isinstance(a, dict) else [])]
            if not any("minecraft:is_tamed" in groups.get(g, {}) for g in adds):
                self.bad(f"{where}: tame event '{name}' does not make the mob tamed")

    def check_structure(self, bp, n, custom_blocks):
        where = bp.where(n)
        try:
            root = nbt.loads(bp.files[n])
        except (ValueError, UnicodeDecodeError, struct.error) as e:
            self.bad(f"{where}: unreadable NBT ({e})")
            return {}
        size = root.get("size")
        s = root.get("structure", {})
        if root.get("format_version") != 1 or not (isinstance(size, list) and len(size) == 3):
            self.bad(f"{where}: needs format_version 1 and a three-number size")
            return {}
        count = size[0] * size[1] * size[2]
        layers = s.get("block_indices", [])
        palette = s.get("palette", {}).get("default", {})
        blocks = palette.get("block_palette", [])
        if len(layers) != 2 or any(len(layer) != count for layer in layers):
            self.bad(f"{where}: block_indices must be two layers of {count} entries")
            return {}
        if any(i < -1 or i >= len(blocks) for layer in layers for i in layer):
            self.bad(f"{where}: a block index points outside the palette")
        gives = {}
        for b in blocks:
            name = b.get("name", "")
            if not name.startswith("minecraft:") and name not in custom_blocks:
                self.bad(f"{where}: palette block '{name}' is not defined by the pack")
            elif name in custom_blocks:
                gives[name] = where
            elif self.reference and self.reference.blocks is not None:
                self.check_palette_entry(where, b)
        old = sorted({b.get("version") for b in blocks if b.get("version") != BLOCK_VERSION})
        if old and self.reference and self.reference.blocks is not None:
            self.bad(f"{where}: palette entries carry block version {old}, not the current {BLOCK_VERSION} "
                     f"({'.'.join(map(str, BLOCK_RELEASE))}), so the game upgrades them on load")
        for pos, data in palette.get("block_position_data", {}).items():
            loot = data.get("block_entity_data", {}).get("LootTable")
            if loot is not None and loot not in bp.files:
                self.bad(f"{where}: chest at index {pos} uses loot table '{loot}', which is not in the pack")
        return gives


    def check_palette_entry(self, where, entry):
        """A vanilla palette entry names a current block with all its states, at the current version,
        so the game needs no upgrade of old names (which it does not do for every old form)."""
        name, states = entry.get("name"), entry.get("states", {})
        known = self.reference.blocks.get(name)
        if known is None:
            self.bad(f"{where}: palette block '{name}' is not a block of the current release")
            return
        if set(states) != set(known):
            self.bad(f"{where}: palette block '{name}' has states {sorted(states)}, the current release's are "
                     f"{sorted(known)}")
        for state, value in sorted(states.items()):
            allowed = known.get(state)
            if allowed is None:
                continue
            # Bits are stored as bytes (0/1), the list gives them as booleans.
            ok = isinstance(value, str) == isinstance(allowed[0], str) and \
                value in [int(a) if isinstance(a, bool) else a for a in allowed]
            if not ok:
                self.bad(f"{where}: palette block '{name}' state {state}={value!r} is not one of {allowed}")


def versions_texts(assets):
    """Mod index -> list of the versions each language's text names, from the translations."""
    out = {}
    path = os.path.join(assets, "translations.tsv")
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            m = re.fullmatch(r"versions_(\d+)", cells[0])
            if m:
                out[int(m.group(1)) - 1] = [
                    [tuple(int(x) for x in v.split(".")) for v in re.findall(r"\b1\.\d+(?:\.\d+)?\b", c)]
                    for c in cells[1:]]
    return out


def check_versions(checker, packs, texts):
    if not texts:
        checker.bad("the app shows no supported versions for this add-on")
        return
    en = texts[0]
    if not en:
        checker.bad("the supported-versions text names no version")
        return
    for i, other in enumerate(texts[1:], start=1):
        if other != en:
            checker.bad(f"the supported-versions text in language {i + 1} names {other}, English names {en}")
    low, high = min(en), max(en)
    if high[:2] < CURRENT_RELEASE:
        checker.bad(f"the supported versions stop at {'.'.join(map(str, high))}, before the current release "
                    f"{'.'.join(map(str, CURRENT_RELEASE))}")
    want = list(low) + [0] * (3 - len(low))
    for p in packs:
        got = p.manifest["header"]["min_engine_version"]
        if got != want:
            checker.bad(f"{p.where('manifest.json')}: min_engine_version {got} differs from the lowest version "
                        f"the app names, {'.'.join(map(str, low))}")


def check_file(path, texts=None, reference=None):
    """Returns a list of problems for one archive (empty when it is fine)."""
    c = Checker(os.path.basename(path), reference)
    packs = c.open(path)
    if not packs:
        return c.problems
    c.parse(packs)
    rps = [p for p in packs if p.kind == "resources"]
    bps = [p for p in packs if p.kind == "data"]
    needs = {"lang": set(), "terrain": {}, "items": {}, "geometry": {}, "entities": {}, "spawn_egg": {},
             "ids": {"tile": set(), "item": set(), "entity": set()}}
    all_entities, spawns, egg_items = {}, set(), {}
    for bp in bps:
        n, entities = c.check_behaviour(bp, rps)
        egg_items.update(n["egg_items"])
        for k in ("terrain", "items", "geometry", "entities"):
            needs[k].update(n[k])
        needs["lang"] |= n["lang"]
        for kind in needs["ids"]:
            needs["ids"][kind] |= n["ids"][kind]
        spawns |= n["spawns"]
        all_entities.update(entities)
    for i, rp in enumerate(rps):
        c.check_resources(rp, needs if i == 0 else {"lang": set(), "terrain": {}, "items": {}, "geometry": {},
                                                     "entities": {}, "spawn_egg": needs["spawn_egg"],
                                                     "ids": needs["ids"]})
    if bps and len(rps) > 1:
        c.bad("behaviour content is checked against the first resource pack only; ship one")
    for ident, where in sorted(egg_items.items()):
        if not needs["spawn_egg"].get(ident):
            c.bad(f"{where}: gives the spawn egg of '{ident}', whose client entity has no spawn egg")
    for ident, (where, _) in sorted(all_entities.items()):
        if ident not in spawns and not needs["spawn_egg"].get(ident):
            c.bad(f"{where}: '{ident}' has neither spawn rules nor a spawn egg, so it never appears")
    if texts is not None:
        check_versions(c, packs, texts)
    return c.problems


def main():
    args = sys.argv[1:]
    ref_dir = None
    if args[:1] == ["--reference"] and len(args) > 1:
        ref_dir, args = args[1], args[2:]
    folder = args[0] if args else "assets/addons"
    ref_dir = ref_dir or find_reference()
    reference = None
    if ref_dir:
        try:
            reference = Reference.load(ref_dir)
        except (OSError, ValueError) as e:
            print(f"{ref_dir}: cannot read the game's fact tables ({e})", file=sys.stderr)
            return 1
    else:
        print("note: no game fact tables found (--reference DIR or VANTOR_GAME_FORMAT); block, item and "
              "crafting-grid rules skipped", file=sys.stderr)
    assets = os.path.dirname(os.path.abspath(folder.rstrip("/")))
    files = sorted(f for f in os.listdir(folder) if f.endswith((".mcpack", ".mcaddon")))
    problems = []
    if not files:
        problems.append(f"{folder}: no add-on files found")
    catalogue, texts = [], {}
    try:
        with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
            catalogue = [e["fileName"] for e in json.load(f)["data"]]
        texts = versions_texts(assets)
    except (OSError, ValueError, KeyError, TypeError) as e:
        problems.append(f"{assets}: cannot read the catalogue and translations beside the add-ons ({e})")
    for k, name in enumerate(catalogue):
        if name not in files:
            problems.append(f"catalogue.json: entry {k} names {name}, which is not in {folder}")
    for f in files:
        if catalogue and f not in catalogue:
            problems.append(f"{f}: not in the catalogue, the app never offers it")
        k = catalogue.index(f) if f in catalogue else None
        found = check_file(os.path.join(folder, f), texts.get(k, []) if k is not None else None, reference)
        problems += [f"{f}: {p}" for p in found]
        if not found:
            print(f"{f}: ok")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
