#!/usr/bin/env python3
"""Kill test: SIGKILLs the headless app at random moments while it writes, then checks the next start.

Each round starts `vantor-addons --headless` on one persistent data folder with a script that goes
through automatic and manual installs again and again (the add-on is copied into the cache, its
packs unpacked into a stand-in game folder, the file saved to the download folder) while toggling the
sound (a preference write at the end of the frame). The add-on is made large so that copies take a
while. After a random delay the app is killed with SIGKILL; then the app starts again on the same
folders and runs a frame. Checked after that start:

  corrupt        a file under its final name whose bytes differ from the add-on (cache, downloads),
                 a pack folder in the game that is not exactly a pack of the add-on, a preference
                 file that does not parse, or one the start set aside
  failed         a restart that did not exit 0
  temp left      hidden temporary files (".NAME.part-XXXXXX") or unpack folders (".vantor-tmp-",
                 ".vantor-old-") still there after the restart

Prints kills / corrupt / failed restarts / temporary files left and exits 1 if any is not 0.

  tools/kill_test.py --exe build/ci/vantor-addons [--rounds 1000] [--size-mb 32] [--seed 1]
"""
import argparse
import hashlib
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

TEMP = re.compile(r"^\..+\.part-[A-Za-z0-9]{6}$")
MOD = 0  # catalogue entry whose add-on is made large

# To the install screen, then one way of installing, then a restart.
TO_INSTALL = """\
tap MainMenu.soundButton
tap MainMenu.modsButton
tap ModList.item[{k}]
tap ModDescription[{k}].installButton
tap WatchAdPopup.yesButton
wait 6
tap Ad.closeButton
wait 5.5
tap MainMenu.soundButton
"""
JOURNEY = (TO_INSTALL + "tap InstallScreen.installModButton\nwait 3\nrestart\nwait 8\n" +
           TO_INSTALL + "tap InstallScreen.installModManuallyButton\nwait 3\nrestart\nwait 8\n")
HIDDEN_DIR = re.compile(r"^\.vantor-(tmp|old)-")


def make_assets(source, work, size_mb):
    """A copy of the packaged files whose first add-on carries `size_mb` of stored padding."""
    assets = os.path.join(work, "assets")
    shutil.copytree(source, assets, symlinks=True)
    with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
        name = json.load(f)["data"][MOD]["fileName"]
    path = os.path.join(assets, "addons", name)
    rng = random.Random(7)
    with zipfile.ZipFile(path) as z:
        manifests = sorted(n for n in z.namelist() if n.endswith("manifest.json"))
    folder = manifests[0][: -len("manifest.json")]  # the first pack's folder ("" at the root)
    with zipfile.ZipFile(path, "a", compression=zipfile.ZIP_STORED) as z:
        chunk = bytes(rng.getrandbits(8) for _ in range(1 << 16))
        z.writestr(folder + "textures/padding.bin", chunk * (size_mb * 16))
    return assets, name, path


def archive_packs(path):
    """{uuid: {relative path: (size, crc)}} of every pack in the add-on archive."""
    packs = {}
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        for m in (i.filename for i in infos if i.filename.endswith("manifest.json")):
            folder = m[: -len("manifest.json")]
            if any(other.filename.endswith("manifest.json") and other.filename != m and
                   m.startswith(other.filename[: -len("manifest.json")]) for other in infos):
                continue
            uuid = json.loads(z.read(m).decode("utf-8-sig"))["header"]["uuid"].lower()
            packs[uuid] = {i.filename[len(folder):]: (i.file_size, i.CRC) for i in infos
                           if i.filename.startswith(folder) and not i.is_dir()}
    return packs


def check_game(game, packs):
    """Pack folders in the game that are not exactly a pack of the archive."""
    bad = []
    for kind in ("resource_packs", "behavior_packs"):
        top = os.path.join(game, kind)
        for name in sorted(os.listdir(top)) if os.path.isdir(top) else []:
            folder = os.path.join(top, name)
            if name.startswith(".") or not os.path.isdir(folder):
                continue
            try:
                with open(os.path.join(folder, "manifest.json"), "rb") as f:
                    uuid = json.loads(f.read().decode("utf-8-sig"))["header"]["uuid"].lower()
            except (OSError, ValueError, KeyError) as e:
                bad.append("%s: no readable manifest (%s)" % (folder, e))
                continue
            want = packs.get(uuid)
            if want is None:
                continue
            have = {}
            for root, _, files in os.walk(folder):
                for f in files:
                    p = os.path.join(root, f)
                    with open(p, "rb") as fh:
                        data = fh.read()
                    have[os.path.relpath(p, folder)] = (len(data), zlib.crc32(data))
            if have != want:
                bad.append("%s: not the whole pack (%d of %d files match)" % (
                    folder, sum(1 for k, v in have.items() if want.get(k) == v), len(want)))
    return bad


def digest(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def run(exe, script, folders, env, timeout=120):
    return subprocess.run(
        [exe, "--headless", "--script", "-", "--data-dir", folders["data"], "--downloads",
         folders["downloads"], "--assets", folders["assets"], "--log", folders["log"]],
        input=script.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
        timeout=timeout)


def temp_files(dirs):
    left = []
    for d in dirs:
        for root, subdirs, files in os.walk(d):
            left += [os.path.join(root, f) for f in files if TEMP.match(f)]
            hidden = [x for x in subdirs if HIDDEN_DIR.match(x)]
            left += [os.path.join(root, x) for x in hidden]
            subdirs[:] = [x for x in subdirs if not HIDDEN_DIR.match(x)]
    return left


def check_files(dirs, addon_name, addon_size, addon_sha, known):
    """Final-named copies of the big add-on that are not whole."""
    bad = []
    stem, ext = addon_name.split("_", 1)[1].rsplit(".", 1)
    for d in dirs:
        for root, _, files in os.walk(d):
            for f in files:
                if TEMP.match(f) or not (f.endswith("." + ext) and stem in f.replace(" ", "_")):
                    continue
                p = os.path.join(root, f)
                st = os.stat(p)
                key = (p, st.st_size, st.st_mtime_ns)
                if key in known:
                    continue
                if st.st_size != addon_size or digest(p) != addon_sha:
                    bad.append(p)
                else:
                    known.add(key)
    return bad


def check_prefs(data):
    problems = []
    prefs = os.path.join(data, "prefs.json")
    if os.path.exists(prefs):
        try:
            with open(prefs, encoding="utf-8") as f:
                if not isinstance(json.load(f), dict):
                    problems.append("prefs.json is not an object")
        except (ValueError, UnicodeDecodeError) as e:
            problems.append("prefs.json does not parse: %s" % e)
    for f in os.listdir(data):
        if ".damaged-" in f:
            problems.append("set aside: " + f)
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--exe", default=os.path.join(here, "..", "build", "ci", "vantor-addons"))
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--rounds", type=int, default=100)
    ap.add_argument("--size-mb", type=int, default=32)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="vantor-kill-")
    assets, addon_name, addon_path = make_assets(args.assets, work, args.size_mb)
    addon_size, addon_sha = os.path.getsize(addon_path), digest(addon_path)
    packs = archive_packs(addon_path)
    folders = {"data": os.path.join(work, "data"), "downloads": os.path.join(work, "downloads"),
               "assets": assets, "log": os.path.join(work, "app.log")}
    home = os.path.join(work, "home")
    game = os.path.join(home, ".local", "share", "mcpelauncher", "games", "com.mojang")
    for d in (folders["data"], folders["downloads"], os.path.join(game, "resource_packs"),
              os.path.join(game, "behavior_packs"), os.path.join(home, "bin")):
        os.makedirs(d, exist_ok=True)
    # A stand-in desktop: no real game, browser or file handler is reached.
    env = {"PATH": os.path.join(home, "bin") + ":/usr/bin:/bin", "HOME": home,
           "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
           "XDG_DATA_DIRS": os.path.join(home, "xdg"),
           "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_CACHE_HOME": os.path.join(home, ".cache"),
           "XDG_STATE_HOME": os.path.join(home, ".local", "state")}
    watched = [folders["data"], folders["downloads"], game,
               env["XDG_CACHE_HOME"], env["XDG_STATE_HOME"], os.path.join(home, ".config")]
    prelude = ("ad admob interstitial load fail nofill\nad pelora load fail nofill\n"
               "frames 2\ntap ConsentScreen.acceptButton\nwait 8\n")
    loop = prelude + "".join(JOURNEY.format(k=MOD) for _ in range(200))

    # How long a loop runs unkilled bounds the random kill moment.
    started = time.monotonic()
    probe = subprocess.Popen(
        [args.exe, "--headless", "--script", "-", "--data-dir", folders["data"], "--downloads",
         folders["downloads"], "--assets", assets, "--log", folders["log"]],
        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    probe.communicate((prelude + JOURNEY.format(k=MOD) * 2).encode())
    if not any(os.listdir(os.path.join(game, k)) for k in ("resource_packs", "behavior_packs")):
        print("note: the probe run put no pack into the game folder")
    span = max(0.2, (time.monotonic() - started) * 2)

    kills = corrupt = failed = left_total = mid_write = 0
    known = set()
    problems = []
    cache = os.path.join(folders["data"], "addons")
    for round_no in range(1, args.rounds + 1):
        # Half the rounds start without the cached copy, so that the copy into the cache happens,
        # and half without the packs in the game, so that they are unpacked again.
        if rng.random() < 0.5 and os.path.isdir(cache):
            for f in os.listdir(cache):
                os.unlink(os.path.join(cache, f))
        if rng.random() < 0.5:
            for kind in ("resource_packs", "behavior_packs"):
                top = os.path.join(game, kind)
                for f in os.listdir(top):
                    shutil.rmtree(os.path.join(top, f), ignore_errors=True)
        app = subprocess.Popen(
            [args.exe, "--headless", "--script", "-", "--data-dir", folders["data"],
             "--downloads", folders["downloads"], "--assets", assets, "--log", folders["log"]],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        app.stdin.write(loop.encode())
        app.stdin.close()
        time.sleep(rng.uniform(0.0, span))
        if app.poll() is None:
            app.send_signal(signal.SIGKILL)
            kills += 1
        app.wait()
        if temp_files(watched):
            mid_write += 1
        # Before the restart: what a reader would find under the final names right now.
        bad = check_files(watched, addon_name, addon_size, addon_sha, known)
        bad += check_prefs(folders["data"])
        bad += check_game(game, packs)
        result = run(args.exe, "frames 1\ndump\n", folders, env)
        if result.returncode != 0:
            failed += 1
            problems.append("round %d: restart exited %d: %s" % (
                round_no, result.returncode, result.stderr.decode(errors="replace")[-300:]))
        bad += check_prefs(folders["data"])
        bad += check_game(game, packs)
        left = temp_files(watched)
        left_total += len(left)
        if bad:
            corrupt += len(bad)
            problems += ["round %d: %s" % (round_no, b) for b in bad]
        if left:
            problems += ["round %d: left %s" % (round_no, p) for p in left]
            for p in left:
                os.unlink(p)
        # Keep the download folder from filling up with numbered copies.
        for f in os.listdir(folders["downloads"]):
            os.unlink(os.path.join(folders["downloads"], f))
        known = {k for k in known if os.path.exists(k[0])}
        if round_no % 100 == 0:
            print("... %d rounds" % round_no, flush=True)

    for p in problems[:20]:
        print(p)
    print("kills %d  corrupt %d  failed restarts %d  temp files left %d  "
          "(rounds %d, %d kills in the middle of a write, add-on %d MB)"
          % (kills, corrupt, failed, left_total, args.rounds, mid_write, addon_size >> 20))
    if args.keep:
        print("work folder:", work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if corrupt or failed or left_total else 0


if __name__ == "__main__":
    sys.exit(main())
