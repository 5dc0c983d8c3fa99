#!/usr/bin/env bash
# The CPU of pictures that change by themselves, at the laptop's first window size (410x728,
# --scale 0.3796): a spinner turning on a card (bench/window/spinner_scene.json), or the rewarded
# ad's countdown reached as a user would (Mods, the third mod, Install, Watch video). Prints the
# whole process's CPU (all threads, /proc/PID/stat) over the measured seconds. Needs an X display
# (Xvfb works) and xdotool; SDL_RENDER_DRIVER=opengl measures the GL path for comparison.
#
# usage: bench/frames_cpu.sh BUILD_DIR spinner|countdown [SECONDS]
set -euo pipefail
build=$1 mode=$2 seconds=${3:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf '{"IsAdmobNpa": "0", "IsPeloraAdsConsent": "true", "soundLv": 0.0}\n' >"$data/prefs.json"
ticks=$(getconf CLK_TCK)

cpu_ticks() {
    local stat; stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    set -- $stat
    echo $(( ${12} + ${13} ))
}

args=(--data-dir "$data" --scale 0.3796)
[ "$mode" = spinner ] && args+=(--assets "$root/assets" --scene "$root/bench/window/spinner_scene.json")
"$build/vantor-addons" "${args[@]}" 2>/dev/null &
app=$!
win=""
while [ -z "$win" ]; do
    kill -0 "$app" 2>/dev/null || { echo "frames_cpu.sh: the app ended before its window showed" >&2; exit 1; }
    win=$(xdotool search --onlyvisible --pid "$app" --name "Vantor Add-ons" 2>/dev/null | head -1) || true
    [ -n "$win" ] || sleep 0.2
done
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
used=$(( $(cpu_ticks "$app") - before )) wall=$(( $(date +%s%N) - start ))
awk -v what="$mode" -v t="$used" -v hz="$ticks" -v ns="$wall" 'BEGIN {
    printf "%s: %.2f s cpu over %.2f s = %.1f%% of a core\n", what, t / hz, ns / 1e9,
           100 * (t / hz) / (ns / 1e9) }'
kill -TERM "$app"
wait "$app" || true
