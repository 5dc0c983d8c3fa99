#!/usr/bin/env bash
# Builds everything and runs every test (unit tests and headless scenario scripts).
# VANTOR_PRESET picks the CMake preset (default: "default"; CI uses "ci" and "ci-asan").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --content
preset=${VANTOR_PRESET:-default}
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$jobs"
ctest --preset "$preset" -j"$jobs"
