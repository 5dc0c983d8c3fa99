#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the apt-get line to run and stops.
set -euo pipefail

packages=(build-essential cmake pkg-config
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
          nlohmann-json3-dev libsimdjson-dev libcurl4-openssl-dev libfontconfig-dev libzip-dev libsodium-dev unzip
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core shared-mime-info xdg-utils python3
          scdoc desktop-file-utils appstream lintian
          nginx minisign)  # the catalogue tests serve a signed catalogue with nginx
[ "${1:-}" = "--run" ] && packages+=(xvfb)
# The fuzz targets need clang 16 and its libFuzzer runtime (clang 14 does not build the tree).
[ "${1:-}" = "--fuzz" ] && packages+=(clang-16 libclang-rt-16-dev)
[ "${1:-}" = "--soak" ] && packages+=(xvfb)
# bench/catalogue_bench.sh times whole runs and opens the window on a virtual display.
[ "${1:-}" = "--bench" ] && packages+=(time bc xvfb)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == *"install ok installed"* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this, then start again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
