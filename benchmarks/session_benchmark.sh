#!/usr/bin/env bash
# Prints what restoring a saved session costs at the start, next to a plain start: the time
# from launching the real program until every pane's shell runs (1 for a plain start, 20 for a
# session of 3 windows, 8 tabs and 20 panes), runs interleaved, under a private Xvfb display
# and D-Bus session. Then the main loop's longest block while the session is saved through a
# storm of changes (benchmarks/stall_benchmark session), and the same storm without saving.
#   benchmarks/session_benchmark.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
ninja -C "$build" ombrix benchmarks/stall_benchmark >/dev/null

work=$(mktemp -d /tmp/ombrix-bench.XXXXXX)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/.config"
export XDG_DATA_HOME="$work/.local/share" XDG_STATE_HOME="$work/.local/state"
export LANG=C.UTF-8 GDK_BACKEND=x11 GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory

# The configured shell is a probe that notes when it starts.
mkdir -p "$work/.config/ombrix" "$XDG_STATE_HOME/ombrix"
cat >"$work/probe.sh" <<'PROBE'
#!/bin/sh
date +%s%N >> "$HOME/shells-started"
exec sleep 60
PROBE
chmod +x "$work/probe.sh"
printf '[general]\nshell = "%s"\n' "$work/probe.sh" >"$work/.config/ombrix/config.toml"

# 3 windows, 8 tabs, 20 panes, each in a directory of its own.
session="$work/session.toml"
{
  echo "format_version = 1"
  n=0
  pane() { mkdir -p "$work/d$n"; printf '[[window.tab.node]]\ndirectory = "%s"\n' "$work/d$n"; n=$((n + 1)); }
  split() { printf '[[window.tab.node]]\nsplit = "%s"\nshare = %s\n' "$1" "$2"; }
  four() { split left_right "$1"; pane; split top_bottom "$2"; pane; split left_right "$3"; pane; pane; }
  echo "[[window]]"; echo "[[window.tab]]"; four 0.3 0.6 0.4
  echo "[[window.tab]]"; split top_bottom 0.7; pane; split left_right 0.5; pane; pane
  echo "[[window.tab]]"; pane
  echo "[[window]]"; echo "[[window.tab]]"; split left_right 0.5; pane; pane
  echo "[[window.tab]]"; four 0.65 0.35 0.55
  echo "[[window.tab]]"; pane
  echo "[[window]]"; echo "[[window.tab]]"; four 0.25 0.5 0.75
  echo "[[window.tab]]"; pane
} >"$session"

# Launch to the last of `shells` shells running, in ms.
start_once() {
  local shells=$1
  rm -f "$HOME/shells-started"
  local start
  start=$(date +%s%N)
  "$build/ombrix" >/dev/null 2>&1 &
  local app=$!
  while [ "$(wc -l <"$HOME/shells-started" 2>/dev/null || echo 0)" -lt "$shells" ]; do sleep 0.005; done
  local last
  last=$(sort -n "$HOME/shells-started" | tail -n1)
  echo $(((last - start) / 1000000))
  kill -9 $app
  wait $app 2>/dev/null || true
  pkill -f "sleep 60" 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

export -f start_once median
export build session work
dbus-run-session -- bash -c '
  plain=() restored=()
  for run in $(seq 1 '"$runs"'); do
    rm -f "$XDG_STATE_HOME/ombrix/session.toml"
    plain+=("$(start_once 1)")
    cp "$session" "$XDG_STATE_HOME/ombrix/session.toml"
    restored+=("$(start_once 20)")
  done
  p=$(printf "%s\n" "${plain[@]}" | median)
  r=$(printf "%s\n" "${restored[@]}" | median)
  echo "plain start, launch to its shell running: median $p ms (runs: ${plain[*]})"
  echo "restoring 3 windows, 8 tabs, 20 panes, launch to the last shell running: median $r ms (runs: ${restored[*]})"
  echo "restoring adds: $((r - p)) ms"
'
echo "saving through storms of changes:"
SHELL=/bin/sh dbus-run-session -- "$build/benchmarks/stall_benchmark" session 2>/dev/null
echo "the same storms without saving:"
NO_KEEPER=1 SHELL=/bin/sh dbus-run-session -- "$build/benchmarks/stall_benchmark" session 2>/dev/null | grep -E "drags|sizes" || true
