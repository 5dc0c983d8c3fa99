#!/usr/bin/env bash
# scripts/install-mime.sh on a stand-in home: registers once, leaves a database that already
# knows the types alone, and --remove takes the registration away.
set -euo pipefail
script=$1
command -v update-mime-database >/dev/null || { echo "no update-mime-database; skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$work/system"
mkdir -p "$HOME" "$XDG_DATA_DIRS"
fail=0
problem() { echo "check_install_mime: $*" >&2; fail=1; }
types="$XDG_DATA_HOME/mime/types"

"$script" >/dev/null
grep -qx application/x-mcpack "$types" && grep -qx application/x-mcworld "$types" &&
    grep -qx application/x-mctemplate "$types" && grep -qx application/x-mcaddon "$types" ||
    problem "the first run did not register the types"

touch -d '2001-01-01' "$types"
"$script" >"$work/second.txt"
[ "$(stat -c %Y "$types")" = "$(date -d 2001-01-01 +%s)" ] || problem "the second run rebuilt the database"
[ ! -s "$work/second.txt" ] || problem "the second run said: $(cat "$work/second.txt")"

# Known system-wide (an installed package): nothing is written for the user.
"$script" --remove >/dev/null
[ ! -e "$XDG_DATA_HOME/mime/packages/vantor-addons.xml" ] || problem "--remove left the file"
! grep -qx application/x-mcpack "$types" || problem "--remove left the type in the database"
mkdir -p "$XDG_DATA_DIRS/mime"
printf 'application/x-mcpack\napplication/x-mcaddon\napplication/x-mcworld\napplication/x-mctemplate\n' >"$XDG_DATA_DIRS/mime/types"
"$script" >/dev/null
[ ! -e "$XDG_DATA_HOME/mime/packages/vantor-addons.xml" ] || problem "registered although the system knows the types"

exit $fail
