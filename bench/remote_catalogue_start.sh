#!/usr/bin/env bash
# Time to a usable list with a remote catalogue: the whole process, from start to the mod list
# showing every entry (the runner's `until modList N`), with a stored N-entry catalogue of
# distinct entries (bench/make_catalogue.py --remote, served by nginx on 127.0.0.1; the refresh
# at start is the usual one request answered 304) against the bundled 8 entries alone. Paired
# runs with farm-bench when it is there, else plain timings. Prints figures; judges nothing.
#
# Run from the repository root after a build: bench/remote_catalogue_start.sh [BUILD_DIR] [N]
# (default build/default, 100000). Needs nginx (scripts/deps.sh installs it).
set -euo pipefail
build=${1:-build/default}
count=${2:-100000}
exe=$(realpath "$build/vantor-addons")
work=$(mktemp -d)
nginx_pid=
cleanup() {
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "== making $count distinct entries"
python3 bench/make_catalogue.py "$count" "$work/remote" --remote "$exe"
echo "index: $(stat -c %s "$work/remote/site/index-1.json") bytes"

port=$((20000 + RANDOM % 20000))
mkdir -p "$work/nginx/tmp"
user=$([ "$(id -u)" -eq 0 ] && echo "user root;" || true)
cat >"$work/nginx/nginx.conf" <<CONF
$user
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/tmp;
  proxy_temp_path $work/nginx/tmp;
  fastcgi_temp_path $work/nginx/tmp;
  uwsgi_temp_path $work/nginx/tmp;
  scgi_temp_path $work/nginx/tmp;
  types { application/json json; image/png png; application/octet-stream mcaddon mcpack; }
  etag on;
  gzip on;
  gzip_types application/json;
  server { listen 127.0.0.1:$port; root $work/remote/site; }
}
CONF
/usr/sbin/nginx -q -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do [ -s "$work/nginx/nginx.pid" ] && break; sleep 0.1; done

scenario() {  # N -> until the list holds N entries
    cat <<SCN
ad admob interstitial load fail nofill
ad pelora load fail nofill
frames 2
tap ConsentScreen.acceptButton
wait 8
tap MainMenu.modsButton
until modList $1 60
SCN
}
scenario $((count + 8)) >"$work/remote.scn"
scenario 8 >"$work/bundled.scn"
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
    XDG_CACHE_HOME=$work/home/cache
mkdir -p "$HOME"
remote=("$exe" --headless --script "$work/remote.scn" --data-dir "$work/data-remote"
    --downloads "$work/dl" --log "$work/remote.log"
    --catalogue "http://127.0.0.1:$port/entry.json" --catalogue-key "$work/remote/publisher.pub")
bundled=("$exe" --headless --script "$work/bundled.scn" --data-dir "$work/data-bundled"
    --downloads "$work/dl" --log "$work/bundled.log")

echo "== first start: the index fetched, checked and stored"
/usr/bin/time -f "wall %e s  peak RSS %M KiB" "${remote[@]}" | grep '"ok":false' || true
"${bundled[@]}" | grep '"ok":false' || true
ls -l "$work/data-remote/catalogue" | sed 's/^/  /'

echo "== later starts: stored $count entries (A) against the bundled 8 (B)"
if command -v farm-bench >/dev/null; then
    farm-bench -n 15 --timeout 600 --vs "${bundled[*]}" -- "${remote[@]}"
else
    for label in remote bundled; do
        declare -n cmd=$label
        for _ in 1 2 3; do /usr/bin/time -f "$label: wall %e s  cpu %U+%S s  peak RSS %M KiB" "${cmd[@]}" >/dev/null; done
    done
fi
