#!/usr/bin/env bash
# Configures (once) and builds one build directory.
#   scripts/build.sh [DIR] [extra meson setup options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
if [ ! -f "$dir/build.ninja" ]; then
  meson setup "$dir" "$@"
elif [ $# -gt 0 ]; then
  # An existing directory takes options given later too (the test command's strict API),
  # including options added to meson_options.txt since it was set up.
  meson setup --reconfigure "$dir" "$@" >/dev/null
fi
ninja -C "$dir"
