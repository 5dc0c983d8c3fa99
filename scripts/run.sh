#!/usr/bin/env bash
# Builds the app and runs it: in a window when there is a display, otherwise a short headless
# demo scenario that writes screenshots to out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)" --target vantor-addons
./scripts/install-mime.sh || echo "note: could not register the add-on file types" >&2
exe=build/default/vantor-addons
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
fi
mkdir -p out/demo
echo "No display: running the headless demo; screenshots go to out/demo/" >&2
exec "$exe" --headless --script scripts/demo.scn --data-dir out/demo/data \
    --downloads out/demo/downloads "$@"
