#!/usr/bin/env bash
# Installs the build into a temporary staging directory and checks that exactly the files a
# distribution package needs arrive there: the program, the desktop file, the metainfo, the
# icons, the manual page and a catalogue for every language; and that the installed program
# finds its catalogues where it was installed.
#   install_test.sh BUILD_DIR PREFIX BINDIR DATADIR MANDIR LOCALEDIR APP_ID LINGUAS_FILE
set -euo pipefail
build=$1 prefix=$2 bindir=$3 datadir=$4 mandir=$5 localedir=$6 app_id=$7 linguas=$8

stage=$(mktemp -d "${TMPDIR:-/tmp}/ombrix-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

meson install -C "$build" --no-rebuild --quiet --destdir "$stage" >"$stage.log" 2>&1 ||
  { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"

# Options may be absolute or relative to the prefix.
under_prefix() { case $1 in /*) echo "$1" ;; *) echo "$prefix/$1" ;; esac; }
bin=$(under_prefix "$bindir")
data=$(under_prefix "$datadir")
man=$(under_prefix "$mandir")
locale=$(under_prefix "$localedir")
catalogues=$(grep -v '^\s*\(#\|$\)' "$linguas" | while read -r language; do
  echo "$locale/$language/LC_MESSAGES/ombrix.mo"
done)

expected=$(printf '%s\n' \
  "$bin/ombrix" \
  "$data/applications/$app_id.desktop" \
  "$data/metainfo/$app_id.metainfo.xml" \
  "$data/icons/hicolor/scalable/apps/$app_id.svg" \
  "$data/icons/hicolor/symbolic/apps/$app_id-symbolic.svg" \
  "$man/man1/ombrix.1" \
  $catalogues | sort)
actual=$(cd "$stage" && find . \( -type f -o -type l \) -printf '/%P\n' | sort)

status=0
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual") || true
  status=1
fi
if [ ! -x "$stage$bin/ombrix" ]; then
  echo "$bin/ombrix is not executable"
  status=1
fi
# The installed program answers without a display or a running instance.
if ! "$stage$bin/ombrix" --version | grep -qx 'Zelvane Terminal (ombrix) [0-9.]*'; then
  echo "installed program does not print its version"
  status=1
fi
# Started from the staging directory, it reads the catalogues staged beside it.
if ! LC_ALL=de_DE.UTF-8 "$stage$bin/ombrix" --help | grep -q '^Optionen:$'; then
  echo "installed program does not answer --help in German under de_DE.UTF-8:"
  LC_ALL=de_DE.UTF-8 "$stage$bin/ombrix" --help | head -6
  status=1
fi
# A broken catalogue (cut short, or not a catalogue at all) means English, not a crash.
catalogue="$stage$locale/de/LC_MESSAGES/ombrix.mo"
if [ -f "$catalogue" ]; then
  size=$(stat -c %s "$catalogue")
  head -c $((size / 2)) "$catalogue" >"$catalogue.half"
  for broken in half garbage; do
    case $broken in
      half) cp "$catalogue.half" "$catalogue" ;;
      garbage) printf '\336\22\4\225%0512d' 7 >"$catalogue" ;;
    esac
    if ! help=$(LC_ALL=de_DE.UTF-8 "$stage$bin/ombrix" --help) ||
      ! grep -q '^Options:$' <<<"$help"; then
      echo "with a $broken catalogue the installed program does not answer --help in English"
      status=1
    fi
  done
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$stage$data/applications/$app_id.desktop" || status=1
fi
if command -v groff >/dev/null; then
  # Warnings about the page's markup fail the test.
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$stage$man/man1/ombrix.1" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$warnings"
    status=1
  fi
fi
exit $status
