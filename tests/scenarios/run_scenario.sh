#!/usr/bin/env bash
# Runs one scenario script on a fresh data folder, a private download folder and a stand-in
# desktop (no real game, browser or file handler is ever reached). A script with the line
# "# setup: game folder" also gets the launcher's game folder under the test's XDG data folder;
# "# setup: damaged global list" puts a global pack list there that does not parse;
# "# setup: two worlds" adds two worlds to it: "Old Farm" (played 2026-01-05, a texture pack of
# someone else's listed) and "New Castle" (played 2026-03-10), and a damaged list in a third,
# "Broken", played first of all.
# "# setup: two game folders": the launcher's folder (played 2026-02-01, one world "Home Base")
# and the Flatpak's (played 2026-04-01, no world).
# "# setup: many worlds" adds 24 worlds ("World 1" played last, a day apart) with pictures, but
# none for every fifth and a damaged one for "World 3" (make_worlds.py).
# "# setup: other packs" adds packs someone else installed (after the worlds: two of them
# list those packs).
set -euo pipefail
exe=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/downloads" "$work/bin" "$work/xdg"
export PATH="$work/bin:/usr/bin:/bin"
export XDG_DATA_HOME="$work/xdg" XDG_DATA_DIRS="$work/xdg" XDG_CONFIG_HOME="$work/xdg-config"
export HOME="$work"
if grep -q '^# setup: game folder$' "$script"; then
  mkdir -p "$XDG_DATA_HOME/mcpelauncher/games/com.mojang"
fi
if grep -q '^# setup: damaged global list$' "$script"; then
  mkdir -p "$XDG_DATA_HOME/mcpelauncher/games/com.mojang/minecraftpe"
  printf '[{"pack_id": ' > "$XDG_DATA_HOME/mcpelauncher/games/com.mojang/minecraftpe/global_resource_packs.json"
fi
if grep -q '^# setup: two worlds$' "$script"; then
  worlds="$XDG_DATA_HOME/mcpelauncher/games/com.mojang/minecraftWorlds"
  world() {  # id, name, last play
    mkdir -p "$worlds/$1/db"
    printf '%s' "$2" >"$worlds/$1/levelname.txt"
    touch -d "$3" "$worlds/$1/db/000003.log"
  }
  world oldfarm "Old Farm" "2026-01-05 12:00 UTC"
  printf '[{"pack_id":"00000000-0000-4000-8000-0000000000aa","version":[1,0,0],"subpack":"hd"}]' \
    >"$worlds/oldfarm/world_resource_packs.json"
  world newcastle "New Castle" "2026-03-10 12:00 UTC"
  world broken "Broken" "2025-06-01 12:00 UTC"
  printf '[{"pack_id":' >"$worlds/broken/world_behavior_packs.json"
fi
if grep -q '^# setup: two game folders$' "$script"; then
  native="$XDG_DATA_HOME/mcpelauncher/games/com.mojang"
  flatpak="$HOME/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang"
  mkdir -p "$native/minecraftpe" "$native/minecraftWorlds/home/db" "$flatpak/minecraftpe"
  printf 'Home Base' >"$native/minecraftWorlds/home/levelname.txt"
  touch -d "2026-02-01 12:00 UTC" "$native/minecraftpe/options.txt" "$native/minecraftWorlds/home/db/000003.log"
  touch -d "2026-04-01 12:00 UTC" "$flatpak/minecraftpe/options.txt"
fi
if grep -q '^# setup: many worlds$' "$script"; then
  python3 "$(dirname "$0")/make_worlds.py" "$XDG_DATA_HOME/mcpelauncher/games/com.mojang" 24
fi
if grep -q '^# setup: other packs$' "$script"; then
  # Packs someone else installed: two texture packs (on in the global list, with an entry of a
  # pack that is not there between them), and a behaviour pack that needs one of them.
  game="$XDG_DATA_HOME/mcpelauncher/games/com.mojang"
  pack() {  # kind folder, folder, uuid, name, version, module type, dependency uuid
    mkdir -p "$game/$1/$2"
    deps=""
    [ -n "$7" ] && deps=',"dependencies":[{"uuid":"'"$7"'","version":[1,0,0]}]'
    printf '{"format_version":2,"header":{"name":"%s","uuid":"%s","version":[%s]},"modules":[{"type":"%s","uuid":"%s","version":[1,0,0]}]%s}' \
      "$4" "$3" "$5" "$6" "${3%??}ff" "$deps" >"$game/$1/$2/manifest.json"
  }
  pack resource_packs stone_tiles 11111111-0000-4000-8000-000000000001 "Stone Tiles" 1,0,0 resources ""
  cp "$(dirname "$script")/../../assets/sprites/ui/star.png" "$game/resource_packs/stone_tiles/pack_icon.png"
  pack resource_packs soft_light 11111111-0000-4000-8000-000000000002 "Soft Light" 2,1,0 resources ""
  pack behavior_packs mob_tweaks 11111111-0000-4000-8000-000000000003 "§6Mob §lTweaks" 1,0,0 data \
    11111111-0000-4000-8000-000000000002
  mkdir -p "$game/minecraftpe"
  # A damaged list asked for above stays.
  [ -e "$game/minecraftpe/global_resource_packs.json" ] ||
  printf '[{"pack_id":"11111111-0000-4000-8000-000000000002","version":[2,1,0]},{"pack_id":"99999999-0000-4000-8000-000000000009","version":[1,0,0]},{"pack_id":"11111111-0000-4000-8000-000000000001","version":[1,0,0]}]' \
    >"$game/minecraftpe/global_resource_packs.json"
  if [ -d "$game/minecraftWorlds/oldfarm" ]; then
    printf '[{"pack_id":"00000000-0000-4000-8000-0000000000aa","version":[1,0,0],"subpack":"hd"},{"pack_id":"11111111-0000-4000-8000-000000000002","version":[2,1,0]}]' \
      >"$game/minecraftWorlds/oldfarm/world_resource_packs.json"
    printf '[{"pack_id":"11111111-0000-4000-8000-000000000003","version":[1,0,0]}]' \
      >"$game/minecraftWorlds/newcastle/world_behavior_packs.json"
  fi
fi
cd "$(dirname "$script")"
"$exe" --headless --script "$script" --data-dir "$work/data" --downloads "$work/downloads" \
  --log "$work/app.log"
