#!/usr/bin/env bash
# The render and end-to-end tests under ThreadSanitizer: the passes split over worker threads
# (in the render tests and in the viewer the end-to-end tests run). Only those test programs
# and what they run are built. Usage: scripts/tsan.sh [build directory, default build-tsan]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-tsan}"
jobs="${LUM_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_TSAN=ON -DLUM_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target test_render test_e2e lum-script lum_fonts lum_demo_drawing
# The suites of the two programs (the other programs are not built here).
suites="$( ("$build/bin/test_render" --gtest_list_tests; "$build/bin/test_e2e" --gtest_list_tests) |
  grep -v '^ ' | tr -d '.' | sort -u | paste -sd'|')"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# The equality tests over every shared drawing take too long here: EveryPassOnBig30k stands in.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900 -R "^($suites)\\." -E '^ParallelPasses\.FourThreads'
echo "ThreadSanitizer: render and end-to-end tests passed."
