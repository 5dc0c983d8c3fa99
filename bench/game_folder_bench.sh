#!/usr/bin/env bash
# Cost of a large game folder: the headless mod-list journey (start -> mod list -> scroll ->
# three descriptions and back, a second on each screen as a person would) with a game folder of
# 2,000 packs and 200 worlds against the same journey with an empty game folder. Prints the
# whole-process CPU of each, RUNS times in turn; judges nothing. Each keeps its data folder from
# run to run, so after the first run the index starts from the cache it saved, as the app's
# does. Then the index's own figures (bench_game). Run from the repository root after a build:
#   bench/game_folder_bench.sh [BUILD_DIR] [RUNS]     (default build/default, 5)
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
exe=$build/vantor-addons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_game_folder.py 2000 200 "$work/full"
python3 bench/make_game_folder.py 0 0 "$work/empty"
cat >"$work/journey.scn" <<'SCN'
ad admob interstitial load fail nofill
ad pelora load fail nofill
frames 2
tap ConsentScreen.acceptButton
wait 8
tap MainMenu.modsButton
wait 1
scroll ModListScroll 0 0.5
wait 1
tap ModList.item[5]
wait 1
key back
wait 1
scroll ModListScroll 0 0
wait 1
tap ModList.item[7]
wait 1
key back
wait 1
scroll ModListScroll 0 1
wait 1
tap ModList.item[0]
wait 1
key back
wait 1
SCN
journey() {  # FOLDER -> the command line of one journey
    echo "$exe" --headless --script "$work/journey.scn" --data-dir "$work/data-$1" \
        --downloads "$work/dl" --log "$work/log-$1" --game-data "$work/$1"
}
echo "== the journey, CPU seconds (user + system), 2,000 packs / empty, in turn"
echo "   the same two command lines, for a paired tool:"
echo "   A: $(journey full)"
echo "   B: $(journey empty)"
for i in $(seq "$runs"); do
    for folder in full empty; do
        # shellcheck disable=SC2046
        /usr/bin/time -f "%U %S" -o "$work/t" $(journey "$folder") >/dev/null 2>&1
        read -r user sys <"$work/t"
        printf '%-6s %s\n' "$folder" "$(echo "$user + $sys" | bc)"
    done
done
echo "== the index alone"
"$build/bench/bench_game" "$work/full/games/com.mojang"
