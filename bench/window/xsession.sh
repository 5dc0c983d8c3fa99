# Sourced by bench/window_cpu.sh and bench/frames_cpu.sh: what a CPU measurement of a window
# needs. Sets `data` (a fresh data folder with the consent already given) and `ticks`; without
# DISPLAY, starts an Xvfb of XSESSION_SCREEN (default 1920x1080x24) for this run alone. Everything
# it starts or makes goes at exit.
#   cpu_ticks PID          utime+stime of all the process's threads, in clock ticks
#   report WHAT PID T0 NS  prints WHAT's CPU since T0 ticks and NS (date +%s%N)
#   find_window PID TITLE  the process's window id, once it shows
bench_name=$(basename "$0")
data=$(mktemp -d)
xvfb=""
trap 'rm -rf "$data"; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
printf '{"IsAdmobNpa": "0", "IsPeloraAdsConsent": "true", "soundLv": 0.0}\n' >"$data/prefs.json"
ticks=$(getconf CLK_TCK)

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display number and writes it to the pipe once it listens.
    mkfifo "$data/display"
    Xvfb -displayfd 3 -screen 0 "${XSESSION_SCREEN:-1920x1080x24}" -nolisten tcp \
        3>"$data/display" 2>/dev/null &
    xvfb=$!
    read -r -t 20 number <"$data/display" || { echo "$bench_name: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$number"
fi

cpu_ticks() {
    # The command name (field 2) may hold spaces: count from the closing parenthesis.
    local stat; stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    set -- $stat
    echo $(( ${12} + ${13} ))
}

report() {  # what, process, ticks at start, start time (ns)
    local used=$(( $(cpu_ticks "$2") - $3 )) wall=$(( $(date +%s%N) - $4 ))
    awk -v what="$1" -v t="$used" -v hz="$ticks" -v ns="$wall" 'BEGIN {
        printf "%s: %.2f s cpu over %.2f s = %.1f%% of a core\n", what, t / hz, ns / 1e9,
               100 * (t / hz) / (ns / 1e9) }'
}

# A search fails when a window it looks at goes away meanwhile (SDL opens and closes helper
# windows while it starts): it is tried again.
find_window() {  # process, title
    local win=""
    while [ -z "$win" ]; do
        kill -0 "$1" 2>/dev/null || { echo "$bench_name: $2 ended before its window showed" >&2; exit 1; }
        win=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1) || true
        [ -n "$win" ] || sleep 0.2
    done
    echo "$win"
}
