#!/usr/bin/env python3
"""Kill test: SIGKILLs the headless app at random moments while it writes, then checks the next start.

Each round starts `vantor-addons --headless` on one persistent data folder with a script that goes
through manual installs again and again (the add-on is copied into the cache, then saved to the
download folder, and into the game folder when a direct install is offered) while toggling the
sound (a preference write at the end of the frame). The add-on is made large so that copies take a
while. After a random delay the app is killed with SIGKILL; then the app starts again on the same
folders and runs a frame. Checked after that start:

  corrupt        a file under its final name whose bytes differ from the add-on (cache, downloads,
                 game folder), a preference file that does not parse, or one the start set aside
  failed         a restart that did not exit 0
  temp left      hidden temporary files (".NAME.part-XXXXXX") still there after the restart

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

TEMP = re.compile(r"^\..+\.part-[A-Za-z0-9]{6}$")
MOD = 0  # catalogue entry whose add-on is made large

JOURNEY = """\
tap MainMenu.soundButton
tap MainMenu.modsButton
tap ModList.item[{k}]
tap ModDescription[{k}].installButton
tap WatchAdPopup.yesButton
wait 6
tap Ad.closeButton
wait 5.5
tap MainMenu.soundButton
tap InstallScreen.installModManuallyButton
wait 3
tap InstallScreen.installModButton
wait 3
tap MainMenu.soundButton
restart
wait 8
"""


def make_assets(source, work, size_mb):
    """A copy of the packaged files whose first add-on carries `size_mb` of stored padding."""
    assets = os.path.join(work, "assets")
    shutil.copytree(source, assets, symlinks=True)
    with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
        name = json.load(f)["data"][MOD]["fileName"]
    path = os.path.join(assets, "addons", name)
    rng = random.Random(7)
    with zipfile.ZipFile(path, "a", compression=zipfile.ZIP_STORED) as z:
        chunk = bytes(rng.getrandbits(8) for _ in range(1 << 16))
        z.writestr("textures/padding.bin", chunk * (size_mb * 16))
    return assets, name, path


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
        for root, _, files in os.walk(d):
            left += [os.path.join(root, f) for f in files if TEMP.match(f)]
    return left


def check_files(dirs, addon_name, addon_size, addon_sha, known):
    """Final-named copies of the big add-on that are not whole."""
    bad = []
    stem = addon_name.split("_", 1)[1].rsplit(".", 1)[0]
    for d in dirs:
        for root, _, files in os.walk(d):
            for f in files:
                if TEMP.match(f) or not (f.endswith(".mcpack") and stem in f.replace(" ", "_")):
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
    probe.communicate((prelude + JOURNEY.format(k=MOD) * 3).encode())
    span = max(0.2, (time.monotonic() - started) * 2)

    kills = corrupt = failed = left_total = mid_write = 0
    known = set()
    problems = []
    cache = os.path.join(folders["data"], "addons")
    for round_no in range(1, args.rounds + 1):
        # Half the rounds start without the cached copy, so that the copy into the cache happens.
        if rng.random() < 0.5 and os.path.isdir(cache):
            for f in os.listdir(cache):
                os.unlink(os.path.join(cache, f))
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
        result = run(args.exe, "frames 1\ndump\n", folders, env)
        if result.returncode != 0:
            failed += 1
            problems.append("round %d: restart exited %d: %s" % (
                round_no, result.returncode, result.stderr.decode(errors="replace")[-300:]))
        bad += check_prefs(folders["data"])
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
