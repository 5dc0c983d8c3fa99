"""What is inside each add-on: for every mod, the files of its resource pack and (for an .mcaddon)
its behaviour pack, as {path inside the pack: bytes}. Manifests and zipping live in gen_addons.py.
"""

import json
import os
import random

import blocktex as T
import structures as S
from blocktex import png, tga
from mods import LANGS, NAMES, SPAWN_EGG
from raster import shade

NS = "vantor"
BLOCK_FORMAT = "1.21.0"
ENTITY_FORMAT = "1.21.0"
ITEM_FORMAT = "1.20.20"
HERE = os.path.dirname(os.path.abspath(__file__))


def dumps(obj):
    return (json.dumps(obj, indent=2, ensure_ascii=False) + "\n").encode("utf-8")


def vanilla_textures():
    with open(os.path.join(HERE, "vanilla_textures.txt"), encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip()}


VANILLA = vanilla_textures()


class Pack:
    """Files of one resource/behaviour pack pair under construction."""

    def __init__(self, pbr=False):
        self.pbr = pbr  # the resource pack declares "pbr", so the newer renderer reads its texture sets
        self.rp, self.bp = {}, {}
        self.terrain, self.items = {}, {}
        self.lang = {}  # key -> names per language
        self.block_sounds = {}

    # -- resource side
    def override(self, path_no_ext, px, mer_px=None):
        """Replaces a vanilla texture: same path and file type as the game's own. A pack that the
        newer renderer reads ("pbr") also gets a texture set beside it where the game has one: that
        renderer keeps the game's set, colours included, over a bare image of ours. Packs without
        "pbr" ship no sets, since nothing would read them."""
        for ext, enc in ((".tga", tga), (".png", png)):
            if path_no_ext + ext in VANILLA:
                self.rp[path_no_ext + ext] = enc(px)
                break
        else:
            raise ValueError(f"{path_no_ext} is not a vanilla texture")
        if mer_px is not None and not self.pbr:
            raise ValueError(f"{path_no_ext}: a material layer needs a pack with the pbr capability")
        if self.pbr and path_no_ext + ".texture_set.json" in VANILLA:
            base = path_no_ext.rsplit("/", 1)[1]
            tset = {"color": base, "metalness_emissive_roughness": "#0000eb"}  # plain, rough, no glow
            if mer_px is not None:
                self.rp[path_no_ext + "_glow_mer.png"] = png(mer_px)
                tset["metalness_emissive_roughness"] = base + "_glow_mer"
            self.rp[path_no_ext + ".texture_set.json"] = dumps(
                {"format_version": "1.16.100", "minecraft:texture_set": tset})

    def block_texture(self, short, px):
        path = f"textures/blocks/{NS}/{short}"
        self.rp[path + ".png"] = png(px)
        self.terrain[f"{NS}_{short}"] = {"textures": path}
        return f"{NS}_{short}"

    def item_texture(self, short, px):
        path = f"textures/items/{NS}/{short}"
        self.rp[path + ".png"] = png(px)
        self.items[f"{NS}_{short}"] = {"textures": path}
        return f"{NS}_{short}"

    def name(self, kind, ident):
        names = NAMES[ident]
        self.lang[f"{kind}.{NS}:{ident}.name"] = names
        if kind == "entity":
            self.lang[f"item.spawn_egg.entity.{NS}:{ident}.name"] = [
                t.format(n) for t, n in zip(SPAWN_EGG, names)]

    # -- behaviour side
    def bp_json(self, path, obj):
        self.bp[path] = dumps(obj)

    def finish(self, pack_name):
        if self.terrain:
            self.rp["textures/terrain_texture.json"] = dumps({
                "resource_pack_name": pack_name, "texture_name": "atlas.terrain", "padding": 8,
                "num_mip_levels": 4, "texture_data": self.terrain})
        if self.items:
            self.rp["textures/item_texture.json"] = dumps({
                "resource_pack_name": pack_name, "texture_name": "atlas.items", "texture_data": self.items})
        if self.block_sounds:
            blocks = {"format_version": [1, 1, 0]}
            blocks.update({k: {"sound": v} for k, v in sorted(self.block_sounds.items())})
            self.rp["blocks.json"] = dumps(blocks)
        if self.lang:
            self.rp["texts/languages.json"] = dumps(LANGS)
            for i, code in enumerate(LANGS):
                lines = [f"{k}={v[i]}" for k, v in sorted(self.lang.items())]
                self.rp[f"texts/{code}.lang"] = ("\n".join(lines) + "\n").encode("utf-8")
        return self.rp, self.bp


# --- shared builders ------------------------------------------------------------------------------

def cube(origin, size, material=None):
    """A block-model cube in pixels (x, z in -8..8, y in 0..16) with UVs cut from the face's own
    place on a 16x16 texture, so neighbouring cubes line up like one carved block."""
    (x, y, z), (w, h, d) = origin, size
    side_v = 16 - (y + h)
    faces = {
        "north": ([x + 8, side_v], [w, h]), "south": ([x + 8, side_v], [w, h]),
        "east": ([z + 8, side_v], [d, h]), "west": ([z + 8, side_v], [d, h]),
        "up": ([x + 8, z + 8], [w, d]), "down": ([x + 8, z + 8], [w, d]),
    }
    uv = {}
    for face, (a, b) in faces.items():
        entry = {"uv": a, "uv_size": b}
        if material:
            entry["material_instance"] = material
        uv[face] = entry
    return {"origin": [x, y, z], "size": [w, h, d], "uv": uv}


def block_geometry(ident, cubes):
    return {
        "format_version": "1.16.0",
        "minecraft:geometry": [{
            "description": {"identifier": f"geometry.{NS}.{ident}", "texture_width": 16, "texture_height": 16,
                            "visible_bounds_width": 2, "visible_bounds_height": 2.5,
                            "visible_bounds_offset": [0, 0.75, 0]},
            "bones": [{"name": "root", "pivot": [0, 0, 0], "cubes": cubes}],
        }],
    }


def block_json(ident, components, rotates=False, category="construction"):
    desc = {"identifier": f"{NS}:{ident}", "menu_category": {"category": category}}
    block = {"description": desc, "components": components}
    if rotates:
        desc["traits"] = {"minecraft:placement_direction": {
            "enabled_states": ["minecraft:cardinal_direction"], "y_rotation_offset": 180.0}}
        block["permutations"] = [
            {"condition": f"query.block_state('minecraft:cardinal_direction') == '{d}'",
             "components": {"minecraft:transformation": {"rotation": [0, r, 0]}}}
            for d, r in (("north", 0), ("west", 90), ("south", 180), ("east", 270))]
    return {"format_version": BLOCK_FORMAT, "minecraft:block": block}


def add_block(pack, ident, textures, cubes=None, sound="stone", rotates=False, extra=None, render="opaque",
              hardness=1.5, collision=None, selection=None):
    """A custom block: behaviour file, model (unless it is a plain cube), textures and names."""
    mats = {key: {"texture": tex, "render_method": render} for key, tex in textures.items()}
    comps = {
        "minecraft:material_instances": mats,
        "minecraft:destructible_by_mining": {"seconds_to_destroy": hardness},
        "minecraft:destructible_by_explosion": {"explosion_resistance": hardness * 4},
        "minecraft:map_color": "#8a7a66",
    }
    if cubes is not None:
        pack.rp[f"models/blocks/{ident}.geo.json"] = dumps(block_geometry(ident, cubes))
        comps["minecraft:geometry"] = f"geometry.{NS}.{ident}"
        comps["minecraft:light_dampening"] = 0
    if collision is not None:
        comps["minecraft:collision_box"] = collision
    if selection is not None:
        comps["minecraft:selection_box"] = selection
    comps.update(extra or {})
    pack.bp_json(f"blocks/{ident}.json", block_json(ident, comps, rotates))
    pack.block_sounds[f"{NS}:{ident}"] = sound
    pack.name("tile", ident)


def add_item(pack, ident, icon_px, stack=64, extra=None):
    icon = pack.item_texture(ident, icon_px)
    comps = {"minecraft:icon": {"texture": icon}, "minecraft:max_stack_size": stack}
    comps.update(extra or {})
    pack.bp_json(f"items/{ident}.json", {
        "format_version": ITEM_FORMAT,
        "minecraft:item": {"description": {"identifier": f"{NS}:{ident}", "menu_category": {"category": "items"}},
                           "components": comps}})
    pack.name("item", ident)


def shaped(ident, pattern, key, result, count=1):
    return {"format_version": "1.12", "minecraft:recipe_shaped": {
        "description": {"identifier": f"{NS}:{ident}"}, "tags": ["crafting_table"], "pattern": pattern,
        "key": {k: {"item": v} for k, v in key.items()}, "result": {"item": result, "count": count}}}


def shapeless(ident, ingredients, result, count=1):
    return {"format_version": "1.12", "minecraft:recipe_shapeless": {
        "description": {"identifier": f"{NS}:{ident}"}, "tags": ["crafting_table"],
        "ingredients": [{"item": i} for i in ingredients], "result": {"item": result, "count": count}}}


def loot_table(entries, rolls=(2, 5), always=()):
    """`always` entries (name, min, max) get a pool each, so every chest holds them: what a page
    says a chest holds is in every chest. `entries` (name, weight, min, max) fill the rest."""
    def entry(name, weight, lo, hi):
        return {"type": "item", "name": name, "weight": weight,
                "functions": [{"function": "set_count", "count": {"min": lo, "max": hi}}]}
    pools = [{"rolls": 1, "entries": [entry(name, 1, lo, hi)]} for name, lo, hi in always]
    pools.append({"rolls": {"min": rolls[0], "max": rolls[1]}, "entries": [entry(*e) for e in entries]})
    return {"pools": pools}


def add_structure(pack, ident, structure, rule_conditions, distribution, constraints, ground_level=0):
    """Structure file, the feature that places it and the rule that attaches it to biomes."""
    pack.bp[f"structures/{NS}/{ident}.mcstructure"] = structure.mcstructure()
    feature = {"description": {"identifier": f"{NS}:{ident}"}, "structure_name": f"{NS}:{ident}",
               "adjustment_radius": 8, "facing_direction": "random", "constraints": constraints}
    if ground_level:
        feature["ground_level"] = ground_level
    pack.bp_json(f"features/{ident}.json", {"format_version": "1.13.0",
                                            "minecraft:structure_template_feature": feature})
    pack.bp_json(f"feature_rules/{ident}_rule.json", {"format_version": "1.13.0", "minecraft:feature_rules": {
        "description": {"identifier": f"{NS}:{ident}_rule", "places_feature": f"{NS}:{ident}"},
        "conditions": {"placement_pass": "surface_pass", "minecraft:biome_filter": rule_conditions},
        "distribution": distribution}})


def surface_distribution(chance):
    return {"iterations": 1, "scatter_chance": {"numerator": 1, "denominator": chance},
            "x": {"distribution": "uniform", "extent": [0, 15]},
            "y": "query.heightmap(variable.worldx, variable.worldz)",
            "z": {"distribution": "uniform", "extent": [0, 15]}}


GROUND_BLOCKS = ["minecraft:air", "minecraft:grass_block", "minecraft:dirt", "minecraft:sand",
                 "minecraft:short_grass", "minecraft:tall_grass", "minecraft:poppy", "minecraft:dandelion"]


def grounded():
    return {"grounded": {}, "unburied": {}, "block_intersection": {"block_allowlist": GROUND_BLOCKS}}


# --- entities -------------------------------------------------------------------------------------

def entity_geometry(ident, tex_w, tex_h, bones):
    return {"format_version": "1.12.0", "minecraft:geometry": [{
        "description": {"identifier": f"geometry.{NS}.{ident}", "texture_width": tex_w, "texture_height": tex_h,
                        "visible_bounds_width": 2, "visible_bounds_height": 2.5,
                        "visible_bounds_offset": [0, 1, 0]},
        "bones": bones}]}


def client_entity(ident, animations, animate, egg):
    return {"format_version": "1.10.0", "minecraft:client_entity": {"description": {
        "identifier": f"{NS}:{ident}",
        "materials": {"default": "entity_alphatest"},
        "textures": {"default": f"textures/entity/{NS}/{ident}"},
        "geometry": {"default": f"geometry.{NS}.{ident}"},
        "animations": animations,
        "scripts": {"animate": animate},
        "render_controllers": [f"controller.render.{NS}.{ident}"],
        "spawn_egg": egg,
    }}}


def render_controller(ident):
    return {"format_version": "1.8.0", "render_controllers": {f"controller.render.{NS}.{ident}": {
        "geometry": "Geometry.default", "materials": [{"*": "Material.default"}],
        "textures": ["Texture.default"]}}}


def paint_skin(w, h, cubes, seed):
    rng = random.Random(seed)
    img = T.blank(w, h)
    for uv, size, faces in cubes:
        T.paint_box(img, uv[0], uv[1], size, faces, rng)
    return img


def add_entity(pack, ident, behaviour, bones, skin, animations, animate, egg, tex=(64, 64)):
    pack.bp_json(f"entities/{ident}.json", behaviour)
    pack.rp[f"entity/{ident}.entity.json"] = dumps(client_entity(ident, {k: v[0] for k, v in animations.items()},
                                                                  animate, egg))
    pack.rp[f"models/entity/{ident}.geo.json"] = dumps(entity_geometry(ident, tex[0], tex[1], bones))
    pack.rp[f"render_controllers/{ident}.render_controllers.json"] = dumps(render_controller(ident))
    pack.rp[f"animations/{ident}.animation.json"] = dumps({"format_version": "1.8.0", "animations": {
        v[0]: v[1] for v in animations.values()}})
    pack.rp[f"textures/entity/{NS}/{ident}.png"] = png(skin)
    pack.name("entity", ident)


def walk_legs(legs, swing=40):
    """Leg swing, in time with the mob's speed."""
    anim = {"loop": True, "bones": {}}
    for i, bone in enumerate(legs):
        sign = "" if i in (0, 3) else "-"
        anim["bones"][bone] = {"rotation": [f"{sign}math.cos(query.anim_time * 38.17) * {swing} * "
                                            "query.modified_move_speed", 0, 0]}
    return anim


LOOK_AT = {"loop": True, "bones": {"head": {"rotation": ["query.target_x_rotation", "query.target_y_rotation", 0]}}}


def mob_components(health, speed, width, height, family):
    return {
        "minecraft:type_family": {"family": family},
        "minecraft:health": {"value": health, "max": health},
        "minecraft:collision_box": {"width": width, "height": height},
        "minecraft:physics": {},
        "minecraft:pushable": {"is_pushable": True, "is_pushable_by_piston": True},
        "minecraft:breathable": {"total_supply": 15, "suffocate_time": 0},
        "minecraft:nameable": {},
        "minecraft:movement": {"value": speed},
        "minecraft:movement.basic": {},
        "minecraft:jump.static": {},
        "minecraft:navigation.walk": {"can_path_over_water": True, "avoid_damage_blocks": True},
        "minecraft:behavior.float": {"priority": 0},
        "minecraft:behavior.hurt_by_target": {"priority": 1},
        "minecraft:behavior.random_stroll": {"priority": 8, "speed_multiplier": 0.8},
        "minecraft:behavior.look_at_player": {"priority": 9, "look_distance": 8, "probability": 0.02},
        "minecraft:behavior.random_look_around": {"priority": 10},
    }


# --- the eight mods -------------------------------------------------------------------------------

def castle_keep(pack):
    wood = pack.block_texture("castle_wood", T.planks("castle_wood", (120, 84, 52)))
    cloth = pack.block_texture("castle_banner", T.banner("castle_banner"))
    iron = pack.block_texture("iron_portcullis", T.iron("iron_portcullis"))
    add_block(pack, "castle_banner", {"*": wood, "cloth": cloth}, [
        cube((-8, 14, 6), (16, 2, 2)),
        cube((-7, 0, 7), (14, 14, 1), "cloth"),
    ], sound="cloth", rotates=True, render="alpha_test", hardness=0.5,
        collision=False, selection={"origin": [-8, 0, 5], "size": [16, 16, 3]})
    bars = [cube((x, 0, -1), (2, 16, 2)) for x in (-7, -3, 1, 5)]
    bars += [cube((-8, y, -1), (16, 2, 2)) for y in (3, 10)]
    add_block(pack, "iron_portcullis", {"*": iron}, bars, sound="metal", rotates=True, hardness=5.0,
              collision={"origin": [-8, 0, -1], "size": [16, 16, 2]},
              selection={"origin": [-8, 0, -1], "size": [16, 16, 2]})
    pack.bp_json("recipes/castle_banner.json", shaped("castle_banner", ["WWW", "WGW", " S "], {
        "W": "minecraft:blue_wool", "G": "minecraft:gold_ingot", "S": "minecraft:stick"}, f"{NS}:castle_banner"))
    pack.bp_json("recipes/iron_portcullis.json", shaped("iron_portcullis", ["BBB", "BIB", "BBB"], {
        "B": "minecraft:iron_bars", "I": "minecraft:iron_ingot"}, f"{NS}:iron_portcullis", 4))
    # The guard's egg is the item the game makes for a mob with a spawn egg: <mob id>_spawn_egg.
    pack.bp_json("loot_tables/chests/castle_armoury.json", loot_table([
        ("minecraft:iron_ingot", 8, 1, 4), ("minecraft:bread", 8, 1, 3), ("minecraft:iron_sword", 4, 1, 1),
        ("minecraft:shield", 4, 1, 1), ("minecraft:arrow", 6, 4, 8),
        (f"{NS}:castle_banner", 6, 1, 2), (f"{NS}:iron_portcullis", 5, 2, 4)], rolls=(2, 4),
        always=[("minecraft:iron_ingot", 2, 5), ("minecraft:arrow", 4, 12), ("minecraft:bread", 2, 5),
                (f"{NS}:castle_guard_spawn_egg", 1, 2)]))
    # Both face north in the template (the banner hangs on the wall's outer face); the feature
    # turns the whole keep.
    facing = {"minecraft:cardinal_direction": "north"}
    keep = S.castle_keep("loot_tables/chests/castle_armoury.json", (f"{NS}:iron_portcullis", facing),
                         (f"{NS}:castle_banner", facing))
    add_structure(pack, "castle_keep", keep,
                  [{"any_of": [{"test": "has_biome_tag", "operator": "==", "value": "plains"},
                               {"test": "has_biome_tag", "operator": "==", "value": "meadow"}]}],
                  surface_distribution(90), grounded(), ground_level=1)
    # The guard: a sturdy humanoid that hunts monsters near where it stands.
    comps = mob_components(30, 0.25, 0.6, 1.9, ["guard", NS, "mob"])
    comps.update({
        "minecraft:attack": {"damage": 5},
        "minecraft:behavior.melee_attack": {"priority": 3, "speed_multiplier": 1.2, "track_target": True},
        "minecraft:behavior.nearest_attackable_target": {"priority": 2, "must_see": True, "reselect_targets": True,
                                                         "entity_types": [{"filters": {
                                                             "test": "is_family", "subject": "other",
                                                             "value": "monster"}, "max_dist": 16}]},
        "minecraft:persistent": {},
        "minecraft:knockback_resistance": {"value": 0.4},
    })
    behaviour = {"format_version": ENTITY_FORMAT, "minecraft:entity": {
        "description": {"identifier": f"{NS}:castle_guard", "is_spawnable": True, "is_summonable": True},
        "components": comps}}
    skin_tone, steel, tabard, boots = (214, 170, 132), (160, 166, 178), (52, 84, 168), (76, 56, 40)
    face = lambda x, y, w, h: (40, 30, 30) if y == 4 and x in (2, 5) else skin_tone  # noqa: E731
    helm = lambda x, y, w, h: steel if y < 3 else None  # noqa: E731
    chest = lambda x, y, w, h: (240, 196, 72) if 2 <= x <= 5 and 3 <= y <= 6 else tabard  # noqa: E731
    cubes = [((0, 0), (8, 8, 8), {"*": skin_tone, "north": face, "up": steel}),
             ((32, 0), (8, 8, 8), {"*": helm, "up": steel, "down": None}),
             ((16, 16), (8, 12, 4), {"*": tabard, "north": chest}),
             ((40, 16), (4, 12, 4), {"*": steel}), ((40, 32), (4, 12, 4), {"*": steel}),
             ((0, 16), (4, 12, 4), {"*": lambda x, y, w, h: boots if y > 8 else (70, 70, 80)}),
             ((0, 32), (4, 12, 4), {"*": lambda x, y, w, h: boots if y > 8 else (70, 70, 80)})]
    skin = paint_skin(64, 64, cubes, "castle_guard")
    bones = [
        {"name": "body", "pivot": [0, 24, 0], "cubes": [{"origin": [-4, 12, -2], "size": [8, 12, 4], "uv": [16, 16]}]},
        {"name": "head", "parent": "body", "pivot": [0, 24, 0], "cubes": [
            {"origin": [-4, 24, -4], "size": [8, 8, 8], "uv": [0, 0]},
            {"origin": [-4, 24, -4], "size": [8, 8, 8], "uv": [32, 0], "inflate": 0.5}]},
        {"name": "right_arm", "parent": "body", "pivot": [-5, 22, 0],
         "cubes": [{"origin": [-8, 12, -2], "size": [4, 12, 4], "uv": [40, 16]}]},
        {"name": "left_arm", "parent": "body", "pivot": [5, 22, 0],
         "cubes": [{"origin": [4, 12, -2], "size": [4, 12, 4], "uv": [40, 32]}]},
        {"name": "right_leg", "pivot": [-2, 12, 0], "cubes": [{"origin": [-4, 0, -2], "size": [4, 12, 4], "uv": [0, 16]}]},
        {"name": "left_leg", "pivot": [2, 12, 0], "cubes": [{"origin": [0, 0, -2], "size": [4, 12, 4], "uv": [0, 32]}]},
    ]
    animations = {
        "walk": (f"animation.{NS}.castle_guard.walk", walk_legs(["right_leg", "left_leg", "right_arm", "left_arm"])),
        "look_at_target": (f"animation.{NS}.castle_guard.look_at_target", LOOK_AT),
    }
    add_entity(pack, "castle_guard", behaviour, bones, skin, animations, ["walk", "look_at_target"],
               {"base_color": "#3454a8", "overlay_color": "#f0c448"})


PASTEL_WOOL = {
    "white": (250, 248, 244), "orange": (255, 200, 150), "magenta": (236, 170, 230),
    "light_blue": (176, 218, 250), "yellow": (255, 240, 160), "lime": (200, 240, 168),
    "pink": (250, 190, 210), "gray": (176, 176, 190), "silver": (218, 218, 226),
    "cyan": (166, 226, 226), "purple": (204, 178, 240), "blue": (160, 180, 240),
    "brown": (214, 184, 158), "green": (170, 214, 170), "red": (246, 160, 160), "black": (120, 116, 136),
}
PASTEL_PLANKS = {
    "planks_oak": (240, 214, 170), "planks_spruce": (214, 188, 168), "planks_birch": (250, 238, 200),
    "planks_jungle": (240, 196, 178), "planks_acacia": (250, 190, 160), "planks_big_oak": (196, 172, 170),
    "cherry_planks": (252, 206, 216), "mangrove_planks": (236, 170, 170), "bamboo_planks": (246, 236, 170),
    "pale_oak_planks": (246, 242, 236), "huge_fungus/crimson_planks": (226, 170, 200),
    "huge_fungus/warped_planks": (168, 222, 210),
}


def pastel_blocks(pack):
    for colour, c in PASTEL_WOOL.items():
        pack.override(f"textures/blocks/wool_colored_{colour}", T.wool("pastel_" + colour, c))
    for name, c in PASTEL_PLANKS.items():
        pack.override(f"textures/blocks/{name}", T.planks("pastel_" + name, c))
    pack.override("textures/blocks/brick", T.bricks("pastel_brick", (236, 170, 190), (250, 232, 236)))
    lilac = (206, 200, 236)
    pack.override("textures/blocks/stonebrick", T.stone_bricks("pastel_stonebrick", lilac))
    for style in ("mossy", "cracked", "carved"):
        pack.override(f"textures/blocks/stonebrick_{style}", T.stone_bricks("pastel_stonebrick_" + style, lilac, style))
    pack.override("textures/blocks/stone", T.stone("pastel_stone", lilac))
    pack.override("textures/blocks/cobblestone", T.cobble("pastel_cobblestone", (200, 196, 226)))
    pack.override("textures/blocks/cobblestone_mossy",
                  T.cobble("pastel_cobblestone_mossy", (200, 196, 226), moss=(170, 220, 184)))


def sky_islands(pack):
    cloud = pack.block_texture("cloud_block", T.cloud("cloud_block"))
    add_block(pack, "cloud_block", {"*": cloud}, sound="cloth", hardness=0.3, extra={
        "minecraft:friction": 0.8, "minecraft:light_dampening": 2,
        "minecraft:map_color": "#f4f8ff"})
    add_item(pack, "cloud_seed", T.icon_cloud_seed(), 16)
    pack.bp_json("recipes/cloud_block.json", shaped("cloud_block", ["WWW", "WSW", "WWW"], {
        "W": "minecraft:white_wool", "S": f"{NS}:cloud_seed"}, f"{NS}:cloud_block", 8))
    loot = "loot_tables/chests/sky_island_hut.json"
    pack.bp_json(loot, loot_table([
        (f"{NS}:cloud_seed", 6, 1, 2), ("minecraft:feather", 6, 1, 4), ("minecraft:apple", 6, 1, 2),
        ("minecraft:oak_sapling", 5, 1, 2), ("minecraft:bucket", 3, 1, 1), ("minecraft:diamond", 1, 1, 1),
        (f"{NS}:cloud_block", 6, 2, 6)], rolls=(1, 3),
        always=[(f"{NS}:cloud_seed", 1, 3), ("minecraft:feather", 2, 6), ("minecraft:apple", 1, 3)]))
    overworld = [{"test": "has_biome_tag", "operator": "==", "value": "overworld"}]
    floating = {"block_intersection": {"block_allowlist": ["minecraft:air"]}}
    for ident, structure, chance, heights in (
            ("sky_island_small", S.sky_island_small(), 28, [150, 190]),
            ("sky_island_large", S.sky_island_large(loot), 56, [160, 200])):
        dist = {"iterations": 1, "scatter_chance": {"numerator": 1, "denominator": chance},
                "x": {"distribution": "uniform", "extent": [0, 15]},
                "y": {"distribution": "uniform", "extent": heights},
                "z": {"distribution": "uniform", "extent": [0, 15]}}
        add_structure(pack, ident, structure, overworld, dist, floating)


def cozy_furniture(pack):
    wood = pack.block_texture("furniture_oak", T.oak_wood("furniture_oak"))
    lamp = pack.block_texture("paper_lamp", T.paper("paper_lamp"))
    cushion = pack.block_texture("sofa_cushion", T.sofa_wool("sofa_cushion"))
    books = pack.block_texture("shelf_books", T.shelf("shelf_books"))
    low = {"origin": [-8, 0, -8], "size": [16, 16, 16]}
    legs = [cube((x, 0, z), (2, 7, 2)) for x in (-6, 4) for z in (-6, 4)]
    add_block(pack, "oak_chair", {"*": wood}, legs + [cube((-6, 7, -6), (12, 2, 12)), cube((-6, 9, 4), (12, 7, 2))],
              sound="wood", rotates=True, hardness=1.0,
              collision={"origin": [-6, 0, -6], "size": [12, 9, 12]}, selection=low)
    add_block(pack, "oak_table", {"*": wood},
              [cube((x, 0, z), (2, 13, 2)) for x in (-7, 5) for z in (-7, 5)] + [cube((-8, 13, -8), (16, 3, 16))],
              sound="wood", hardness=1.0)
    add_block(pack, "paper_lamp", {"*": wood, "shade": lamp},
              [cube((-3, 0, -3), (6, 1, 6)), cube((-1, 1, -1), (2, 7, 2)), cube((-4, 8, -4), (8, 7, 8), "shade")],
              sound="wood", hardness=0.5, extra={"minecraft:light_emission": 14},
              collision={"origin": [-4, 0, -4], "size": [8, 15, 8]},
              selection={"origin": [-4, 0, -4], "size": [8, 15, 8]})
    add_block(pack, "book_shelf", {"*": wood, "books": books}, [
        cube((-8, 0, 4), (16, 16, 4)), cube((-8, 0, -2), (2, 16, 6)), cube((6, 0, -2), (2, 16, 6)),
        cube((-6, 0, -2), (12, 1, 6)), cube((-6, 7, -2), (12, 1, 6)), cube((-6, 15, -2), (12, 1, 6)),
        cube((-6, 1, 0), (12, 6, 4), "books"), cube((-6, 8, 0), (12, 7, 4), "books"),
    ], sound="wood", rotates=True, hardness=1.5, collision={"origin": [-8, 0, -2], "size": [16, 16, 10]},
        selection={"origin": [-8, 0, -2], "size": [16, 16, 10]})
    add_block(pack, "wool_sofa", {"*": wood, "cushion": cushion}, [
        cube((x, 0, z), (2, 2, 2)) for x in (-7, 5) for z in (-5, 3)] + [
        cube((-8, 2, -6), (16, 4, 12), "cushion"), cube((-8, 6, 3), (16, 8, 3), "cushion"),
        cube((-8, 6, -6), (2, 4, 9), "cushion"), cube((6, 6, -6), (2, 4, 9), "cushion"),
    ], sound="cloth", rotates=True, hardness=0.8,
        collision={"origin": [-8, 0, -6], "size": [16, 10, 12]}, selection=low)
    recipes = {
        "oak_chair": (["P  ", "PPP", "S S"], {"P": "minecraft:oak_planks", "S": "minecraft:stick"}, 2),
        "oak_table": (["PPP", "S S", "S S"], {"P": "minecraft:oak_planks", "S": "minecraft:stick"}, 1),
        "paper_lamp": ([" R ", "RTR", " P "], {"R": "minecraft:paper", "T": "minecraft:torch",
                                              "P": "minecraft:oak_planks"}, 2),
        "book_shelf": (["PBP", "PBP"], {"P": "minecraft:oak_planks", "B": "minecraft:book"}, 2),
        "wool_sofa": (["W  ", "WWW", "PPP"], {"W": "minecraft:red_wool", "P": "minecraft:oak_planks"}, 1),
    }
    for ident, (pattern, key, count) in recipes.items():
        pack.bp_json(f"recipes/{ident}.json", shaped(ident, pattern, key, f"{NS}:{ident}", count))


def fox_companions(pack):
    add_item(pack, "fox_treat", T.icon_fox_treat(), 64)
    pack.bp_json("recipes/fox_treat.json", shapeless("fox_treat", ["minecraft:sweet_berries", "minecraft:chicken"],
                                                     f"{NS}:fox_treat", 3))
    treat = f"{NS}:fox_treat"
    comps = mob_components(16, 0.3, 0.6, 0.7, ["fox_companion", NS, "mob"])
    comps.update({
        "minecraft:leashable": {"soft_distance": 4, "hard_distance": 6, "max_distance": 10},
        "minecraft:healable": {"items": [{"item": treat, "heal_amount": 4}, {"item": "minecraft:sweet_berries",
                                                                             "heal_amount": 2}]},
    })
    groups = {
        f"{NS}:wild": {
            # A wild fox runs from any harm.
            "minecraft:behavior.panic": {"priority": 1, "speed_multiplier": 1.4},
            "minecraft:tameable": {"probability": 0.34, "tame_items": [treat],
                                   "tame_event": {"event": f"{NS}:on_tame", "target": "self"}},
            "minecraft:behavior.tempt": {"priority": 4, "speed_multiplier": 1.0, "within_radius": 10,
                                         "items": [treat]},
        },
        f"{NS}:tame": {
            "minecraft:is_tamed": {},
            "minecraft:health": {"value": 24, "max": 24},
            # A tamed one stays in a fight and runs only from fire, lava, cold and lightning.
            "minecraft:behavior.panic": {"priority": 1, "speed_multiplier": 1.4, "damage_sources": [
                "campfire", "fire", "fire_tick", "freezing", "lava", "lightning", "magma", "soul_campfire",
                "temperature"]},
            # Sitting needs no movement change: stay_while_sitting holds it still, and a group that
            # replaced minecraft:movement would take movement away when it is removed.
            "minecraft:sittable": {},
            "minecraft:behavior.stay_while_sitting": {"priority": 2},
            "minecraft:behavior.owner_hurt_by_target": {"priority": 1},
            "minecraft:behavior.owner_hurt_target": {"priority": 2},
            "minecraft:behavior.melee_attack": {"priority": 3, "speed_multiplier": 1.2},
            "minecraft:attack": {"damage": 3},
            "minecraft:behavior.follow_owner": {"priority": 5, "speed_multiplier": 1.2, "start_distance": 8,
                                                "stop_distance": 2},
            "minecraft:shareables": {"all_items": True, "all_items_max_amount": 1},
            # What it picks up goes into its mouth: the equipment slot equip_item lets it use.
            "minecraft:equip_item": {},
            "minecraft:behavior.pickup_items": {"priority": 6, "max_dist": 8, "goal_radius": 1.5,
                                                "speed_multiplier": 1.1, "can_pickup_any_item": True,
                                                "can_pickup_to_hand_or_equipment": True},
        },
    }
    events = {
        "minecraft:entity_spawned": {"add": {"component_groups": [f"{NS}:wild"]}},
        f"{NS}:on_tame": {"remove": {"component_groups": [f"{NS}:wild"]},
                          "add": {"component_groups": [f"{NS}:tame"]}},
    }
    behaviour = {"format_version": ENTITY_FORMAT, "minecraft:entity": {
        "description": {"identifier": f"{NS}:fox_companion", "is_spawnable": True, "is_summonable": True},
        "component_groups": groups, "components": comps, "events": events}}
    pack.bp_json("spawn_rules/fox_companion.json", {"format_version": "1.8.0", "minecraft:spawn_rules": {
        "description": {"identifier": f"{NS}:fox_companion", "population_control": "animal"},
        "conditions": [{
            "minecraft:spawns_on_surface": {},
            "minecraft:brightness_filter": {"min": 7, "max": 15, "adjust_for_weather": False},
            "minecraft:weight": {"default": 8},
            "minecraft:herd": {"min_size": 1, "max_size": 2},
            "minecraft:biome_filter": {"any_of": [{"test": "has_biome_tag", "operator": "==", "value": "forest"},
                                                  {"test": "has_biome_tag", "operator": "==", "value": "taiga"}]},
        }]}})
    fur, light, dark = (240, 138, 60), (250, 244, 236), (52, 36, 30)
    face = lambda x, y, w, h: dark if y == 2 and x in (1, 6) else (light if y >= 4 else fur)  # noqa: E731
    tail = lambda x, y, w, h: light if y >= h - 3 else fur  # noqa: E731
    belly = lambda x, y, w, h: light if y >= h - 2 else fur  # noqa: E731
    legs = lambda x, y, w, h: dark if y >= h - 2 else fur  # noqa: E731
    cubes = [((0, 0), (8, 6, 6), {"*": fur, "north": face}),
             ((28, 0), (4, 3, 3), {"*": light, "north": lambda x, y, w, h: dark if y == 0 and x in (1, 2) else light}),
             ((0, 12), (2, 2, 1), {"*": dark}), ((6, 12), (2, 2, 1), {"*": dark}),
             ((0, 16), (6, 6, 10), {"*": belly, "up": fur, "down": light}),
             ((0, 32), (2, 4, 2), {"*": legs}), ((8, 32), (2, 4, 2), {"*": legs}),
             ((16, 32), (2, 4, 2), {"*": legs}), ((24, 32), (2, 4, 2), {"*": legs}),
             ((32, 16), (4, 4, 9), {"*": tail, "south": light})]
    skin = paint_skin(64, 64, cubes, "fox_companion")
    bones = [
        {"name": "body", "pivot": [0, 7, 0], "cubes": [{"origin": [-3, 4, -5], "size": [6, 6, 10], "uv": [0, 16]}]},
        {"name": "head", "parent": "body", "pivot": [0, 9, -5], "cubes": [
            {"origin": [-4, 6, -11], "size": [8, 6, 6], "uv": [0, 0]},
            {"origin": [-2, 6, -14], "size": [4, 3, 3], "uv": [28, 0]},
            {"origin": [-4, 12, -9], "size": [2, 2, 1], "uv": [0, 12]},
            {"origin": [2, 12, -9], "size": [2, 2, 1], "uv": [6, 12]}]},
        {"name": "tail", "parent": "body", "pivot": [0, 9, 5], "rotation": [-30, 0, 0],
         "cubes": [{"origin": [-2, 6, 5], "size": [4, 4, 9], "uv": [32, 16]}]},
        {"name": "leg_front_right", "parent": "body", "pivot": [-2, 4, -3],
         "cubes": [{"origin": [-3, 0, -4], "size": [2, 4, 2], "uv": [0, 32]}]},
        {"name": "leg_front_left", "parent": "body", "pivot": [2, 4, -3],
         "cubes": [{"origin": [1, 0, -4], "size": [2, 4, 2], "uv": [8, 32]}]},
        {"name": "leg_back_right", "parent": "body", "pivot": [-2, 4, 3],
         "cubes": [{"origin": [-3, 0, 2], "size": [2, 4, 2], "uv": [16, 32]}]},
        {"name": "leg_back_left", "parent": "body", "pivot": [2, 4, 3],
         "cubes": [{"origin": [1, 0, 2], "size": [2, 4, 2], "uv": [24, 32]}]},
    ]
    sit = {"loop": True, "bones": {
        "body": {"position": [0, -3, 0], "rotation": [-20, 0, 0]},
        "leg_back_right": {"rotation": [-70, 0, 0], "position": [0, 1, 0]},
        "leg_back_left": {"rotation": [-70, 0, 0], "position": [0, 1, 0]},
        "leg_front_right": {"rotation": [20, 0, 0]}, "leg_front_left": {"rotation": [20, 0, 0]},
        "head": {"rotation": [20, 0, 0]}}}
    wag = {"loop": True, "bones": {"tail": {"rotation": [0, "math.sin(query.anim_time * 300) * 14", 0]}}}
    animations = {
        "walk": (f"animation.{NS}.fox_companion.walk",
                 walk_legs(["leg_front_right", "leg_front_left", "leg_back_right", "leg_back_left"])),
        "look_at_target": (f"animation.{NS}.fox_companion.look_at_target", LOOK_AT),
        "sit": (f"animation.{NS}.fox_companion.sit", sit),
        "wag": (f"animation.{NS}.fox_companion.wag", wag),
    }
    add_entity(pack, "fox_companion", behaviour, bones, skin, animations,
               [{"walk": "!query.is_sitting"}, "look_at_target", {"sit": "query.is_sitting"},
                {"wag": "query.is_tamed"}],
               {"base_color": "#f08a3c", "overlay_color": "#faf4ec"})


AUTUMN_LEAVES = {  # which tint map a leaf uses decides its final hue; the texture gives the pattern
    "oak": (226, 226, 226), "big_oak": (206, 206, 206), "birch": (236, 236, 236), "jungle": (220, 220, 220),
    "acacia": (232, 232, 232), "spruce": (214, 214, 214),
}
AUTUMN_CARRIED = {"oak": (214, 72, 44), "big_oak": (168, 48, 40), "birch": (240, 186, 54),
                  "jungle": (236, 124, 40), "acacia": (246, 150, 56), "spruce": (150, 110, 52)}
AUTUMN_BARK = {"oak": ((118, 76, 48), (196, 150, 96)), "big_oak": ((84, 54, 38), (150, 106, 70)),
               "birch": ((236, 228, 214), (224, 200, 150)), "jungle": ((128, 92, 46), (196, 150, 90)),
               "acacia": ((120, 104, 92), (210, 110, 60)), "spruce": ((92, 62, 42), (160, 118, 76))}


def autumn_forest(pack):
    for kind, g in AUTUMN_LEAVES.items():
        base = f"textures/blocks/leaves_{kind}"
        pack.override(base, T.leaves("autumn_" + kind, g))
        pack.override(base + "_opaque", T.leaves("autumn_" + kind, g, holes=False))
        pack.override(base + "_carried", T.leaves("autumn_" + kind, AUTUMN_CARRIED[kind], carried=True))
    for kind, (bark, wood) in AUTUMN_BARK.items():
        pack.override(f"textures/blocks/log_{kind}", T.log_side("autumn_" + kind, bark))
        pack.override(f"textures/blocks/log_{kind}_top", T.log_top("autumn_" + kind, bark, wood))
    harvest, fleck = (200, 164, 72), (218, 110, 52)
    dirt = (134, 92, 60)
    pack.override("textures/blocks/grass_top", T.grass_top("autumn_top", (214, 214, 214), (186, 186, 186)))
    pack.override("textures/blocks/grass_carried", T.grass_top("autumn_carried", harvest, fleck))
    side = T.grass_side("autumn_side", dirt, harvest)
    pack.override("textures/blocks/grass_side", side)
    pack.override("textures/blocks/grass_side_carried", side)
    # Leaves and grass are tinted by the biome's colour map: these maps make the tint autumnal.
    pack.rp["textures/colormap/foliage.png"] = png(T.colormap((214, 64, 40), (246, 168, 48), (226, 110, 44)))
    pack.rp["textures/colormap/birch.png"] = png(T.colormap((250, 196, 60), (246, 214, 96), (240, 176, 56)))
    pack.rp["textures/colormap/evergreen.png"] = png(T.colormap((150, 112, 60), (126, 112, 64), (140, 96, 52)))
    pack.rp["textures/colormap/grass.png"] = png(T.colormap((214, 172, 84), (196, 170, 96), (186, 160, 80)))
    # The grass block's side is drawn in full colour, so it no longer takes the green side overlay.
    pack.terrain["grass_side"] = {"textures": ["textures/blocks/grass_side"] * 17 + ["textures/blocks/grass_side_snowed"]}
    pack.terrain["grass_carried"] = {"textures": "textures/blocks/grass_side_carried"}


def ancient_ruins(pack):
    glyph = pack.block_texture("glyph_stone", T.glyph_stone("glyph_stone"))
    top = pack.block_texture("glyph_stone_top", T.stone("glyph_top", (222, 204, 150), cracks=1, amount=0.04))
    add_block(pack, "glyph_stone", {"*": glyph, "up": top, "down": top}, hardness=0.8,
              extra={"minecraft:map_color": "#d8c48c"})
    add_item(pack, "relic_coin", T.icon_relic_coin(), 64)
    # Four sandstone around a relic coin (2x2 sandstone alone is the game's cut sandstone).
    pack.bp_json("recipes/glyph_stone.json", shaped("glyph_stone", [" S ", "SCS", " S "], {
        "S": "minecraft:sandstone", "C": f"{NS}:relic_coin"}, f"{NS}:glyph_stone", 4))
    pack.bp_json("recipes/relic_coin_gold.json", shapeless("relic_coin_gold", [f"{NS}:relic_coin"] * 4,
                                                           "minecraft:gold_ingot", 1))
    loot = "loot_tables/chests/ruined_temple.json"
    pack.bp_json(loot, loot_table([
        (f"{NS}:relic_coin", 8, 1, 4), ("minecraft:gold_ingot", 5, 1, 3), ("minecraft:emerald", 4, 1, 2),
        ("minecraft:bone", 6, 2, 5), ("minecraft:golden_apple", 1, 1, 1), ("minecraft:diamond", 1, 1, 2),
        (f"{NS}:glyph_stone", 4, 2, 6)], rolls=(2, 4),
        always=[(f"{NS}:relic_coin", 2, 7), ("minecraft:gold_ingot", 1, 4), ("minecraft:emerald", 1, 3)]))
    hot = [{"any_of": [{"test": "has_biome_tag", "operator": "==", "value": "desert"},
                       {"test": "has_biome_tag", "operator": "==", "value": "jungle"}]}]
    add_structure(pack, "ruined_temple", S.ruined_temple(loot, f"{NS}:glyph_stone"), hot,
                  surface_distribution(70), grounded(), ground_level=1)
    add_structure(pack, "broken_column", S.broken_column(f"{NS}:glyph_stone"), hot,
                  surface_distribution(24), grounded(), ground_level=1)


STONE_HOST = (128, 128, 136)
DEEPSLATE_HOST = (80, 80, 90)
GEMS = {"coal": ((44, 44, 50), "chunk"), "iron": ((240, 190, 150), "round"), "copper": ((236, 124, 72), "dust"),
        "gold": ((255, 214, 72), "round"), "redstone": ((255, 56, 56), "dust"), "lapis": ((60, 96, 255), "chunk"),
        "diamond": ((82, 238, 228), "diamond"), "emerald": ((60, 236, 110), "diamond")}


def glow_ores(pack):
    stone = T.stone("glow_host", STONE_HOST)
    deep = T.stone("glow_deepslate", DEEPSLATE_HOST, cracks=5)
    for gem, (colour, shape) in GEMS.items():
        px, mask = T.ore(f"{gem}_ore", stone, colour, shape=shape)
        pack.override(f"textures/blocks/{gem}_ore", px, T.mer(mask))
        px, mask = T.ore(f"deepslate_{gem}_ore", deep, shade(colour, 1.05), seed_name=f"{gem}_ore", shape=shape)
        pack.override(f"textures/blocks/deepslate/deepslate_{gem}_ore", px, T.mer(mask))
    netherrack = T.stone("glow_netherrack", (120, 52, 52), cracks=6, amount=0.12)
    for name, colour, shape in (("nether_gold_ore", (255, 214, 72), "dust"), ("quartz_ore", (250, 246, 236), "chunk")):
        px, mask = T.ore(name, netherrack, colour, shape=shape)
        pack.override(f"textures/blocks/{name}", px, T.mer(mask))


BUILDERS = {
    "Castle Keep": castle_keep, "Pastel Blocks": pastel_blocks, "Sky Islands": sky_islands,
    "Cozy Furniture": cozy_furniture, "Fox Companions": fox_companions, "Autumn Forest": autumn_forest,
    "Ancient Ruins": ancient_ruins, "Glow Ores": glow_ores,
}


def build(mod):
    """(resource pack files, behaviour pack files) of one mod."""
    pack = Pack(pbr="pbr" in mod.get("capabilities", ()))
    BUILDERS[mod["name"]](pack)
    return pack.finish(mod["name"])
