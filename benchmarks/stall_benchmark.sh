#!/usr/bin/env bash
# Prints the main-loop blocks of the heavy cases (long searches, 200 tabs with the sidebar, title
# storms, deep splits) for the real window under a private Xvfb display and D-Bus session.
#   benchmarks/stall_benchmark.sh [build-dir] [search|tabs|titles|splits[:depth]]...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
ninja -C "$build" benchmarks/stall_benchmark >/dev/null

work=$(mktemp -d /tmp/ombrix-bench.XXXXXX)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/.config"
export XDG_DATA_HOME="$work/.local/share" SHELL=/bin/sh
export LANG=C.UTF-8 GDK_BACKEND=x11 GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory
dbus-run-session -- "$build/benchmarks/stall_benchmark" "$@"
