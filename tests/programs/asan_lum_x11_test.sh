#!/usr/bin/env bash
# The sanitizer build of lum under X11 (Xvfb) opens a drawing and, ended by SIGTERM as by a
# closed window, exits 0: no leak report at exit with scripts/lsan.supp (LSAN_OPTIONS, set by
# the test), the display-list file removed. Skipped (77) without xvfb-run.
# Usage: asan_lum_x11_test.sh BIN_DIR DRAWING
set -u
bin="$1"; drawing="$2"
command -v xvfb-run >/dev/null || { echo "no xvfb-run: skipped"; exit 77; }
case "${LSAN_OPTIONS:-}" in *suppressions=*) ;; *) echo "LSAN_OPTIONS names no suppressions file"; exit 1 ;; esac
dir="$(mktemp -d)"; trap 'rm -rf "$dir"' EXIT
for f in lum lum-script lum.rf lum1.rf lum.vf lum.mnu lum.hlp; do
  [ -e "$bin/$f" ] && cp "$bin/$f" "$dir/"
done
mkdir "$dir/tmp"
( cd "$dir" && printf 'key Enter\n' | ./lum-script - >/dev/null 2>&1 )  # settings: no font prompt next
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 TMP="$dir/tmp"
cat > "$dir/run.sh" <<'RUN'
cd "$1"
./lum "$2" >out.txt 2>err.txt &
pid=$!
# Ended once the drawing is open (its display-list file is in tmp), or after 60 s.
for _ in $(seq 600); do [ -n "$(ls -A tmp)" ] && break; sleep 0.1; done
sleep 0.5
kill -TERM "$pid"
wait "$pid"
echo $? >status
RUN
timeout 120 xvfb-run -a bash "$dir/run.sh" "$dir" "$drawing" || { echo "xvfb-run failed"; exit 1; }
fail=0
status="$(cat "$dir/status" 2>/dev/null)"
[ "$status" = 0 ] || { echo "lum ended with status ${status:-none}"; fail=1; }
if grep -q "Sanitizer" "$dir/err.txt"; then echo "sanitizer output:"; cat "$dir/err.txt"; fail=1; fi
left="$(ls -A "$dir/tmp")"
[ -z "$left" ] || { echo "left in the temporary directory: $left"; fail=1; }
exit "$fail"
