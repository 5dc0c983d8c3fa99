#!/usr/bin/env python3
"""Makes an assets folder with a catalogue of N entries for the benchmarks: every shipped file is
linked, and catalogue.json repeats the shipped entries (their add-on files, texts and pictures)
until it has N. Nothing of it is committed.

Run: python3 bench/make_catalogue.py N OUT [ASSETS]
"""
import json
import os
import sys


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    count, out = int(argv[1]), argv[2]
    assets = argv[3] if len(argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    assets = os.path.abspath(assets)
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(assets):
        link = os.path.join(out, name)
        if name != "catalogue.json" and not os.path.lexists(link):
            os.symlink(os.path.join(assets, name), link)
    with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    shipped = catalogue["data"]
    catalogue["data"] = [shipped[k % len(shipped)] for k in range(count)]
    with open(os.path.join(out, "catalogue.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv)
