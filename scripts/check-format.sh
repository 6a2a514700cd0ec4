#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (.clang-format).
# Uses Debian's clang-format of the version the fuzz build's clang has, so every machine
# formats alike; scripts/setup.sh installs it.
#   scripts/check-format.sh          check, listing the files that differ
#   scripts/check-format.sh --fix    reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-16
if ! command -v "$formatter" >/dev/null; then
  # Another version formats differently, so there is no stand-in: a system whose archive lacks
  # this one (a newer Debian) skips the check; on any other it is a missing install step.
  if [ -z "$(apt-cache show "$formatter" 2>/dev/null)" ]; then
    echo "Formatting not checked: this system's archive has no $formatter"
    exit 0
  fi
  echo "$formatter is missing: run scripts/setup.sh" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
differ=()
for file in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (scripts/check-format.sh --fix reformats them):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"
