#!/usr/bin/env bash
# What Orca says about the app's main menu: a private X display (Xvfb), D-Bus session and AT-SPI
# bus, the app's window on them, and Orca with its debug output in a file; then Tab is pressed a
# few times in the window. Prints the lines Orca spoke (its "SPEECH OUTPUT" debug lines); the
# whole debug file is kept in OUT_DIR. Not a test: Orca's wording changes between its releases.
# Needs orca, at-spi2-core, dbus-daemon, Xvfb and xdotool (Debian packages of those names).
#
# usage: tools/orca_reads.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$(cd "$1" && pwd) out=${2:-$(mktemp -d)}
root=$(cd "$(dirname "$0")/.." && pwd)
unset DISPLAY WAYLAND_DISPLAY
. "$root/bench/window/xsession.sh"   # Xvfb, $data with the consent given, find_window
mkdir -p "$out"
home=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$home" "$data"
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Speech goes to speech-dispatcher's silent module; Orca logs each utterance anyway.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n' \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"

read -r address pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
pids+=("$pid")
export DBUS_SESSION_BUS_ADDRESS=$address
XDG_DATA_DIRS=/usr/local/share:/usr/share /usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
sleep 1

"$build/vantor-addons" --data-dir "$data" --scale 0.3796 --log "$out/app.log" 2>/dev/null &
app=$!
pids+=("$app")
win=$(find_window "$app" "Vantor Add-ons")
sleep 6  # the loading screen, then the main menu

orca --replace --debug-file "$out/orca-debug.txt" >"$out/orca.out" 2>&1 &
pids+=($!)
sleep 8
xdotool windowfocus --sync "$win" 2>/dev/null || true
for _ in 1 2 3 4; do
    xdotool key --window "$win" Tab
    sleep 2
done
sleep 2
grep -a "SPEECH OUTPUT" "$out/orca-debug.txt" | sed "s/^ *//" || echo "orca_reads.sh: Orca said nothing (see $out)"
