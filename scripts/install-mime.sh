#!/usr/bin/env bash
# Registers the add-on file types with shared-mime-info for the current user, so that a program
# (the game's launcher) can claim them and the app's opener can find it:
#   application/x-mcpack  (*.mcpack)   application/x-mcaddon (*.mcaddon)
#   application/x-mcworld (*.mcworld)  application/x-mctemplate (*.mctemplate)
# Does nothing when a MIME database already knows them all (an installed package brings its own, or
# an earlier run registered them), so the user's database is only rebuilt once.
#   --remove   takes the per-user registration away again.
# Honours XDG_DATA_HOME and XDG_DATA_DIRS.
set -euo pipefail
source_xml="$(cd "$(dirname "$0")/.." && pwd)/packaging/vantor-addons.xml"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
mime_dir="$data_home/mime"
target="$mime_dir/packages/vantor-addons.xml"
types=(application/x-mcpack application/x-mcaddon application/x-mcworld application/x-mctemplate)

rebuild() {
    if command -v update-mime-database >/dev/null 2>&1; then
        update-mime-database "$mime_dir"
    else
        echo "install-mime: update-mime-database not found (package shared-mime-info); the" \
             "change to $mime_dir/packages takes effect once it runs" >&2
    fi
}

if [ "${1:-}" = "--remove" ]; then
    if [ ! -f "$target" ]; then
        echo "install-mime: the add-on types are not registered for this user"
        exit 0
    fi
    rm -f "$target"
    rebuild
    echo "install-mime: removed $target"
    exit 0
fi

known_in() {
    local t
    [ -f "$1/mime/types" ] || return 1
    for t in "${types[@]}"; do grep -qxF "$t" "$1/mime/types" || return 1; done
}
IFS=: read -r -a data_dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
for dir in "$data_home" "${data_dirs[@]}"; do
    [ -n "$dir" ] && known_in "$dir" && exit 0
done

mkdir -p "$mime_dir/packages"
tmp="$(mktemp "$mime_dir/packages/.vantor-addons.xml.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
cp "$source_xml" "$tmp"
chmod 644 "$tmp"
mv "$tmp" "$target"
trap - EXIT
rebuild
echo "install-mime: registered the add-on file types for this user in $target" \
     "(./scripts/install-mime.sh --remove takes them away)"
