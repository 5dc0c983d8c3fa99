#!/usr/bin/env bash
# One run of the window for a CPU measurement taken around it (the whole process, e.g. with
# /usr/bin/time): the app left idle on its main menu, or the app's mod list dragged up and down,
# or the bare SDL2 program (minimal_quads) dragged the same way. Needs an X display (Xvfb works)
# and xdotool; the app's data folder is a fresh temporary one with the consent already given.
#
# usage: bench/window_cpu.sh BUILD_DIR app-idle|app-scroll|minimal-scroll SECONDS
set -euo pipefail
build=$1 mode=$2 seconds=$3
root=$(cd "$(dirname "$0")/.." && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf '{"IsAdmobNpa": "0", "IsPeloraAdsConsent": "true", "soundLv": 0.0}\n' >"$data/prefs.json"

# Drags the window's middle up and down until the time is up.
drag() {
    local win=$1 end=$((SECONDS + $2))
    local geo; geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
    local x=$(( ${geo%x*} / 2 )) h=${geo#*x}
    while [ $SECONDS -lt $end ]; do
        xdotool mousemove --window "$win" "$x" $((h * 3 / 4)) mousedown 1
        for f in $(seq 1 30); do xdotool mousemove --window "$win" "$x" $((h * 3 / 4 - f * h / 60)); done
        for f in $(seq 1 30); do xdotool mousemove --window "$win" "$x" $((h / 4 + f * h / 60)); done
        xdotool mouseup 1
    done
}

case $mode in
app-idle | app-scroll)
    "$build/vantor-addons" --data-dir "$data" --scale 0.5 &
    app=$!
    win=$(xdotool search --sync --onlyvisible --name "Vantor Add-ons" | head -1)
    sleep 6  # loading screen, then the main menu
    if [ "$mode" = app-scroll ]; then
        # The mod list: the main menu's first button.
        xdotool mousemove --window "$win" 270 445 click 1
        sleep 1
        drag "$win" "$seconds"
    else
        sleep "$seconds"
    fi
    kill -TERM "$app"
    wait "$app" || true
    ;;
minimal-scroll)
    "$build/bench/minimal_quads" 540 960 44 $((seconds + 8)) "$root/assets/sprites/ui/panel.png" &
    app=$!
    win=$(xdotool search --sync --onlyvisible --name "minimal quads" | head -1)
    sleep 7
    drag "$win" "$seconds"
    kill -TERM "$app"
    wait "$app" || true
    ;;
*)
    echo "usage: $0 BUILD_DIR app-idle|app-scroll|minimal-scroll SECONDS" >&2
    exit 2
    ;;
esac
