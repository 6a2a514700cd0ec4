#!/usr/bin/env bash
# Quick start (b): install what is missing, build, and run every test: the unit tests, the GUI
# tests (headless, on a private Xvfb display and D-Bus session started here), and the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
# A formatting difference fails the run, after the tests have run too.
format_status=0
scripts/check-format.sh || format_status=1
# Warnings are errors in the test builds.
scripts/build.sh build -Dstrict_api=true -Dwerror=true
scripts/build.sh build-sanitize -Dstrict_api=true -Dwerror=true -Db_sanitize=address,undefined \
  -Db_lundef=false -Dbuildtype=debug
# The loaders' libFuzzer targets must keep building; this replays their seed corpus once.
scripts/fuzz.sh 0

work=$(mktemp -d /tmp/ombrix-test.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number: a display may be taken by a server
# whose socket this file system cannot see (one in a chroot, say).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 1 100); do
  display=$(cat "$work/display" 2>/dev/null)
  [ -n "$display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

# Nothing may touch the real home or start desktop services that outlive the run.
mkdir -p "$work/home"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# GTK 4.8 has no GDK_DEBUG=no-portals; GTK_USE_PORTAL=0 keeps it off the portals.
export GDK_BACKEND=x11 GTK_USE_PORTAL=0 NO_AT_BRIDGE=1 GTK_A11Y=none
export GSETTINGS_BACKEND=memory

status=0
summary() {
  # Sums meson's "Ok:" and "Fail:" lines over every run.
  awk '/^Ok:/ {ok += $2} /^Fail:/ {fail += $2} /^Unexpected Pass:/ {fail += $3}
       /^Timeout:/ {fail += $2} END {printf "ombrix: %d passed, %d failed\n", ok, fail}' "$@"
}

run_suite() {
  local dir=$1
  shift
  dbus-run-session -- meson test -C "$dir" --print-errorlogs "$@" 2>&1 | tee "$work/$dir.log"
  return "${PIPESTATUS[0]}"
}

run_suite build --num-processes 2 || status=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The core is checked for leaks too; the toolkit keeps caches for the life of the process, so
# the GUI tests are not.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  run_suite build-sanitize --suite unit --num-processes 2 --timeout-multiplier 3 || status=1
mv "$work/build-sanitize.log" "$work/build-sanitize-unit.log"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  run_suite build-sanitize --no-suite unit --num-processes 2 --timeout-multiplier 3 || status=1

summary "$work/build.log" "$work/build-sanitize-unit.log" "$work/build-sanitize.log"
if [ "$format_status" -ne 0 ]; then
  echo "ombrix: formatting differs (scripts/check-format.sh)"
  status=1
fi
exit $status
