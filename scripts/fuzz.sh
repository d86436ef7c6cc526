#!/bin/sh
# Builds the libFuzzer targets in build-fuzz with clang (ASan + UBSan) and runs each for SECONDS
# seconds (default 60) from seeds made of the real files and the seeds kept in
# tests/fuzz/corpus/<target>/. New corpus entries and crash files stay under build-fuzz/
# (corpus/<target>/, artifacts/). Exits non-zero when any target found a crash.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 300 dwg_load_fuzz
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
shared="${LUM_SHARED_DIR:-$root/../shared}"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets="$*"
[ -n "$targets" ] || targets="dwg_load_fuzz dwg_scan_fuzz display_list_fuzz shx_font_fuzz menu_file_fuzz settings_fuzz font_files_fuzz help_file_fuzz script_parser_fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLUM_FUZZ=ON -DLUM_SANITIZE=ON -DLUM_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_SHARED_DIR="$shared" >/dev/null
cmake --build "$build" --target lum_fuzz lum_fonts txt_shx -j"$(nproc)"

seeds="$build/seeds"
mkdir -p "$seeds/dwg" "$seeds/list" "$seeds/shx" "$seeds/menu" "$seeds/help" "$seeds/fonts" "$seeds/settings" "$build/artifacts"
for f in "$shared"/dwg/*.dwg "$shared"/dwg/*.DWG; do [ -f "$f" ] && cp "$f" "$seeds/dwg/"; done
for f in "$shared"/shx/*.shx "$build"/bin/fonts/*.shx; do [ -f "$f" ] && cp "$f" "$seeds/shx/"; done
cp "$root/resources/lum.mnu" "$seeds/menu/"
cp "$root/resources/lum.hlp" "$seeds/help/"
for f in lum.rf lum1.rf lum.vf; do [ -f "$build/bin/$f" ] && cp "$build/bin/$f" "$seeds/fonts/"; done
# Relative names: the loader keeps 64 characters of a drawing's path.
(cd "$seeds/dwg" && "$build/bin/lum_list_seeds" "$seeds/list" * >/dev/null)
# A settings file as the viewer writes it: 6590 bytes of the defaults with one recent drawing.
head -c 6590 /dev/zero > "$seeds/settings/lum.ini"
printf '\017\000\000\001\001fonts/' | dd of="$seeds/settings/lum.ini" conv=notrunc status=none
printf '\003\000C:/DRAWINGS' | dd of="$seeds/settings/lum.ini" bs=1 seek=70 conv=notrunc status=none
printf 'PLAN.DWG' | dd of="$seeds/settings/lum.ini" bs=1 seek=332 conv=notrunc status=none

seed_dir() {
  case "$1" in
    dwg_load_fuzz|dwg_scan_fuzz) echo "$seeds/dwg" ;;
    display_list_fuzz) echo "$seeds/list" ;;
    shx_font_fuzz) echo "$seeds/shx" ;;
    menu_file_fuzz) echo "$seeds/menu" ;;
    help_file_fuzz) echo "$seeds/help" ;;
    font_files_fuzz) echo "$seeds/fonts" ;;
    settings_fuzz) echo "$seeds/settings" ;;
    script_parser_fuzz) ;;  # the kept seeds only
    *) echo "unknown target $1" >&2; exit 2 ;;
  esac
}

status=0
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  log="$build/artifacts/$t.log"
  made=$(seed_dir "$t") || exit 2
  kept="$root/tests/fuzz/corpus/$t"
  set -- "$corpus"
  [ -n "$made" ] && set -- "$@" "$made"
  [ -d "$kept" ] && set -- "$@" "$kept"
  "$build/bin/$t" "$@" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1 || status=1
  tail -n 12 "$log"
done
exit $status
