#!/usr/bin/env python3
"""Makes a catalogue of N distinct entries for the benchmarks: every entry has its own title and
paragraphs in the six languages, its own add-on file (a small resource pack with its own uuid) and
its own picture. Nothing of it is committed.

  python3 bench/make_catalogue.py N OUT [ASSETS]
      an assets folder in OUT: the shipped files linked, catalogue.json, translations.tsv,
      addons/ and sprites/bench/ generated (the bundled catalogue at N entries).
  python3 bench/make_catalogue.py N OUT --remote EXE
      a signed remote catalogue in OUT/site (entry.json and its signature, index-1.json,
      addons/, pictures/), as `EXE catalogue build` would publish it, for a static server;
      the publisher's keys in OUT/publisher.key and OUT/publisher.pub (EXE makes and signs).
"""
import hashlib
import io
import json
import os
import struct
import subprocess
import sys
import uuid
import zipfile
import zlib

LANGUAGES = ["en", "es", "pt-BR", "ru", "de", "fr"]
WORDS = {
    "en": ["Castle", "Forest", "Glow", "Ancient", "Sky", "Pastel", "Fox", "Cozy", "Ruins", "Autumn",
           "River", "Dragon", "Frost", "Desert", "Crystal", "Tower"],
    "es": ["Castillo", "Bosque", "Brillo", "Antiguo", "Cielo", "Pastel", "Zorro", "Acogedor",
           "Ruinas", "Otoño", "Río", "Dragón", "Escarcha", "Desierto", "Cristal", "Torre"],
    "pt-BR": ["Castelo", "Floresta", "Brilho", "Antigo", "Céu", "Pastel", "Raposa", "Aconchego",
              "Ruínas", "Outono", "Rio", "Dragão", "Geada", "Deserto", "Cristal", "Torre"],
    "ru": ["Замок", "Лес", "Сияние", "Древний", "Небо", "Пастель", "Лис", "Уют", "Руины", "Осень",
           "Река", "Дракон", "Мороз", "Пустыня", "Кристалл", "Башня"],
    "de": ["Burg", "Wald", "Glanz", "Uralt", "Himmel", "Pastell", "Fuchs", "Gemütlich", "Ruinen",
           "Herbst", "Fluss", "Drache", "Frost", "Wüste", "Kristall", "Turm"],
    "fr": ["Château", "Forêt", "Lueur", "Ancien", "Ciel", "Pastel", "Renard", "Douillet", "Ruines",
           "Automne", "Rivière", "Dragon", "Givre", "Désert", "Cristal", "Tour"],
}
PARAGRAPHS = {
    "en": ("{t} brings blocks, mobs and places of its own to your worlds.",
           "Turn on its pack in the world settings; it works with game versions 1.20 and 1.21."),
    "es": ("{t} trae bloques, criaturas y lugares propios a tus mundos.",
           "Activa su paquete en los ajustes del mundo; funciona con las versiones 1.20 y 1.21."),
    "pt-BR": ("{t} traz blocos, criaturas e lugares próprios para os seus mundos.",
              "Ative o pacote nas configurações do mundo; funciona com as versões 1.20 e 1.21."),
    "ru": ("{t} добавляет в ваши миры свои блоки, мобов и места.",
           "Включите его набор в настройках мира; работает с версиями игры 1.20 и 1.21."),
    "de": ("{t} bringt eigene Blöcke, Kreaturen und Orte in deine Welten.",
           "Schalte sein Paket in den Welteinstellungen ein; es läuft mit den Versionen 1.20 und 1.21."),
    "fr": ("{t} apporte ses propres blocs, créatures et lieux à vos mondes.",
           "Activez son pack dans les paramètres du monde ; il marche avec les versions 1.20 et 1.21."),
}


def title(k, language):
    words = WORDS[language]
    return f"{words[k % 16]} {words[(k // 16) % 16]} {k}"


def png(k):
    """An 8x8 picture of one colour, its own for every entry."""
    rgb = bytes(((k * 97) % 256, (k * 57 + 80) % 256, (k * 31 + 160) % 256))
    raw = b"".join(b"\0" + rgb * 8 for _ in range(8))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pack_uuid(k):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, f"vantor-bench/{k}"))


def archive(k, picture):
    """A resource pack of its own: manifest (own uuids) and icon."""
    manifest = {
        "format_version": 2,
        "header": {"name": title(k, "en"), "description": "Benchmark add-on", "uuid": pack_uuid(k),
                   "version": [1, 0, k % 9], "min_engine_version": [1, 20, 0]},
        "modules": [{"type": "resources", "uuid": str(uuid.uuid5(uuid.NAMESPACE_URL, f"vantor-bench/{k}/m")),
                     "version": [1, 0, k % 9]}],
    }
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_STORED) as z:
        for name, data in (("manifest.json", json.dumps(manifest).encode()), ("pack_icon.png", picture)):
            info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
            z.writestr(info, data)
    return buf.getvalue()


def file_name(k):
    return f"{k + 1}_Bench_Addon_{k}.mcpack"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def bundled(count, out, assets):
    os.makedirs(os.path.join(out, "addons"), exist_ok=True)
    os.makedirs(os.path.join(out, "sprites", "bench"), exist_ok=True)
    generated = {"catalogue.json", "translations.tsv", "addons", "sprites"}
    for name in os.listdir(assets):
        link = os.path.join(out, name)
        if name not in generated and not os.path.lexists(link):
            os.symlink(os.path.join(assets, name), link)
    for name in os.listdir(os.path.join(assets, "sprites")):
        link = os.path.join(out, "sprites", name)
        if not os.path.lexists(link):
            os.symlink(os.path.join(assets, "sprites", name), link)
    with open(os.path.join(assets, "catalogue.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    with open(os.path.join(assets, "translations.tsv"), encoding="utf-8") as f:
        table = f.read().rstrip("\n").split("\n")
    columns = table[0].split("\t")[1:]
    entries = []
    for k in range(count):
        picture = png(k)
        write(os.path.join(out, "sprites", "bench", f"{k}.png"), picture)
        write(os.path.join(out, "addons", file_name(k)), archive(k, picture))
        key = f"bench_{k}"
        entries.append({"fileName": file_name(k), "title": key + "_title",
                        "picture": f"sprites/bench/{k}.png", "paragraphs": [key + "_p1", key + "_p2"]})
        table.append("\t".join([key + "_title"] + [title(k, c) for c in columns]))
        for p in range(2):
            table.append("\t".join([f"{key}_p{p + 1}"] +
                                   [PARAGRAPHS[c][p].format(t=title(k, c)) for c in columns]))
    catalogue["data"] = entries
    with open(os.path.join(out, "catalogue.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False)
    with open(os.path.join(out, "translations.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(table) + "\n")


def file_ref(data, url):
    return {"url": url, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


def remote(count, out, exe):
    site = os.path.join(out, "site")
    os.makedirs(os.path.join(site, "addons"), exist_ok=True)
    os.makedirs(os.path.join(site, "pictures"), exist_ok=True)
    entries = []
    for k in range(count):
        picture = png(k)
        data = archive(k, picture)
        write(os.path.join(site, "pictures", f"{k}.png"), picture)
        write(os.path.join(site, "addons", file_name(k)), data)
        entries.append({
            "id": f"bench-{k}",
            "title": {lang: title(k, lang) for lang in LANGUAGES},
            "description": {lang: "\n\n".join(p.format(t=title(k, lang)) for p in PARAGRAPHS[lang])
                            for lang in LANGUAGES},
            "categories": [f"cat{k % 12}"],
            "gameVersions": ["1.20", "1.21"],
            "archive": file_ref(data, "addons/" + file_name(k)),
            "packs": [{"uuid": pack_uuid(k), "version": [1, 0, k % 9], "kind": "resources"}],
            "pictures": [file_ref(picture, f"pictures/{k}.png")],
            "added": 1700000000 + k,
            "updated": 1700000000 + 2 * k,
        })
    index = json.dumps({"format": 1, "version": 1, "entries": entries}, ensure_ascii=False).encode()
    write(os.path.join(site, "index-1.json"), index)
    entry = {"format": 1, "version": 1, "published": 1766620800,
             "index": {"name": "index-1.json", "size": len(index), "sha256": hashlib.sha256(index).hexdigest()},
             "diffs": []}
    write(os.path.join(site, "entry.json"), json.dumps(entry, indent=1).encode())
    key = os.path.join(out, "publisher")
    if not os.path.exists(key + ".key"):
        subprocess.run([exe, "catalogue", "keygen", "--out", key], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([exe, "catalogue", "sign", os.path.join(site, "entry.json"), "--key", key + ".key"],
                   check=True, stdout=subprocess.DEVNULL)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    count, out = int(argv[1]), os.path.abspath(argv[2])
    if len(argv) > 4 and argv[3] == "--remote":
        remote(count, out, argv[4])
        return
    assets = argv[3] if len(argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    bundled(count, out, os.path.abspath(assets))


if __name__ == "__main__":
    main(sys.argv)
