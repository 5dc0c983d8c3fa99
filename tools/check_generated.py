#!/usr/bin/env python3
"""Checks that the committed content is exactly what its generators write: runs gen_addons.py
(add-ons and catalogue), gen_sprites.py, gen_icon.py and gen_sound.py into a temporary folder and
compares every file they own byte for byte, both ways (a file only one side has counts).
The scene has its own check (check_scene.py).

Run: python3 tools/check_generated.py [ASSETS]. Exits 1 and names the files that differ.
"""
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))

# generator -> what it owns under the assets folder (folders, or single files)
GENERATORS = {
    "gen_addons.py": ["addons", "catalogue.json"],
    "gen_sprites.py": ["sprites"],
    "gen_icon.py": ["icon"],
    "gen_sound.py": ["sounds"],
}


def files_under(assets, owned):
    out = {}
    for part in owned:
        root = os.path.join(assets, part)
        if os.path.isfile(root):
            with open(root, "rb") as f:
                out[part] = f.read()
            continue
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    out[os.path.relpath(path, assets)] = f.read()
    return out


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(TOOLS, "..", "assets")
    problems = []
    count = 0
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")  # keep tools/ free of __pycache__
    with tempfile.TemporaryDirectory() as tmp:
        for script, owned in GENERATORS.items():
            run = subprocess.run([sys.executable, os.path.join(TOOLS, script), tmp],
                                 capture_output=True, text=True, env=env)
            if run.returncode != 0:
                problems.append("%s failed: %s" % (script, run.stderr.strip()[-2000:]))
                continue
            want = files_under(tmp, owned)
            have = files_under(assets, owned)
            count += len(want)
            for path in sorted(set(want) | set(have)):
                if path not in have:
                    problems.append("%s: missing (%s writes it)" % (path, script))
                elif path not in want:
                    problems.append("%s: not written by %s" % (path, script))
                elif have[path] != want[path]:
                    problems.append("%s: differs from the output of %s" % (path, script))
    for p in problems:
        print(p)
    if problems:
        print("Change the generators in tools/, run them, and commit their output.")
        return 1
    print("content: %d files match their generators" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
