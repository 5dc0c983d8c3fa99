#!/usr/bin/env python3
"""Checks the contrast of everything the scene draws, from the scene's own colours: every text
against what lies behind it at least 4.5:1; every button, text field, toggle track (off and on), toggle knob
and scrollbar against what lies behind it at least 3:1; the "Installed" and "Update" marks differ
in colour and icon, not only in their word.

What lies behind an object: the nearest image above it in the tree, or an earlier sibling that
fills its parent (a screen's background, a card), translucent colours laid over what is under them.
The background picture counts with its lightest and its darkest pixel.

Run: python3 tools/check_contrast.py [ASSETS]. Exits 1 and lists each shortfall with its path.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sprites  # noqa: E402

TEXT_MIN = 4.5
CONTROL_MIN = 3.0
# Sprites drawn as a tinted shape (their pixels are white): the image's colour is what shows.
SHAPES = {"panel", "button", "round", "dot", "toggle_bg", "bar_bg", "bar_fill", "toggle_knob"}


def rgba(c):
    if isinstance(c, str):
        h = c.lstrip("#")
        v = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]
        return v + [int(h[6:8], 16) / 255 if len(h) == 8 else 1.0]
    return list(c) + [1.0] * (4 - len(c))


def over(top, under):
    a = top[3]
    return [top[i] * a + under[i] * (1 - a) for i in range(3)]


def luminance(c):
    def ch(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (ch(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def background_extremes():
    w, h, px = gen_sprites.background()
    colours = {tuple(px[i:i + 3]) for i in range(0, len(px), 4)}
    lum = sorted(colours, key=lambda c: luminance([v / 255 for v in c]))
    return [[v / 255 for v in lum[0]], [v / 255 for v in lum[-1]]]


class Checker:
    def __init__(self):
        self.bg = background_extremes()
        self.problems = []
        self.checked = 0

    def need(self, what, path, colour, behind, minimum):
        for b in behind:
            r = ratio(colour, b)
            self.checked += 1
            if r + 1e-9 < minimum:
                self.problems.append("%s: %s %.2f:1 against #%s (needs %.1f:1)" % (
                    path, what, r, "".join("%02X" % round(v * 255) for v in b), minimum))
                return

    def drawn(self, image, behind):
        """What an image shows over `behind` (a list of colours), or None when it is no backdrop."""
        colour = rgba(image.get("color", [1, 1, 1, 1]))
        sprite = image.get("sprite")
        if isinstance(sprite, dict):
            sprite = sprite.get("file")
        name = os.path.splitext(os.path.basename(sprite))[0] if sprite else None
        if colour[3] <= 0:
            return None
        if name == "bg":
            return self.bg
        if name is not None and name not in SHAPES:
            return None  # an icon or a picture: nothing is drawn on it
        return [over(colour, b) for b in behind]

    def walk(self, o, behind, path):
        path = path + "/" + o.get("name", "?")
        comps = {c["type"]: c for c in o.get("components", [])}
        image = comps.get("Image")
        own = self.drawn(image, behind) if image else None
        if image and ("Button" in comps or "Toggle" in comps or "TextField" in comps) and own is not None:
            self.need("boundary", path, own[0], behind, CONTROL_MIN)
        if "Text" in comps:
            t = comps["Text"]
            self.need("text", path, rgba(t.get("color", [0, 0, 0, 1])), own or behind, TEXT_MIN)
        if "Toggle" in comps and own is not None:
            self.toggle(o, own, behind, path)
        if "ScrollRect" in comps and comps["ScrollRect"].get("vertical", True):
            if "scrollbarColor" not in comps["ScrollRect"]:
                self.problems.append("%s: scroll view without a scrollbarColor" % path)
            else:
                # The thumb is drawn over the view's content, usually the card behind the text.
                thumb = rgba(comps["ScrollRect"]["scrollbarColor"])
                card = self.card_of(o, behind)
                self.need("scrollbar", path, over(thumb, card[0]), card, CONTROL_MIN)
        inside = own or behind
        for child in o.get("children", []):
            self.walk(child, inside, path)
            # A sibling filling its parent (a background, a card) lies behind those after it.
            cc = {c["type"]: c for c in child.get("components", [])}
            rect = cc.get("RectTransform", {})
            if "Image" in cc and rect.get("anchorMin") == [0, 0] and rect.get("anchorMax") == [1, 1]:
                d = self.drawn(cc["Image"], inside)
                if d is not None:
                    inside = d

    def card_of(self, o, behind):
        """What a scroll view's thumb lies on: its first child's image (its card), else behind."""
        for child in o.get("children", []):
            cc = {c["type"]: c for c in child.get("components", [])}
            if "Image" in cc:
                d = self.drawn(cc["Image"], behind)
                if d is not None and rgba(cc["Image"].get("color", [1, 1, 1, 1]))[3] > 0:
                    return d
        return behind

    def toggle(self, o, track, behind, path):
        for child in o.get("children", []):
            cc = {c["type"]: c for c in child.get("components", [])}
            if child.get("name") == "Knob" and "Image" in cc:
                self.need("knob (off)", path, rgba(cc["Image"]["color"]), track, CONTROL_MIN)
            if child.get("name") == "On" and "Image" in cc:
                on = self.drawn(cc["Image"], behind)
                self.need("track (on)", path + "/On", on[0], behind, CONTROL_MIN)
                for k in child.get("children", []):
                    kc = {c["type"]: c for c in k.get("components", [])}
                    if "Image" in kc:
                        self.need("knob (on)", path + "/On", rgba(kc["Image"]["color"]), on, CONTROL_MIN)

    def marks(self, o, path=""):
        """Every in-game mark: its Installed and Update pills differ in colour and icon."""
        path = path + "/" + o.get("name", "?")
        names = {c.get("name"): c for c in o.get("children", [])}
        if o.get("name") == "Mark":
            pills = [names.get("Installed"), names.get("Update")]
            if None in pills:
                self.problems.append("%s: needs an Installed and an Update pill" % path)
            else:
                def look(p):
                    img = next(c for c in p["components"] if c["type"] == "Image")
                    icon = next((c for c in p.get("children", []) if c.get("name") == "Icon"), None)
                    sprite = icon and next(c for c in icon["components"] if c["type"] == "Image").get("sprite")
                    return img["color"], sprite
                (ci, si), (cu, su) = look(pills[0]), look(pills[1])
                if ci == cu or si == su or not si or not su:
                    self.problems.append("%s: Installed and Update look alike but for the word" % path)
        for child in o.get("children", []):
            self.marks(child, path)


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    scene = os.path.join(assets, "scene")
    checker = Checker()
    main_scene = json.load(open(os.path.join(scene, "main.json"), encoding="utf-8"))
    backdrop = [1, 1, 1]
    for root in main_scene["objects"]:
        for child in root.get("children", []):
            if child.get("name") == "Backdrop":
                backdrop = over(rgba(next(c for c in child["components"] if c["type"] == "Image")["color"]),
                                [1, 1, 1])
    files = [os.path.join(scene, "screens", f) for f in sorted(os.listdir(os.path.join(scene, "screens")))]
    files += [os.path.join(scene, f) for f in ("ads.json", "ads_overlay.json")]
    for f in files:
        for o in json.load(open(f, encoding="utf-8"))["objects"]:
            checker.walk(o, [backdrop], os.path.basename(f))
            checker.marks(o, os.path.basename(f))
    for p in checker.problems:
        print(p)
    if checker.problems:
        print("%d contrast shortfalls; colours are set in tools/gen_scene.py" % len(checker.problems))
        return 1
    print("contrast: %d pairs at or above 4.5:1 (text) and 3:1 (controls)" % checker.checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
