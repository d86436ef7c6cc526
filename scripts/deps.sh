#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: scripts/deps.sh [extra-package...]
set -euo pipefail
# clang and libclang-rt-14-dev (the libFuzzer and sanitizer runtimes) build the fuzz targets;
# clang-format is what scripts/check-format.sh runs; libcairo2-dev draws lum-export's SVG, PDF and PNG,
# which the export tests render again with rsvg-convert (librsvg2-bin) and pdftoppm (poppler-utils).
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format libcairo2-dev librsvg2-bin poppler-utils "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || {
    echo "Installing with sudo failed. Please install: ${missing[*]}" >&2; exit 1; }
else
  echo "Cannot install packages (not root and no sudo). Please install: ${missing[*]}" >&2
  exit 1
fi
