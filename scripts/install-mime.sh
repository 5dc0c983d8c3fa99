#!/usr/bin/env bash
# Registers the add-on file types with shared-mime-info for the current user, so that a program
# (the game's launcher) can claim them and the app's opener can find it:
#   application/x-mcpack  (*.mcpack)   application/x-mcaddon (*.mcaddon)
# Safe to run any number of times. Honours XDG_DATA_HOME.
set -euo pipefail
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
mime_dir="$data_home/mime"
packages="$mime_dir/packages"
target="$packages/vantor-addons.xml"
mkdir -p "$packages"
tmp="$(mktemp "$packages/.vantor-addons.xml.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
cat > "$tmp" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-mcpack">
    <comment>Minecraft add-on pack</comment>
    <sub-class-of type="application/zip"/>
    <glob pattern="*.mcpack"/>
  </mime-type>
  <mime-type type="application/x-mcaddon">
    <comment>Minecraft add-on</comment>
    <sub-class-of type="application/zip"/>
    <glob pattern="*.mcaddon"/>
  </mime-type>
</mime-info>
XML
if [ -f "$target" ] && cmp -s "$tmp" "$target"; then
    rm -f "$tmp"
else
    mv "$tmp" "$target"
fi
trap - EXIT
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$mime_dir"
else
    echo "install-mime: update-mime-database not found (package shared-mime-info); the types" \
         "are written to $target and take effect once it runs" >&2
fi
