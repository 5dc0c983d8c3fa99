#!/usr/bin/env bash
# One run of the window for a CPU measurement: the app left idle on its main menu, or the app's
# mod list dragged up and down, or the bare SDL2 program (minimal_quads) drawing the same quads
# dragged the same way. Both windows are 540x960 pixels; the drag is the same xdotool script.
# Prints the CPU the process used (utime+stime of all its threads, from /proc/PID/stat) during
# the drag or the idle time alone; a measurement taken around the whole run (/usr/bin/time)
# adds the start-up. At the end both say how many quads their last picture had (the app in its
# debug line), which should match. Needs xdotool and an X display at least 540x960: without
# DISPLAY it starts its own Xvfb (bench/window/xsession.sh); the app's data folder is a fresh
# temporary one with the consent already given.
#
# floor-scroll: the same bare program drawing one opaque full-window picture a frame, the floor of
# a frame copied whole and presented (with SDL_RENDER_DRIVER=software: on the software path).
#
# usage: bench/window_cpu.sh BUILD_DIR app-idle|app-scroll|minimal-scroll|floor-scroll SECONDS
set -euo pipefail
build=$1 mode=$2 seconds=$3
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/window/xsession.sh"

# Drags the window's middle up and down until the time is up: down at three quarters of the
# height, up to a quarter and back in 60 steps a 60th of a second apart, released, again. One
# xdotool process a sweep, so that the driver's own CPU stays small beside what is measured.
drag() {
    local win=$1 end=$((SECONDS + $2))
    local geo; geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
    local x=$(( ${geo%x*} / 2 )) h=${geo#*x}
    local sweep=(mousemove --window "$win" "$x" $((h * 3 / 4)) mousedown 1)
    for f in $(seq 1 30); do
        sweep+=(sleep 0.016 mousemove --window "$win" "$x" $((h * 3 / 4 - f * h / 60)))
    done
    for f in $(seq 1 30); do
        sweep+=(sleep 0.016 mousemove --window "$win" "$x" $((h / 4 + f * h / 60)))
    done
    sweep+=(mouseup 1)
    while [ $SECONDS -lt $end ]; do xdotool "${sweep[@]}"; done
}

# The drag between two samples of the process's CPU.
measured_drag() {  # process, window
    local before start
    before=$(cpu_ticks "$1") start=$(date +%s%N)
    drag "$2" "$seconds"
    report "drag" "$1" "$before" "$start"
}

check_size() {
    local geo; geo=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}')
    if [ "$geo" != 540x960 ]; then
        echo "window_cpu.sh: the window is $geo, not 540x960 (is the screen big enough?)" >&2
        exit 1
    fi
}

case $mode in
app-idle | app-scroll)
    "$build/vantor-addons" --data-dir "$data" --scale 0.5 &
    app=$!
    win=$(find_window "$app" "Vantor Add-ons")
    check_size "$win"
    sleep 6  # loading screen, then the main menu
    if [ "$mode" = app-scroll ]; then
        # The mod list: the main menu's first button.
        xdotool mousemove --window "$win" 270 445 click 1
        sleep 1
        measured_drag "$app" "$win"
    else
        before=$(cpu_ticks "$app") start=$(date +%s%N)
        sleep "$seconds"
        report "idle" "$app" "$before" "$start"
    fi
    kill -TERM "$app"
    wait "$app" || true
    ;;
minimal-scroll | floor-scroll)
    frame=mod_list_frame.txt
    [ "$mode" = floor-scroll ] && frame=full_copy_frame.txt
    "$build/bench/minimal_quads" "$root/bench/window/$frame" \
        "$root/assets/sprites/ui/panel.png" $((seconds + 60)) &  # ended below
    app=$!
    win=$(find_window "$app" "minimal quads")
    check_size "$win"
    sleep 7
    measured_drag "$app" "$win"
    kill -TERM "$app"
    wait "$app" || true
    ;;
*)
    echo "usage: $0 BUILD_DIR app-idle|app-scroll|minimal-scroll|floor-scroll SECONDS" >&2
    exit 2
    ;;
esac
