#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the apt-get line to run and stops.
# --content also installs the game maker's add-on validator (pinned in tools/validator/) into
# build/content-tools/, never globally.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
          nlohmann-json3-dev libsimdjson-dev libcurl4-openssl-dev libfontconfig-dev libzip-dev libsodium-dev zlib1g-dev unzip
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core shared-mime-info xdg-utils python3
          scdoc desktop-file-utils appstream lintian
          libdbus-1-dev dbus-daemon at-spi2-core python3-dbus  # the screen reader bridge and its test
          nginx minisign)  # the catalogue tests serve a signed catalogue with nginx
content=0
for arg in "$@"; do
    case "$arg" in
        --run|--soak) packages+=(xvfb) ;;
        # The fuzz targets need clang 16 and its libFuzzer runtime (clang 14 does not build the tree).
        --fuzz) packages+=(clang-16 libclang-rt-16-dev) ;;
        # bench/catalogue_bench.sh times whole runs and opens the window on a virtual display.
        --bench) packages+=(time bc xvfb) ;;
        --content) content=1; packages+=(nodejs) ;;
        *) echo "deps.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == *"install ok installed"* ]] || missing+=("$p")
done
# Some nodejs builds carry npm, Debian's does not.
[ $content -eq 1 ] && ! command -v npm >/dev/null && missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run this, then start again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi

if [ $content -eq 1 ]; then
    # The exact tree of the lock file; install scripts stay off (the validator needs none).
    dest=build/content-tools
    if ! cmp -s tools/validator/package-lock.json "$dest/package-lock.json" || [ ! -x "$dest/node_modules/.bin/mct" ]; then
        mkdir -p "$dest"
        cp tools/validator/package.json tools/validator/package-lock.json "$dest/"
        npm ci --prefix "$dest" --ignore-scripts --no-audit --no-fund --loglevel=error
    fi
fi
