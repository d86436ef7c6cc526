#!/usr/bin/env bash
# lum-script whose standard output is closed early (its reader, here head, has gone): the run
# ends as on a closed window, status 0, lum.ini written, no display-list file left.
# Usage: closed_output_test.sh BIN_DIR DRAWING
set -u
bin="$1"; drawing="$2"
dir="$(mktemp -d)"; trap 'rm -rf "$dir"' EXIT
for f in lum-script lum.rf lum1.rf lum.vf lum.mnu lum.hlp; do
  [ -e "$bin/$f" ] && cp "$bin/$f" "$dir/"
done
mkdir "$dir/tmp"
# A first run writes the settings (its font prompt taken); the next one opens the drawing at once.
( cd "$dir" && printf 'key Enter\n' | TMP="$dir/tmp" ./lum-script - >/dev/null 2>&1 )
if [ ! -s "$dir/lum.ini" ] || grep -q entities "$dir/lum.ini"; then echo "the first run wrote no settings"; exit 1; fi
for i in $(seq 400); do echo "row 38"; echo "key z"; done > "$dir/script.txt"
( cd "$dir" && TMP="$dir/tmp" ./lum-script --time-limit 60 script.txt "$drawing" 2>"$dir/err" | head -c 1 >/dev/null
  echo "${PIPESTATUS[0]}" > "$dir/status" )
fail=0
status="$(cat "$dir/status")"
[ "$status" = 0 ] || { echo "lum-script ended with status $status (141: killed by SIGPIPE)"; fail=1; }
grep -q "$(basename "$drawing")" "$dir/lum.ini" || { echo "lum.ini was not written (no recent entry)"; fail=1; }
left="$(ls -A "$dir/tmp")"
[ -z "$left" ] || { echo "left in the temporary directory: $left"; fail=1; }
[ -s "$dir/err" ] && { echo "on standard error:"; cat "$dir/err"; fail=1; }
exit "$fail"
