#!/usr/bin/env bash
# Builds everything and runs every test: a Release build, then the same suite under ASan+UBSan.
# Usage: ./test.sh [--no-sanitize]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
jobs="$(nproc)"
run_suite() {
  local build="$1"; shift
  cmake -S "$here" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600
}
run_suite "$here/build-test" -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" != "--no-sanitize" ]; then
  # Leaks inside third-party libraries (D-Bus under X11) are suppressed by library name.
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_SANITIZE=ON -DLUM_BENCH=OFF
fi
echo "All tests passed."
