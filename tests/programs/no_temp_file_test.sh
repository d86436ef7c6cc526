#!/usr/bin/env bash
# Nowhere to create the display-list file (TMP and the system's directory both read-only, in a
# private mount namespace): lum-script shows the directory and the reason on the status line,
# not a fault of the drawing, and lumdump says the same with status 1. Skipped (77) where the
# host allows no mount namespace.
# Usage: no_temp_file_test.sh BIN_DIR DRAWING
set -u
bin="$1"; drawing="$2"
if [ "${LUM_IN_NAMESPACE:-}" != 1 ]; then
  unshare -m true 2>/dev/null || { echo "no mount namespace here: skipped"; exit 77; }
  LUM_IN_NAMESPACE=1 exec unshare -m bash "$0" "$@"
fi
dir="$(mktemp -d -p "$bin" notmp.XXXXXX)"; trap 'umount "$dir/ro" /tmp 2>/dev/null; rm -rf "$dir"' EXIT
for f in lum-script lum.rf lum1.rf lum.vf lum.mnu lum.hlp; do
  [ -e "$bin/$f" ] && cp "$bin/$f" "$dir/"
done
mkdir "$dir/ro"
( cd "$dir" && printf 'key Enter\n' | ./lum-script - >/dev/null 2>&1 )  # settings: no font prompt next
mount -t tmpfs -o ro none /tmp && mount -t tmpfs -o ro none "$dir/ro" || { echo "mount refused: skipped"; exit 77; }
fail=0
row="$(cd "$dir" && printf 'row 38\n' | TMP="$dir/ro" ./lum-script - "$drawing")"
case "$row" in
  *"Cannot create the temporary file in "*"/ro/: Read-only file system"*) ;;
  *) echo "status line: $row"; fail=1 ;;
esac
err="$(TMP="$dir/ro" "$bin/lumdump" "$drawing" 2>&1 >/dev/null)"; status=$?
[ "$status" = 1 ] || { echo "lumdump status $status"; fail=1; }
[ "$err" = "lumdump: $drawing: cannot create the temporary file in $dir/ro/: Read-only file system" ] ||
  { echo "lumdump said: $err"; fail=1; }
exit "$fail"
