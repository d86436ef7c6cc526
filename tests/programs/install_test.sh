#!/bin/sh
# cmake --install into a temporary prefix, then lum-script from a read-only copy of that prefix:
# it finds its resource files in ../share/lum and keeps lum.ini in the user's configuration
# directory ($XDG_CONFIG_HOME/lum, else ~/.config/lum), never beside the program.
#
#   install_test.sh BUILD_DIR CMAKE DRAWING
#
# Exit 0 when all holds, 1 naming what does not, 77 when the copy cannot be made read-only for
# this user (root without user namespaces).
set -u
build=$1
cmake=$2
drawing=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/lum-install-XXXXXX") || exit 1
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
check_file() { [ -f "$1" ] || fail "$1 is not there"; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
}
for file in bin/lum bin/lum-script bin/lumdump bin/lum-export share/lum/lum.mnu share/lum/lum.hlp share/lum/lum.rf \
    share/lum/lum1.rf share/lum/lum.vf share/lum/lum.dwg share/lum/fonts/txt.shx \
    share/applications/lum.desktop share/mime/packages/lum.xml; do
    check_file "$prefix/$file"
done
desktop=$prefix/share/applications/lum.desktop
grep -qx "Exec=\"$prefix/bin/lum\" %f" "$desktop" || fail "the desktop entry does not run $prefix/bin/lum"
grep -qx 'MimeType=image/vnd.dwg;' "$desktop" || fail "the desktop entry does not take image/vnd.dwg"
# The MIME database of the prefix, when the installer could update it, knows the type.
if [ -f "$prefix/share/mime/globs2" ]; then
    grep -q ':image/vnd.dwg:\*\.dwg$' "$prefix/share/mime/globs2" || fail "share/mime does not map *.dwg to image/vnd.dwg"
fi

# The copy nobody may write in: for root only inside a user namespace, where root's files are
# not its own to override.
copy=$work/read-only
cp -a "$prefix" "$copy" && chmod -R a-w "$copy" || exit 1
run=""
if [ "$(id -u)" = 0 ]; then
    unshare -U true 2>/dev/null || {
        echo "SKIP: root, and no user namespace to run in"
        exit 77
    }
    run="unshare -U"
fi
if $run sh -c "touch '$copy/bin/probe'" 2>/dev/null; then
    echo "SKIP: the copy stays writable for this user"
    exit 77
fi

# Runs env with the arguments after $1 (settings, then the copied lum-script and its arguments)
# in directory $work/cwd, with the script $1 and HOME=$work/home.
home=$work/home
mkdir -p "$home" "$work/cwd"
viewer() {
    script=$1
    shift
    (cd "$work/cwd" && printf "$script" >script.txt && HOME=$home && export HOME &&
        $run env "$@" >out.txt 2>err.txt)
}

# 1. XDG_CONFIG_HOME set, a first run on a drawing: the font prompt offers the installed fonts
#    (written without "bin/.."), the drawing opens, lum.ini lands in $XDG_CONFIG_HOME/lum.
xdg=$work/xdg
viewer 'row 7\nkey Enter\nrow 38\nkey Esc\n' XDG_CONFIG_HOME="$xdg" "$copy/bin/lum-script" --watchdog 20 script.txt "$drawing"
status=$?
[ $status = 0 ] || fail "lum-script on the drawing ended with $status: $(cat "$work/cwd/err.txt")"
grep -q "$copy/share/lum/fonts/" "$work/cwd/out.txt" || fail "the font prompt does not offer $copy/share/lum/fonts/"
name=$(basename "$drawing")
tail -n 1 "$work/cwd/out.txt" | grep -q "$(echo "$name" | tail -c 17)" || fail "the status line does not name $name"
settings=$xdg/lum/lum.ini
check_file "$settings"
# The entry holds the drawing's directory and name, as one path or in two fields by its length.
[ -f "$settings" ] && { grep -aqF "$(dirname "$drawing")" "$settings" && grep -aqF "$name" "$settings" ||
    fail "$settings has no recent entry for $drawing"; }
[ -e "$copy/bin/lum.ini" ] && fail "lum.ini was written beside the read-only program"
[ -e "$home/.config" ] && fail "~/.config was made although XDG_CONFIG_HOME is set"

# 2. Without XDG_CONFIG_HOME and without a drawing: the demo lum.dwg of share/lum opens (its
#    presentation ends at the first key) and lum.ini lands in ~/.config/lum.
viewer 'key Enter\nkey q\nrow 38\nkey Esc\n' -u XDG_CONFIG_HOME "$copy/bin/lum-script" --watchdog 20 script.txt
status=$?
[ $status = 0 ] || fail "lum-script without a drawing ended with $status: $(cat "$work/cwd/err.txt")"
grep -q "/lum.dwg" "$work/cwd/out.txt" || fail "the status line does not name lum.dwg of share/lum"
check_file "$home/.config/lum/lum.ini"

[ $failures = 0 ] || exit 1
echo "installed into $prefix, ran from the read-only copy, settings in $settings and $home/.config/lum"
