#!/usr/bin/env bash
# A monkey: random lum-script runs on the ASan + UBSan build for SECONDS seconds (default 60).
# Each run gets a random script (keys in every shift state, typing, moves that favour the menu
# bar and the bottom strip, raw motion, clicks, presses, releases, waits, rows and pictures), a
# drawing (real, cut short or byte-flipped on the fly, or hostile), a random or missing lum.ini,
# a usable, missing, full or refusing temporary directory, and sometimes a current directory
# removed under it. After each run: the status is an expected one, the sanitizers said nothing,
# lum.ini is whole (unchanged, or the 6590 bytes the viewer writes) with no half-saved copy
# beside it, and no display-list file is left. A failing run's script and what it printed go to
# build-monkey/failures/ and are printed; the monkey then exits 1.
#
#   scripts/monkey.sh [--seed N] [--run K] [SECONDS]
#
# The same seed gives the same runs in the same order; --run K replays run K of that seed alone.
# MONKEY_KEEP=1 keeps every run's directory under build-monkey/work/; MONKEY_DROP_AFTER=N sets
# lum-script's --drop-after (default 64; 0 lets a run stall until its time limit).
# shellcheck disable=SC2034  # the word lists are read through pick's name reference
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
shared="${LUM_SHARED_DIR:-$root/../shared}"
seed=""
only_run=""
seconds=60
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --run) only_run="$2"; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) seconds="$1"; shift ;;
  esac
done
[ -n "$seed" ] || seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))
case "$seed$seconds$only_run" in *[!0-9]*) echo "monkey: numbers only" >&2; exit 2 ;; esac

asan="$root/build-asan"
if [ ! -x "$asan/bin/lum-script" ]; then
  cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_SANITIZE=ON -DLUM_BENCH=OFF >/dev/null
fi
cmake --build "$asan" --target lum-script lum_fonts txt_shx -j"${MONKEY_JOBS:-3}" >/dev/null

out="$root/build-monkey"
bin="$out/bin"    # a copy of the program with its resource files: its lum.ini is the monkey's
work="$out/work"
failures="$out/failures"
rm -rf "$work"
mkdir -p "$bin" "$work" "$failures"
for f in lum-script lum.rf lum1.rf lum.vf lum.mnu lum.hlp; do cp "$asan/bin/$f" "$bin/"; done
if [ -d "$asan/bin/fonts" ]; then rm -rf "$bin/fonts"; cp -r "$asan/bin/fonts" "$bin/fonts"; fi

SETTINGS_BYTES=6590
# A settings file as the viewer writes it: the defaults with the font directory and one recent
# drawing; the runs start from it, cut, or byte-flipped.
good_ini="$out/good.ini"
head -c "$SETTINGS_BYTES" /dev/zero > "$good_ini"
printf '\017\000\000\001\001fonts/' | dd of="$good_ini" conv=notrunc status=none
printf '\003\000C:/DRAWINGS' | dd of="$good_ini" bs=1 seek=70 conv=notrunc status=none
printf 'PLAN.DWG' | dd of="$good_ini" bs=1 seek=332 conv=notrunc status=none
drawings=()
for f in "$shared"/dwg/*.dwg "$shared"/dwg/*.DWG; do [ -f "$f" ] && drawings+=("$f"); done
[ ${#drawings[@]} -gt 0 ] || { echo "monkey: no drawings in $shared/dwg (set LUM_SHARED_DIR)" >&2; exit 2; }

# A full temporary directory: a tiny tmpfs when this user may mount one, else a read-only
# directory (root writes there anyway, so then a file-size limit stands in for the full disk).
full_tmp="$out/full-tmp"
full_kind="readonly"
mkdir -p "$full_tmp"
if [ "$(id -u)" = 0 ] && { mountpoint -q "$full_tmp" || mount -t tmpfs -o size=64k tmpfs "$full_tmp" 2>/dev/null; }; then
  full_kind=tmpfs
  trap 'umount "$full_tmp" 2>/dev/null || true' EXIT
elif [ "$(id -u)" = 0 ]; then
  full_kind=fsize
else
  chmod 555 "$full_tmp"
fi

# $RANDOM is not used in subshells (bash seeds them anew): pick sets REPLY to an element of the
# array named by its argument.
pick() { local -n list=$1; REPLY="${list[RANDOM % ${#list[@]}]}"; }
BUTTONS=(left right both)
TMP_MODES=(usable usable missing full refusing)

# Esc at the main screen ends the run, so the plain keys leave it out and it comes rarely alone.
KEYS=(Enter Space Backspace Tab Up Down Left Right PgUp PgDn Home End Ins Del
      F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 {a..z} {0..9})
KEYS_WITH_ESC=(Esc "${KEYS[@]}")
PREFIXES=("" "Shift+" "Ctrl+" "Alt+" "Shift+Ctrl+" "Shift+Alt+" "Ctrl+Alt+" "Shift+Ctrl+Alt+")
PRINTABLE=' !"#$%&'\''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'

# One random script of N events on standard output.
generate_script() {
  local n=$1 i r text len j x
  for ((i = 0; i < n; ++i)); do
    r=$((RANDOM % 100))
    if ((r < 22)); then
      # Mostly plain keys, then every combination of the shift keys.
      pick KEYS; local key=$REPLY
      if ((RANDOM % 2)); then echo "key $key"; continue; fi
      pick KEYS_WITH_ESC; key=$REPLY
      pick PREFIXES
      # Ctrl gives no key word with a digit other than 2 and 6 (unless Alt is held too).
      [[ $key == [013-57-9] && $REPLY == *Ctrl+* && $REPLY != *Alt+* ]] && REPLY=${REPLY/Ctrl+/}
      echo "key $REPLY$key"
    elif ((r < 27)); then ((RANDOM % 4)) && echo "key Tab" || echo "key Esc"
    elif ((r < 30)); then echo "key Enter"
    elif ((r < 36)); then
      len=$((1 + RANDOM % 12)); text=""
      for ((j = 0; j < len; ++j)); do text+="${PRINTABLE:RANDOM % ${#PRINTABLE}:1}"; done
      echo "type $text"
    elif ((r < 48)); then
      # The menu bar; a title's menu opens at the motion after the cursor reaches it, and then
      # often a move into it, on one of its lines.
      x=$((RANDOM % 639)); echo "move $x $((RANDOM % 12))"
      if ((RANDOM % 2)); then
        echo "motion $((RANDOM % 2 * 2 - 1)) 0"
        if ((RANDOM % 3)); then echo "move $(((x + RANDOM % 161 + 559) % 639)) $((14 + RANDOM % 144))"; fi
      fi
    elif ((r < 54)); then echo "move $((RANDOM % 639)) $((440 + RANDOM % 28))"    # the bottom strip
    elif ((r < 60)); then echo "move $((RANDOM % 639)) $((RANDOM % 468))"
    elif ((r < 66)); then
      if ((RANDOM % 8)); then echo "motion $((RANDOM % 201 - 100)) $((RANDOM % 201 - 100))"
      else echo "motion $((RANDOM % 4001 - 2000)) $((RANDOM % 4001 - 2000))"; fi
    elif ((r < 78)); then echo "click left"
    elif ((r < 82)); then echo "click right"
    elif ((r < 86)); then pick BUTTONS; echo "press $REPLY"
    elif ((r < 90)); then echo "release"
    elif ((r < 96)); then echo "wait $((RANDOM % 3000))"
    elif ((r < 99)); then echo "row $((RANDOM % 39))"
    else echo "snap $((RANDOM % 4)).png"
    fi
  done
}

# Prints COUNT random bytes (from $RANDOM, so that the seed decides them).
random_bytes() {
  local count=$1 k escapes="" one
  for ((k = 0; k < count; ++k)); do printf -v one '\\%03o' $((RANDOM % 256)); escapes+=$one; done
  # shellcheck disable=SC2059  # the format is the bytes, as octal escapes
  printf "$escapes"
}

# Writes COUNT random bytes at random places of FILE (its size unchanged).
flip_bytes() {
  local file=$1 count=$2 size k at byte
  size=$(stat -c %s "$file")
  ((size > 0)) || return 0
  for ((k = 0; k < count; ++k)); do
    at=$(((RANDOM * 32768 + RANDOM) % size))
    printf -v byte '\\%03o' $((RANDOM % 256))
    # shellcheck disable=SC2059
    printf "$byte" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
  done
}

# The drawing of a run, made in DIR: sets drawing to the argument to pass (maybe none, maybe a
# path that names nothing).
make_drawing() {
  local dir=$1 src size r
  pick drawings; src=$REPLY
  r=$((RANDOM % 100))
  if ((r < 35)); then drawing="$src"; return; fi
  if ((r < 55)); then
    size=$(stat -c %s "$src")
    head -c $(((RANDOM * 32768 + RANDOM) % (size + 1))) "$src" > "$dir/cut.dwg"
    drawing="$dir/cut.dwg"; return
  fi
  if ((r < 80)); then
    cp "$src" "$dir/flipped.dwg"; chmod u+w "$dir/flipped.dwg"
    flip_bytes "$dir/flipped.dwg" $((1 + RANDOM % 24))
    drawing="$dir/flipped.dwg"; return
  fi
  case $((RANDOM % 9)) in
    0) : > "$dir/empty.dwg"; drawing="$dir/empty.dwg" ;;
    1) mkdir "$dir/dir.dwg"; drawing="$dir/dir.dwg" ;;
    2) mkfifo "$dir/fifo.dwg"; drawing="$dir/fifo.dwg" ;;
    3) drawing="/dev/zero" ;;
    4) drawing="$dir/missing.dwg" ;;
    5) printf 'AC1009' > "$dir/random.dwg"; random_bytes $((RANDOM % 4096)) >> "$dir/random.dwg"
       drawing="$dir/random.dwg" ;;
    6) printf -v drawing '%*s' $((200 + RANDOM % 5000)) ""; drawing="$dir/${drawing// /d}" ;;  # too long
    7) head -c $((RANDOM % 600)) "$src" > "$dir/header.dwg"; head -c 20000 /dev/zero >> "$dir/header.dwg"
       drawing="$dir/header.dwg" ;;
    8) drawing="" ;;  # no drawing: the viewer opens its own
  esac
}

# The lum.ini of a run: sets settings to what it is.
make_settings() {
  local ini="$bin/lum.ini" r
  rm -rf "$ini" "$bin"/lum.ini.*
  r=$((RANDOM % 100))
  if ((r < 25)); then settings=missing
  elif ((r < 50)) ; then cp "$good_ini" "$ini"; settings=kept
  elif ((r < 65)) ; then
    cp "$good_ini" "$ini"; flip_bytes "$ini" $((1 + RANDOM % 40)); settings=flipped
  elif ((r < 75)) ; then
    head -c $((RANDOM % SETTINGS_BYTES)) "$good_ini" > "$ini"; settings="cut"
  elif ((r < 92)); then random_bytes $((RANDOM % 8000)) > "$ini"; settings=random
  elif ((r < 96)); then mkdir "$ini"; settings=directory
  else ln -s "$work/nowhere/lum.ini" "$ini"; settings=dangling-link
  fi
}

runs=0
events=0
failed=0
start=$SECONDS
echo "monkey: seed $seed, ${seconds}s, drawings from $shared/dwg, full temp dir: $full_kind"
while :; do
  run=$runs
  if [ -n "$only_run" ]; then run=$only_run; elif ((SECONDS - start >= seconds)); then break; fi
  RANDOM=$(((seed * 7919 + run * 104729) % 2147483647))
  dir="$work/run-$run"
  rm -rf "$dir"; mkdir -p "$dir/tmp" "$dir/cwd" "$dir/config"
  nevents=$((5 + RANDOM % 200))
  generate_script "$nevents" > "$dir/script"
  nevents=$(wc -l < "$dir/script")  # one event a line, some random events being several
  make_drawing "$dir"
  make_settings
  before_size=-1
  [ -f "$bin/lum.ini" ] && ! [ -L "$bin/lum.ini" ] && before_size=$(stat -c %s "$bin/lum.ini") &&
    cp "$bin/lum.ini" "$dir/ini-before"
  # The temporary directory: TMP is the one tried first; TEMP catches what it refuses.
  pick TMP_MODES; tmp_mode=$REPLY
  tmp="$dir/tmp"; fsize=unlimited
  case $tmp_mode in
    missing) tmp_env="$dir/no-such-dir" ;;
    refusing) : > "$dir/a-file"; tmp_env="$dir/a-file/tmp" ;;
    full)
      case $full_kind in
        tmpfs) rm -rf "${full_tmp:?}"/*
               head -c $((64 * 1024 - RANDOM % 16384)) /dev/zero > "$full_tmp/filler" 2>/dev/null || true
               tmp="$full_tmp"; tmp_env="$full_tmp" ;;
        fsize) fsize=$((1 + RANDOM % 64)); tmp_env="$tmp" ;;
        readonly) tmp="$full_tmp"; tmp_env="$full_tmp" ;;
      esac ;;
    *) tmp_env="$tmp" ;;
  esac
  remove_cwd=$((RANDOM % 4 == 0))
  # Sometimes the drawing by a path relative to the current directory (gone if it was removed).
  if [ -e "$drawing" ] && ((RANDOM % 3 == 0)); then drawing=$(realpath -s --relative-to="$dir/cwd" "$drawing"); fi
  args=(--watchdog 20 --time-limit 60 --drop-after "${MONKEY_DROP_AFTER:-64}" "$dir/script")
  [ -n "$drawing" ] && args+=("$drawing")
  (
    cd "$dir/cwd"
    ((remove_cwd)) && rmdir "$dir/cwd"
    ulimit -f "$fsize"
    exec env TMP="$tmp_env" TEMP="$tmp" TMPDIR="$tmp" XDG_CONFIG_HOME="$dir/config" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=86 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87 \
      "$bin/lum-script" "${args[@]}" > "$dir/stdout" 2> "$dir/stderr" < /dev/null
  ) &
  pid=$!
  if wait "$pid"; then status=0; else status=$?; fi

  problems=()
  case $status in
    0) ;;
    1) grep -q "cannot write the picture" "$dir/stderr" || problems+=("exit status 1 without a picture that failed") ;;
    *) problems+=("exit status $status") ;;
  esac
  if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer" "$dir/stderr"; then
    problems+=("sanitizer output")
  fi
  ini="$bin/lum.ini"
  if [ -f "$ini" ] && ! [ -L "$ini" ]; then
    size=$(stat -c %s "$ini")
    if ((size != SETTINGS_BYTES)) && ! { ((before_size >= 0)) && cmp -s "$ini" "$dir/ini-before"; }; then
      problems+=("lum.ini is $size bytes: neither unchanged nor $SETTINGS_BYTES")
    fi
  fi
  # A lum.ini that is no regular file stays the node it was.
  case $settings in
    directory) [ -d "$ini" ] && ! [ -L "$ini" ] || problems+=("lum.ini was a directory and is no longer") ;;
    dangling-link) [ -L "$ini" ] || problems+=("lum.ini was a symbolic link and is no longer") ;;
  esac
  for half in "$bin"/lum.ini.*; do [ -e "$half" ] && problems+=("half-saved settings left: ${half##*/}"); done
  for left in "$tmp"/*.hoo "$tmp"/*.HOO "${TMPDIR:-/tmp}/v-$pid-"*.hoo; do
    [ -e "$left" ] && problems+=("display-list file left: $left") && rm -f "$left"
  done

  runs=$((runs + 1))
  # Events the viewer was handed: all, or those before the line it ended at.
  taken=$(grep -o "before script line [0-9]*" "$dir/stderr" | grep -o "[0-9]*$" || true)
  events=$((events + (${taken:-0} > 0 ? taken - 1 : nevents)))  # the script is one event a line
  if [ ${#problems[@]} -gt 0 ]; then
    failed=$((failed + 1))
    keep="$failures/seed-$seed-run-$run"
    rm -rf "$keep"; mkdir -p "$keep"
    cp "$dir/script" "$dir/stdout" "$dir/stderr" "$keep/"
    {
      echo "drawing: ${drawing:-none} (a copy, if made, is here)"
      echo "lum.ini: $settings; temporary directory: $tmp_mode ($full_kind); current directory removed: $remove_cwd"
      echo "replay: scripts/monkey.sh --seed $seed --run $run"
      printf 'problem: %s\n' "${problems[@]}"
    } > "$keep/README"
    for f in "$dir"/*.dwg; do [ -f "$f" ] && cp "$f" "$keep/"; done
    echo "== monkey: run $run failed (kept in ${keep#"$root"/})"
    cat "$keep/README"
    echo "-- script:"; cat "$dir/script"
    echo "-- standard error:"; head -c 6000 "$dir/stderr"; echo
    break
  fi
  [ -n "${MONKEY_KEEP:-}" ] || rm -rf "$dir"
  [ -n "$only_run" ] && break
done
echo "monkey: seed $seed: $runs runs, $events events, $failed failures, $((SECONDS - start)) seconds"
[ "$failed" = 0 ]
