#!/usr/bin/env bash
# Cost against catalogue size: the headless journey start -> mod list -> scroll to the end ->
# the last mod's description, for catalogues of 8, 1,000 and 10,000 entries (time, CPU, peak
# memory), then in a window under Xvfb the start to the first frame against a bare SDL2 program
# and the CPU per frame while the list scrolls. Prints figures; judges nothing.
#
# Run from the repository root after a build: bench/catalogue_bench.sh [BUILD_DIR]
# (default build/default). Needs what scripts/deps.sh --bench installs.
set -euo pipefail
build=${1:-build/default}
exe=$build/vantor-addons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(8 1000 10000)

journey() {  # N -> a scenario opening the last of N mods
    local last=$(($1 - 1))
    cat <<SCN
ad admob interstitial load fail nofill
ad pelora load fail nofill
frames 2
tap ConsentScreen.acceptButton
wait 8
tap MainMenu.modsButton
scroll ModListScroll 0 0
frames 2
tap ModList.item[$last]
frames 2
expect screens ["ModDescription[$last]"]
SCN
}

measure() {  # label command... -> one line of wall s, CPU s, peak RSS KiB
    local label=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out" 2>&1 || {
        echo "$label: failed"
        tail -5 "$work/out"
        return 1
    }
    read -r wall user sys rss <"$work/time"
    printf '%-28s wall %6.3f s  cpu %6.3f s  peak RSS %8d KiB\n' "$label" "$wall" \
        "$(echo "$user + $sys" | bc)" "$rss"
    echo "$rss" >"$work/rss"
}

echo "== headless journey: start -> list -> scroll to the end -> last description"
for n in "${sizes[@]}"; do
    python3 bench/make_catalogue.py "$n" "$work/assets-$n"
    journey "$n" >"$work/journey-$n.scn"
    measure "catalogue $n" "$exe" --headless --script "$work/journey-$n.scn" \
        --assets "$work/assets-$n" --data-dir "$work/data-$n" --downloads "$work/dl" \
        --log "$work/log-$n"
    cp "$work/rss" "$work/rss-$n"
done
rss8=$(cat "$work/rss-8") rss10k=$(cat "$work/rss-10000")
echo "RSS growth per entry, 8 -> 10,000: $(echo "scale=3; ($rss10k - $rss8) * 1024 / 9992" | bc) bytes"

if ! command -v Xvfb >/dev/null; then
    echo "== window: skipped (no Xvfb; apt-get install xvfb)"
    exit 0
fi
echo "== window under Xvfb"
export SDL_AUDIODRIVER=dummy  # no sound card needed
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
for n in 8 10000; do
    "$build/bench/bench_window" "$work/assets-$n" scroll 600 2>/dev/null | sed "s/^/catalogue $n: /"
done
measure "window first present (app)" "$build/bench/bench_window" "$work/assets-8" first-present
measure "bare SDL2 program" "$build/bench/minimal_sdl"
