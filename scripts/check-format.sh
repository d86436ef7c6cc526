#!/usr/bin/env bash
# Lists the C++ files of src, tools, tests and bench that clang-format (with .clang-format at the
# root) would change, and exits 1 when there is one; with --fix it formats them in place instead.
# The fuzz corpus and files git ignores (build output) are left alone.
#
#   scripts/check-format.sh [--fix] [FILE...]     no FILE: every file of the four folders
#
# CLANG_FORMAT names the program (default clang-format-14, else clang-format): other versions
# break some lines differently.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
case "${1:-}" in -*) echo "usage: scripts/check-format.sh [--fix] [FILE...]" >&2; exit 2 ;; esac

tool="${CLANG_FORMAT:-}"
if [ -z "$tool" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then tool=$candidate; break; fi
  done
fi
if [ -z "$tool" ] || ! command -v "$tool" >/dev/null 2>&1; then
  echo "check-format: clang-format not found (scripts/deps.sh installs it)" >&2
  exit 2
fi

cd "$root"
files=()
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones, not what .gitignore names.
  while IFS= read -r f; do [ -f "$f" ] && files+=("$f"); done < <(
    git ls-files --cached --others --exclude-standard -- src tools tests bench |
      grep -E '\.(h|hh|hpp|c|cc|cpp|cxx)$' | grep -v '^tests/fuzz/corpus/' | sort -u)
else
  while IFS= read -r f; do files+=("$f"); done < <(
    find src tools tests bench -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
      -not -path 'tests/fuzz/corpus/*' | sort)
fi

changed=()
for f in "${files[@]}"; do
  if ! "$tool" --style=file "$f" | cmp -s - "$f"; then changed+=("$f"); fi
done

if [ ${#changed[@]} -eq 0 ]; then exit 0; fi
if [ $fix -eq 1 ]; then
  "$tool" -i --style=file "${changed[@]}"
  printf 'formatted %s\n' "${changed[@]}"
  exit 0
fi
printf '%s\n' "${changed[@]}"
echo "check-format: ${#changed[@]} file(s) differ from .clang-format; scripts/check-format.sh --fix formats them" >&2
exit 1
