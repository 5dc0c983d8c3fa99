#!/usr/bin/env python3
"""Checks that assets/scene/ is exactly what tools/gen_scene.py writes: regenerates the scene into a
temporary folder and compares every file byte for byte, both ways (a file only one side has counts).

Run: python3 tools/check_scene.py [ASSETS]. Exits 1 and names the files that differ.
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep tools/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_scene  # noqa: E402


def files_under(root):
    out = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = f.read()
    return out


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(assets, "catalogue.json"), tmp)
        gen_scene.main(["gen_scene.py", tmp])
        want = files_under(os.path.join(tmp, "scene"))
    have = files_under(os.path.join(assets, "scene"))
    problems = []
    for path in sorted(set(want) | set(have)):
        if path not in have:
            problems.append("scene/%s: missing (the generator writes it)" % path)
        elif path not in want:
            problems.append("scene/%s: not written by the generator" % path)
        elif have[path] != want[path]:
            problems.append("scene/%s: differs from the generator's output" % path)
    for p in problems:
        print(p)
    if problems:
        print("Make scene changes in tools/gen_scene.py, then run: python3 tools/gen_scene.py")
        return 1
    print("scene: %d files match the generator" % len(want))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
