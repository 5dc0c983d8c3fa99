#!/usr/bin/env bash
# Runs one scenario script on a fresh data folder, a private download folder and a stand-in
# desktop (no real game, browser or file handler is ever reached). A script with the line
# "# setup: game folder" also gets the launcher's game folder under the test's XDG data folder;
# "# setup: damaged global list" puts a global pack list there that does not parse.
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
cd "$(dirname "$script")"
"$exe" --headless --script "$script" --data-dir "$work/data" --downloads "$work/downloads" \
  --log "$work/app.log"
