#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang 16) and runs each for a while, seeded
# from our own files, then prints runs and crashes per target. Exit status 1 when any crashed.
#
#   scripts/fuzz.sh [--seconds N | --minutes N] [--jobs J] [--no-build] [TARGET...]
#
# TARGET is a name like "script" or "fuzz_script" (default: all). --jobs runs that many targets
# at once, one process each (default 1). The corpus grows in build/fuzz/corpus/TARGET between
# runs; crash inputs land in build/fuzz/crashes/TARGET/ (replay: build/fuzz/fuzz/fuzz_X FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=30 jobs=1 build=1 targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --minutes) seconds=$(( $2 * 60 )); shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) targets+=("fuzz_${1#fuzz_}"); shift ;;
    esac
done

if [ "$build" = 1 ]; then
    ./scripts/deps.sh --fuzz
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j"${VANTOR_FUZZ_BUILD_JOBS:-$(nproc)}" >/dev/null
fi
bin=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Seeds: the files each parser reads in the product, gathered fresh on every run.
seed() {
    local name=$1 dir=build/fuzz/seeds/$1
    rm -rf "$dir"; mkdir -p "$dir"
    case "$name" in
        fuzz_scene) cp assets/scene/*.json assets/scene/screens/*.json "$dir"/ ;;
        fuzz_strings) cp assets/translations.tsv "$dir"/
                      head -n 5 assets/translations.tsv > "$dir"/short.tsv ;;
        fuzz_prefs) cp fuzz/seeds/prefs/* "$dir"/ ;;
        fuzz_richtext) cp fuzz/seeds/richtext/* "$dir"/
                       # every translated text that carries markup, one file each
                       tail -n +2 assets/translations.tsv | tr '\t' '\n' | grep '<' |
                           split -l 1 - "$dir"/tsv- ;;
        fuzz_script) cp tests/scenarios/*.scn scripts/*.scn "$dir"/ ;;
        # typed text, a composition, editing keys, a paste with a line break
        fuzz_text_edit) printf '\000\005hello\001\006\343\201\253\343\201\273\002\000\002\006\000\004a\r\nb' \
                            > "$dir"/typed ;;
        fuzz_catalogue) cp assets/catalogue.json "$dir"/ ;;
        fuzz_remote_catalogue) cp fuzz/seeds/remote/* "$dir"/ ;;
        fuzz_manifest) cp assets/addons/* "$dir"/
                       # the manifests inside them, and a global pack list as the game writes it
                       python3 - "$dir" assets/addons/* <<'PY'
import sys, zipfile, os
out = sys.argv[1]
for n, archive in enumerate(sys.argv[2:]):
    with zipfile.ZipFile(archive) as z:
        for i, name in enumerate(x for x in z.namelist() if x.endswith("manifest.json")):
            with open(os.path.join(out, "manifest-%d-%d.json" % (n, i)), "wb") as f:
                f.write(z.read(name))
with open(os.path.join(out, "global_resource_packs.json"), "w") as f:
    f.write('\ufeff[{"pack_id": "2cdfeb3b-716c-50b2-b51c-45188875e5c1", "version": [1, 1, 0]}]\n')
PY
                       ;;
    esac
    echo "$dir"
}

dict_for() {
    case "$1" in
        fuzz_scene|fuzz_prefs|fuzz_catalogue|fuzz_manifest|fuzz_game_index|fuzz_remote_catalogue) echo fuzz/json.dict ;;
        fuzz_script) echo fuzz/script.dict ;;
        fuzz_richtext) echo fuzz/richtext.dict ;;
    esac
}

run_one() {
    local name=$1
    local corpus=build/fuzz/corpus/$name crashes=build/fuzz/crashes/$name
    local log=build/fuzz/logs/$name.log
    mkdir -p "$corpus" "$crashes" build/fuzz/logs
    local seeds dict args=()
    seeds=$(seed "$name")
    dict=$(dict_for "$name")
    [ -n "$dict" ] && args+=("-dict=$dict")
    local before
    before=$(find "$crashes" -type f | wc -l)
    set +e
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$bin/$name" "${args[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$corpus" "$seeds" >"$log" 2>&1
    local status=$?
    set -e
    local after runs
    after=$(find "$crashes" -type f | wc -l)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n1)
    local crashed=$(( after - before ))
    [ "$status" -ne 0 ] && [ "$crashed" -eq 0 ] && crashed=1
    printf '%-16s %12s runs %4d crashes %8d corpus\n' "${name#fuzz_}" "${runs:-?}" "$crashed" \
        "$(find "$corpus" -type f | wc -l)" >"build/fuzz/logs/$name.result"
    [ "$crashed" -eq 0 ]
}

echo "fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time"
failed=0 running=0
for t in "${targets[@]}"; do
    [ -x "$bin/$t" ] || { echo "no such fuzz target: $t" >&2; exit 2; }
done
pids=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
for t in "${targets[@]}"; do cat "build/fuzz/logs/$t.result"; done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: crashes found; inputs under build/fuzz/crashes/, logs under build/fuzz/logs/" >&2
    exit 1
fi
