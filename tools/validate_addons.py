#!/usr/bin/env python3
"""Runs the game maker's validator (`mct validate`, installed by `scripts/deps.sh --content`) on
every add-on archive in a folder and fails on any error, and on any warning that the allow list
(tools/validator_allow.txt) does not name.

Usage: python3 tools/validate_addons.py [--mct PATH] [--allow FILE] [--json-out DIR] assets/addons
Prints one line per archive with its counts, then each problem; exits 1 on any problem.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# The release the validator checks against, so it needs no network to know it.
PINNED_RELEASE = "1.26.40.5"


def load_allow(path):
    """[(generator id, message regex, detail regex, why)] from the allow list."""
    rules = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 4 or not all(c.strip() for c in cells):
                raise ValueError(f"{path}:{number}: needs four tab-separated cells: generator, message, detail, why")
            rules.append((cells[0], re.compile(cells[1]), re.compile(cells[2]), cells[3]))
    return rules


def allowed(item, rules):
    detail = f"{item.get('path', '')} {item.get('data', '')}"
    return any(item.get("generatorId") == gen and msg.search(item.get("message", "")) and det.search(detail)
               for gen, msg, det, _ in rules)


def validate(mct, archive, home):
    env = dict(os.environ, MCT_TEST_PINNED_MC_VERSION=PINNED_RELEASE, HOME=home)
    # The validator keeps state under HOME; a scratch HOME keeps the user's own folders untouched.
    run = subprocess.run([mct, "validate", "--if", archive, "--offline", "--json"], env=env, cwd=home,
                         capture_output=True, text=True, timeout=600)
    start = run.stdout.find("{")
    try:
        return json.loads(run.stdout[start:]) if start >= 0 else None, run
    except ValueError:
        return None, run


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("folder", nargs="?", default=os.path.join(ROOT, "assets", "addons"))
    ap.add_argument("--mct", default=os.path.join(ROOT, "build", "content-tools", "node_modules", ".bin", "mct"))
    ap.add_argument("--allow", default=os.path.join(HERE, "validator_allow.txt"))
    ap.add_argument("--json-out", help="keep each archive's validator report in this folder")
    args = ap.parse_args()
    args.mct = os.path.abspath(args.mct)
    if not os.access(args.mct, os.X_OK):
        print(f"{args.mct}: the validator is not installed; run scripts/deps.sh --content", file=sys.stderr)
        return 1
    rules = load_allow(args.allow)
    archives = sorted(f for f in os.listdir(args.folder) if f.endswith((".mcpack", ".mcaddon")))
    problems = []
    if not archives:
        problems.append(f"{args.folder}: no add-on archives")
    with tempfile.TemporaryDirectory(prefix="validator-home-") as home:
        for name in archives:
            report, run = validate(args.mct, os.path.abspath(os.path.join(args.folder, name)), home)
            if report is None:
                problems.append(f"{name}: the validator gave no report (exit {run.returncode}): "
                                f"{(run.stderr or run.stdout).strip()[-400:]}")
                continue
            if args.json_out:
                os.makedirs(args.json_out, exist_ok=True)
                with open(os.path.join(args.json_out, name + ".json"), "w", encoding="utf-8") as f:
                    json.dump(report, f, indent=1)
            items = [i for p in report.get("projects", []) for i in p.get("items", [])]
            errors = [i for i in items if i.get("type") == "error"]
            warnings = [i for i in items if i.get("type") == "warning"]
            unlisted = [i for i in warnings if not allowed(i, rules)]
            print(f"{name}: {len(errors)} errors, {len(warnings)} warnings ({len(warnings) - len(unlisted)} on the "
                  "allow list)")
            for i in errors + unlisted:
                problems.append(f"{name}: {i['type']} {i.get('generatorId')}: {i.get('message')} "
                                f"[{i.get('path', '')}] {i.get('data', '')}".rstrip())
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
