#!/usr/bin/env python3
"""Screenshots of every screen, as a user reaches them, in each language, text size and scale
asked for, with the headless runner's `shot`; then one contact sheet per screen (the languages
side by side) to look at. Not a test: it writes pictures for a person to read.

usage: tools/screen_tour.py EXE OUT_DIR [--langs en,de] [--sizes 0,1,2] [--scales 0.3796,0.5417]
  EXE      the built program (build/ci/vantor-addons)
  --sizes  text size steps (0 standard, 1 larger, 2 largest)
  --scales window scales: 0.3796 a 1366x768 screen, 0.5417 1920x1080, 1.0833 3840x2160,
           0.9 a 1080x1920 portrait one
Each run's pictures go to OUT_DIR/SCALE_SIZE_LANG/NN_screen.png; the sheets to
OUT_DIR/sheet_SCALE_SIZE_NN_screen.png. Failed taps and expectations are printed.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# The route through the app; every `shot` names its screen.
TOUR = """ad admob interstitial load fail nofill
ad pelora load fail nofill
frames 2
shot {o}/01_consent.png
tap ConsentScreen.settingsButton
wait 0.6
shot {o}/02_consent_settings.png
key back
wait 0.6
tap ConsentScreen.acceptButton
wait 8
shot {o}/03_menu.png
tap MainMenu.modsButton
wait 1
shot {o}/04_modlist.png
tap ModList.item[4]
wait 1
shot {o}/05_description.png
tap ModDescription[4].versionsButton
wait 1
shot {o}/06_versions.png
tap VersionsPopup.closeButton
wait 0.6
tap ModDescription[4].installButton
wait 1
shot {o}/07_watchad.png
tap WatchAdPopup.yesButton
wait 1.5
shot {o}/08_ad.png
wait 5
tap Ad.closeButton
wait 1
shot {o}/09_install.png
wait 5
tap InstallScreen.installModButton
wait 2
shot {o}/10_result.png
key back
wait 1
key back
wait 1
key back
wait 1
key back
wait 1
tap MainMenu.instructionsButton
wait 1
shot {o}/11_help.png
tap HelpScreen.closeButton
wait 1
tap MainMenu.privacyButton
wait 1
shot {o}/12_privacy.png
tap PrivacyScreen.closeButton
wait 1
tap MainMenu.settingsButton
wait 1
shot {o}/13_language.png
tap LanguagePopup.closeButton
wait 1
tap MainMenu.gearButton
wait 1
shot {o}/14_settings.png
tap AboutButton
wait 1
shot {o}/15_about.png
key back
wait 1
key back
wait 1
open {addon}
wait 1
shot {o}/16_preview.png
tap AddonPreviewScreen.installButton
wait 1
shot {o}/17_preview_result.png
tap InstallResultScreen.worldsButton
wait 1
shot {o}/18_worlds.png
key back
wait 1
key back
wait 1
key back
wait 1
tap InYourGameButton
wait 1.5
shot {o}/19_in_your_game.png
tap WorldsTab
wait 1
shot {o}/20_in_your_game_worlds.png
key back
wait 1
tap MainMenu.gearButton
wait 1
tap GameFolderButton
wait 1
shot {o}/21_game_folder.png
"""


def run(exe, out, lang, size, scale):
    shots = os.path.join(out, "%s_%d_%s" % (scale, size, lang))
    os.makedirs(shots, exist_ok=True)
    home = tempfile.mkdtemp()
    try:
        data, game = os.path.join(home, "data"), os.path.join(home, "game")
        world = os.path.join(game, "minecraftWorlds", "w1")
        os.makedirs(data)
        os.makedirs(os.path.join(world, "db"))
        with open(os.path.join(world, "levelname.txt"), "w") as f:
            f.write("My World")
        with open(os.path.join(world, "level.dat"), "wb") as f:
            f.write(b"\0" * 8)
        with open(os.path.join(data, "prefs.json"), "w") as f:
            json.dump({"locale": lang, "textSize": size}, f)
        script = os.path.join(home, "tour.scn")
        with open(script, "w") as f:
            f.write(TOUR.format(o=shots, addon=os.path.join(ASSETS, "addons", "5_Fox_Companions.mcaddon")))
        env = dict(os.environ, HOME=home)
        for var, sub in (("XDG_DATA_HOME", "share"), ("XDG_CONFIG_HOME", "config"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state")):
            env[var] = os.path.join(home, sub)
        r = subprocess.run([exe, "--headless", "--script", script, "--data-dir", data, "--assets", ASSETS,
                            "--game-data", game, "--scale", scale, "--downloads", home],
                           env=env, capture_output=True, text=True)
        for line in r.stdout.splitlines():
            if '"ok":false' in line:
                print("%s: %s" % (shots, line))
    finally:
        shutil.rmtree(home)
    return shots


def read_png(path):
    """8-bit RGB or RGBA, not interlaced (what the runner writes): width, height, rows of RGB."""
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
    bpp = 4 if kind == 6 else 3
    raw, stride, rows, prev, at = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp), 0
    for _ in range(height):
        kind_of_filter, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + a) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + b) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[x] for i in range(width) for x in range(i * bpp, i * bpp + 3)))
        prev = line
    return width, height, rows


def sheet(out_path, pictures, shrink):
    """The pictures side by side, each shrunk by `shrink`, on a grey ground."""
    shrunk = []
    for path in pictures:
        w, h, rows = read_png(path)
        shrunk.append((w // shrink, [rows[y * shrink][0:w // shrink * shrink * 3]
                                     for y in range(h // shrink)]))
    cell = max(w for w, _ in shrunk) + 6
    height = max(len(rows) for _, rows in shrunk) + 6
    canvas = [bytearray(b"\x40\x40\x40" * cell * len(shrunk)) for _ in range(height)]
    for k, (w, rows) in enumerate(shrunk):
        for y, row in enumerate(rows):
            px = bytes(b for x in range(w) for b in row[x * shrink * 3:x * shrink * 3 + 3])
            canvas[3 + y][(k * cell + 3) * 3:(k * cell + 3 + w) * 3] = px
    raw = b"".join(b"\0" + bytes(r) for r in canvas)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    with open(out_path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", cell * len(shrunk), height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(argv):
    ap = argparse.ArgumentParser(description="Screenshots of every screen to look at.")
    ap.add_argument("exe")
    ap.add_argument("out")
    ap.add_argument("--langs", default="en,es,pt-BR,ru,de,fr")
    ap.add_argument("--sizes", default="0")
    ap.add_argument("--scales", default="0.3796")
    args = ap.parse_args(argv[1:])
    langs = args.langs.split(",")
    for scale in args.scales.split(","):
        for size in (int(s) for s in args.sizes.split(",")):
            folders = [run(args.exe, args.out, lang, size, scale) for lang in langs]
            for name in sorted(os.listdir(folders[0])):
                pictures = [os.path.join(f, name) for f in folders if os.path.exists(os.path.join(f, name))]
                # Shrunk so that a sheet of six stays a few thousand pixels wide at 4K scales.
                sheet(os.path.join(args.out, "sheet_%s_%d_%s" % (scale, size, name)), pictures,
                      max(1, int(float(scale) / 0.4)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
