#!/usr/bin/env bash
# The monkey soak in the real window, on a virtual X display: draws every frame with SDL on the
# measured clock, so the hours are real hours. Arguments go to monkey_soak (--hours, --seed, ...).
#   tools/monkey_soak_xvfb.sh [--build DIR] --hours 8 --seed 3
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/ci
if [ "${1:-}" = "--build" ]; then build=$2; shift 2; fi
./scripts/deps.sh --soak
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/monkey_soak" --window "$@"
