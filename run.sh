#!/usr/bin/env bash
# Builds the viewer (Release) and runs it on a drawing (the demo lum.dwg when none is given).
# Without a display, renders the first screen to a PNG through the script back end instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUM_TESTS=OFF -DLUM_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
bin="$build/bin"
args=()
[ $# -gt 0 ] && args=("$(realpath "$1")") && shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  png="${LUM_SNAP:-$PWD/lum-screen.png}"
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the screen to a PNG instead."
  script="$(mktemp)"
  # A first run (no lum.ini yet) asks for the SHX font directory: Enter takes the shipped fonts.
  # A key then ends the presentation that follows the demo drawing (q means nothing to the viewer).
  { [ -e "$bin/lum.ini" ] || echo 'key Enter'; printf 'wait 100
key q
snap %s
' "$png"; } > "$script"
  "$bin/lum-script" "$script" "${args[@]}"
  rm -f "$script"
  echo "Screen saved to $png"
else
  exec "$bin/lum" "${args[@]}" "$@"
fi
