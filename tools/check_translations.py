#!/usr/bin/env python3
"""Checks the translations table: header and column order, one row per key, every cell filled,
balanced rich-text tags, https links, and every key the app and the catalogue ask for.

Usage: python3 tools/check_translations.py [assets-dir]
Exits 1 and names the row when something is wrong.
"""

import json
import os
import re
import sys

HEADER = ["key", "en", "es", "pt-BR", "ru", "de", "fr"]
NAMES = ["English", "Español", "Português (Brasil)", "Русский", "Deutsch", "Français"]

UI_KEYS = """
file_saved file_save_failed file_save_failed_space file_save_failed_readonly
file_save_failed_folder downloads_folder msg_not_installed msg_no_browser loading_text
consent_title consent_text consent_settings consent_settings_header consent_admob_toggle
consent_pelora_toggle consent_admob_policy consent_pelora_policy consent_accept
menu_title menu_mods menu_instructions menu_privacy menu_language menu_sound mods_title
desc_versions desc_install mark_installed mark_update desc_remove
remove_confirm_text remove_yes remove_no remove_done remove_failed versions_title versions_instruction
watch_ad_title watch_ad_text watch_ad_yes watch_ad_no
install_title install_text install_auto install_manual install_back install_rate_us install_wait
result_title result_text result_failed_title result_failed_text
result_installed_text result_restart_text result_packs_off_text result_packs_list_damaged_text
result_install_failed_title result_install_failed_text
result_newer_text result_back result_back_to_mods result_rate_us saving_text message_ok
help_title help_p1 help_p2 help_p3 help_p4 help_policy
privacy_title privacy_p1 privacy_p2 privacy_p3 privacy_p4 privacy_p5 privacy_p6 privacy_accept privacy_choices
language_title age_title age_continue
ad_test_interstitial ad_test_rewarded ad_close ad_banner
""".split()

# Texts that name the download folder: "{folder}" in every language.
FOLDER_KEYS = ["file_saved", "file_save_failed_readonly", "file_save_failed_folder"]

# Counted texts: every plural form of each, with {n} where the number goes.
PLURAL_KEYS = ["ad_seconds_left"]
PLURAL_FORMS = ["one", "few", "many", "other"]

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
    needed = list(UI_KEYS)
    for k, entry in enumerate(catalogue["data"]):
        needed += [entry["title"], *entry["paragraphs"], f"versions_{k + 1}"]
    for key in needed:
        if key not in keys:
            problems.append(f"missing key '{key}'")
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
