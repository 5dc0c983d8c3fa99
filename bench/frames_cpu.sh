#!/usr/bin/env bash
# The CPU of pictures that change by themselves, at the laptop's first window size (410x728,
# --scale 0.3796): a spinner turning on a card (bench/window/spinner_scene.json), or the rewarded
# ad's countdown reached as a user would (Mods, the third mod, Install, Watch video). Prints the
# whole process's CPU (all threads, /proc/PID/stat) over the measured seconds. Needs xdotool and an
# X display (without DISPLAY it starts its own Xvfb, bench/window/xsession.sh);
# SDL_RENDER_DRIVER=opengl measures the GL path.
#
# usage: bench/frames_cpu.sh BUILD_DIR spinner|countdown [SECONDS]
set -euo pipefail
build=$1 mode=$2 seconds=${3:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/window/xsession.sh"

args=(--data-dir "$data" --scale 0.3796)
[ "$mode" = spinner ] && args+=(--assets "$root/assets" --scene "$root/bench/window/spinner_scene.json")
"$build/vantor-addons" "${args[@]}" 2>/dev/null &
app=$!
win=$(find_window "$app" "Vantor Add-ons")
sleep 6  # the loading screen, then the main menu
if [ "$mode" = countdown ]; then
    # Positions in the 410x728 window; the countdown runs 5 seconds.
    for at in "205 337" "205 260" "300 629" "205 458"; do
        xdotool mousemove --window "$win" $at click 1
        sleep 1.2
    done
    seconds=3.5
fi
before=$(cpu_ticks "$app") start=$(date +%s%N)
sleep "$seconds"
report "$mode" "$app" "$before" "$start"
kill -TERM "$app"
wait "$app" || true
