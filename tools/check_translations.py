#!/usr/bin/env python3
"""Checks the translations table: header and column order, one row per key, every cell filled,
balanced rich-text tags, https links, and every key the scene (its LocalizedText components), the
code and the catalogue ask for.

Usage: python3 tools/check_translations.py [assets-dir]
Exits 1 and names the row when something is wrong.
"""

import json
import os
import re
import sys

HEADER = ["key", "en", "es", "pt-BR", "ru", "de", "fr"]
NAMES = ["English", "Español", "Português (Brasil)", "Русский", "Deutsch", "Français"]

# Keys only the code asks for (messages, texts switched at run time, the simulated ads). The
# scene's own keys are read from the scene.
CODE_KEYS = """
file_saved file_save_failed file_save_failed_space file_save_failed_readonly
file_save_failed_folder downloads_folder msg_not_installed msg_no_browser remove_done remove_failed
result_failed_title result_failed_text result_installed_text result_textures_text result_restart_text
result_packs_off_text result_packs_list_damaged_text result_install_failed_title
result_install_failed_text result_newer_text result_game_folder msg_no_file_manager
result_refused_not_addon_text result_refused_no_manifest_text result_refused_newer_game_text
result_refused_compression_text result_refused_too_large_text result_refused_disk_full_text
result_refused_read_only_text worlds_damaged worlds_failed
result_refused_no_game_folder_text result_game_folder_missing game_folder_automatic game_folder_native
game_folder_flatpak game_folder_profile game_folder_chosen game_folder_last_played game_folder_never_played
game_folder_not_found game_folder_missing game_folder_none game_folder_command_line game_folder_searching
ig_no_folder ig_no_packs ig_no_worlds ig_no_templates ig_list_damaged ig_damaged ig_failed ig_in_worlds
ig_in_no_world ig_removed_damaged ig_place ig_remove_confirm ig_remove_needed ig_last_played ig_world_damaged
ad_test_interstitial ad_test_rewarded ad_close ad_banner
settings_title settings_text_size settings_text_size_1 settings_text_size_2 settings_text_size_3
settings_reduced_motion settings_reduced_motion_hint about_title about_version about_license about_project
a11y_close
category_all
""".split()

# Texts that name the download folder: "{folder}" in every language.
FOLDER_KEYS = ["file_saved", "file_save_failed_readonly", "file_save_failed_folder"]

# Counted texts: every plural form of each, with {n} where the number goes.
PLURAL_KEYS = ["ad_seconds_left", "ig_world_packs"]
PLURAL_FORMS = ["one", "few", "many", "other"]

def scene_keys(assets):
    """(file, key) for every LocalizedText of the scene; template parameters (${title}) are the
    catalogue's, checked with it."""
    found = []

    def walk(value, where):
        if isinstance(value, dict):
            if value.get("type") == "LocalizedText" and "key" in value and "${" not in value["key"]:
                found.append((where, value["key"]))
            for v in value.values():
                walk(v, where)
        elif isinstance(value, list):
            for v in value:
                walk(v, where)

    root = os.path.join(assets, "scene")
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            if name.endswith(".json"):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    walk(json.load(f), os.path.relpath(path, assets))
    return found


TAG = re.compile(r"<(/?)(b|color|link)(=[^>]*)?>")


def check_cell(text):
    problems = []
    stack = []
    for m in TAG.finditer(text):
        closing, name, arg = m.group(1), m.group(2), m.group(3)
        if closing:
            if not stack or stack[-1] != name:
                problems.append(f"unexpected </{name}>")
            else:
                stack.pop()
            continue
        if name == "color" and not re.fullmatch(r"=#[0-9A-Fa-f]{6}", arg or ""):
            problems.append(f"bad colour {arg}")
        if name == "link" and not re.fullmatch(r'="https://[^"\s]+"', arg or ""):
            problems.append(f"link target must be a quoted https address, got {arg}")
        stack.append(name)
    if stack:
        problems.append("unclosed <" + ">, <".join(stack) + ">")
    if "{0}" in text:
        problems.append("format arguments are not supported (counted texts use {n})")
    return problems


def check(assets):
    path = os.path.join(assets, "translations.tsv")
    problems = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != HEADER:
        return [f"header must be: {' '.join(HEADER)}"]
    keys = {}
    for n, line in enumerate(lines[1:], start=2):
        cells = line.split("\t")
        if len(cells) != len(HEADER):
            problems.append(f"line {n}: {len(cells)} columns instead of {len(HEADER)}")
            continue
        key = cells[0]
        if key in keys:
            problems.append(f"line {n}: key '{key}' repeats line {keys[key]}")
        keys[key] = n
        for lang, text in zip(HEADER[1:], cells[1:]):
            if not text.strip():
                problems.append(f"line {n} ({key}): empty {lang} text")
            for p in check_cell(text):
                problems.append(f"line {n} ({key}, {lang}): {p}")
    first = lines[1].split("\t") if len(lines) > 1 else []
    if first[:1] != ["_name"] or first[1:] != NAMES:
        problems.append("first data row must be _name with each language's own name")

    with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    needed = [("the code", key) for key in CODE_KEYS]
    needed += scene_keys(assets)
    for k, entry in enumerate(catalogue["data"]):
        needed += [("catalogue.json", key) for key in (entry["title"], *entry["paragraphs"], f"versions_{k + 1}")]
    reported = set()
    for where, key in needed:
        if key not in keys and key not in reported:
            reported.add(key)
            problems.append(f"missing key '{key}' (used by {where})")
    rows = {line.split("\t")[0]: line.split("\t")[1:] for line in lines[1:]}
    for key in FOLDER_KEYS:
        for lang, text in zip(HEADER[1:], rows.get(key, [])):
            if "{folder}" not in text:
                problems.append(f"{key} ({lang}): no {{folder}} for the download folder")
    for base in PLURAL_KEYS:
        for form in PLURAL_FORMS:
            key = f"{base}_{form}"
            if key not in rows:
                problems.append(f"missing key '{key}'")
                continue
            for lang, text in zip(HEADER[1:], rows[key]):
                if "{n}" not in text:
                    problems.append(f"{key} ({lang}): no {{n}} for the number")
    return problems


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    problems = check(assets)
    for p in problems:
        print(f"translations.tsv: {p}", file=sys.stderr)
    if not problems:
        print("translations.tsv: ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
