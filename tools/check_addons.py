#!/usr/bin/env python3
"""Checks every add-on archive in a folder: a readable zip with valid JSON manifests.

Usage: python3 tools/check_addons.py assets/addons
Exits 1 and names the file when any archive is bad.
"""

import json
import os
import sys
import zipfile

REQUIRED_HEADER = ("name", "description", "uuid", "version", "min_engine_version")


def check_manifest(raw):
    m = json.loads(raw.decode("utf-8"))
    if m.get("format_version") != 2:
        raise ValueError("format_version is not 2")
    header = m.get("header", {})
    for key in REQUIRED_HEADER:
        if key not in header:
            raise ValueError(f"header lacks '{key}'")
    modules = m.get("modules")
    if not modules or any(mod.get("type") not in ("resources", "data") for mod in modules):
        raise ValueError("modules missing or of unknown type")
    return m


def check_file(path):
    """Returns a list of problems for one archive (empty when it is fine)."""
    name = os.path.basename(path)
    base, ext = os.path.splitext(name)
    problems = []
    under = name.find("_")
    if under < 1 or "." not in name[under:]:
        problems.append("file name is not prefix_name.extension")
    try:
        with zipfile.ZipFile(path) as zf:
            bad = zf.testzip()
            if bad:
                return problems + [f"corrupt entry {bad}"]
            names = zf.namelist()
            manifests = [n for n in names if n.endswith("manifest.json")]
            if ext == ".mcpack" and "manifest.json" not in names:
                problems.append("no manifest.json at the archive root")
            if ext == ".mcaddon" and len([n for n in manifests if n.count("/") == 1]) < 2:
                problems.append("an .mcaddon needs two pack folders with a manifest each")
            parsed = {}
            for n in manifests:
                try:
                    parsed[n] = check_manifest(zf.read(n))
                except (ValueError, UnicodeDecodeError) as e:
                    problems.append(f"{n}: {e}")
                folder = n[: -len("manifest.json")]
                if folder + "pack_icon.png" not in names:
                    problems.append(f"{n}: no pack_icon.png beside it")
            uuids = {m["header"]["uuid"] for m in parsed.values()}
            for n, m in parsed.items():
                for dep in m.get("dependencies", []):
                    if dep.get("uuid") not in uuids:
                        problems.append(f"{n}: dependency {dep.get('uuid')} is not in the archive")
            for n in names:
                if n.endswith(".json") and n not in manifests:
                    try:
                        json.loads(zf.read(n).decode("utf-8"))
                    except (ValueError, UnicodeDecodeError) as e:
                        problems.append(f"{n}: invalid JSON ({e})")
                if n.endswith(".png") and not zf.read(n).startswith(b"\x89PNG\r\n\x1a\n"):
                    problems.append(f"{n}: not a PNG")
    except (zipfile.BadZipFile, OSError) as e:
        problems.append(f"not a readable zip ({e})")
    return problems


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/addons"
    files = sorted(f for f in os.listdir(folder) if f.endswith((".mcpack", ".mcaddon")))
    if not files:
        print(f"{folder}: no add-on files found", file=sys.stderr)
        return 1
    failed = 0
    for f in files:
        problems = check_file(os.path.join(folder, f))
        for p in problems:
            print(f"{f}: {p}", file=sys.stderr)
        failed += bool(problems)
        if not problems:
            print(f"{f}: ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
