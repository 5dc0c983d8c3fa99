#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with prefix /usr and checks the tree: every file a
# desktop expects, the validators (when installed), and the installed program running from it
# with its own assets. With --package it also builds the .deb and .tar.gz and runs lintian.
set -euo pipefail
cmake=$1
build=$2
package=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
problem() { echo "check_install: $*" >&2; fail=1; }

DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
id=com.vantor.addons
for f in bin/vantor-addons \
         share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml \
         share/mime/packages/vantor-addons.xml \
         share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/128x128/apps/$id.png \
         share/icons/hicolor/256x256/apps/$id.png \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/vantor-addons.1.gz \
         share/doc/vantor-addons/copyright \
         share/doc/vantor-addons/changelog.gz \
         share/vantor-addons/assets/catalogue.json \
         share/vantor-addons/assets/translations.tsv \
         share/vantor-addons/assets/scene/main.json \
         share/vantor-addons/assets/icon/$id-128.png; do
    [ -s "$root/$f" ] || problem "missing or empty: /usr/$f"
done
[ -x "$root/bin/vantor-addons" ] || problem "/usr/bin/vantor-addons is not executable"
for size in 48 128 256; do
    # PNG header: width and height are big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" | tr -s ' ')
    want=" 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
    [ "$dims" = "$want" ] || problem "the ${size}x${size} icon is not ${size}x${size}:$dims"
done
grep -q '^Categories=.*Game;' "$root/share/applications/$id.desktop" || problem "desktop entry: no Game category"
grep -q '^MimeType=.*application/x-mcpack;.*application/x-mcaddon;.*application/x-mcworld;.*application/x-mctemplate;' "$root/share/applications/$id.desktop" ||
    problem "desktop entry: the add-on types are not listed"
# The files it claims reach it: the file manager passes them as URIs.
grep -qx 'Exec=vantor-addons %U' "$root/share/applications/$id.desktop" ||
    problem "desktop entry: Exec does not pass the opened files"
grep -q 'Copyright: .*vantor-addons developers' "$root/share/doc/vantor-addons/copyright" &&
    grep -q '^License: MIT' "$root/share/doc/vantor-addons/copyright" || problem "copyright file: not MIT"
[[ "$(zcat "$root/share/man/man1/vantor-addons.1.gz")" == *data-dir* ]] || problem "man page: no options"

# The man page documents every option --help lists.
man_text=$(zcat "$root/share/man/man1/vantor-addons.1.gz")
for option in $("$root/bin/vantor-addons" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    [[ "$man_text" == *"\fB$option\fR"* ]] ||
        problem "the man page does not document $option"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || problem "desktop-file-validate failed"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >"$work/as.txt" 2>&1 ||
        { cat "$work/as.txt" >&2; problem "appstreamcli validate failed"; }
fi
if command -v update-mime-database >/dev/null; then
    # The package file builds a database that knows both types.
    mkdir -p "$work/mime/packages"
    cp "$root/share/mime/packages/vantor-addons.xml" "$work/mime/packages/"
    update-mime-database "$work/mime" 2>"$work/mime.txt" || problem "update-mime-database: $(cat "$work/mime.txt")"
    for t in application/x-mcpack application/x-mcaddon application/x-mcworld application/x-mctemplate; do
        grep -qx "$t" "$work/mime/types" || problem "the MIME database lacks $t"
    done
fi
if command -v man >/dev/null; then
    [[ "$(MANWIDTH=80 man -l "$root/share/man/man1/vantor-addons.1.gz" 2>"$work/man.txt")" == *XDG_CONFIG_HOME* ]] ||
        problem "man cannot show the page: $(cat "$work/man.txt")"
fi

# The installed program runs with the assets beside it. The build tree's assets are still there,
# so a damaged installed copy must make it fail: that shows which folder it reads.
exe="$root/bin/vantor-addons"
run() { HOME="$work/home" "$exe" --headless --script - --data-dir "$work/data" >"$work/out.txt" 2>&1 <<<"frames 3"; }
version=$("$exe" --version)
[[ "$version" =~ ^vantor-addons\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || problem "--version: $version"
run || problem "the installed program failed: $(cat "$work/out.txt")"
mv "$root/share/vantor-addons/assets/scene/main.json" "$work/main.json"
if run; then
    problem "the installed program did not read its installed assets"
elif ! grep -q "$work/root/usr/share/vantor-addons/assets" "$work/out.txt"; then
    problem "the failure does not name the installed assets: $(cat "$work/out.txt")"
fi

if [ "$package" = --package ]; then
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.txt" 2>&1) ||
        { cat "$work/cpack.txt" >&2; problem "cpack failed"; }
    deb=$(compgen -G "$work/packages/*.deb" | head -1 || true)
    tgz=$(compgen -G "$work/packages/*.tar.gz" | head -1 || true)
    [ -n "$deb" ] || problem "no .deb built"
    [ -n "$tgz" ] || problem "no .tar.gz built"
    if [ -n "$deb" ]; then
        [[ "$(dpkg-deb -f "$deb" Depends)" == *libsdl2-2.0-0* ]] || problem "the .deb lacks the library dependencies"
        dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control.txt"
        for s in preinst postinst prerm postrm; do
            ! grep -qx "./$s" "$work/control.txt" || problem "the .deb has a $s script"
        done
        dpkg-deb -c "$deb" >"$work/deb.txt"
        grep -q ' ./usr/bin/vantor-addons$' "$work/deb.txt" || problem "the .deb has no /usr/bin/vantor-addons"
        if command -v lintian >/dev/null; then
            lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
            if grep -q 'desktop-mime-but-no-exec-code' "$work/lintian.txt"; then
                problem "lintian: the desktop entry claims types but passes no file"
            fi
            if grep -q '^E:' "$work/lintian.txt"; then
                cat "$work/lintian.txt" >&2
                problem "lintian reports errors"
            fi
        fi
    fi
    if [ -n "$tgz" ]; then
        # Unpacked anywhere, the program finds the assets beside it.
        mkdir -p "$work/unpacked"
        tar -xzf "$tgz" -C "$work/unpacked"
        exe=$(compgen -G "$work/unpacked/*/bin/vantor-addons" | head -1 || true)
        if [ -z "$exe" ]; then
            problem "the tarball has no bin/vantor-addons"
        else
            rm -rf "$work/data"
            run || problem "the program from the tarball failed: $(cat "$work/out.txt")"
        fi
    fi
fi
exit $fail
