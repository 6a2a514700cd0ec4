#!/usr/bin/env bash
# Checks the translations against the sources: every file that marks texts is listed in
# po/POTFILES, and every catalogue named in po/LINGUAS compiles without a warning (format
# strings that match the English ones, plural forms for every language) and translates every
# text the sources mark, none of them fuzzy.
#   check_catalogues.sh SOURCE_DIR [XGETTEXT_ARG...]
set -euo pipefail
source_dir=$1
shift
cd "$source_dir"

status=0
listed=$(grep -v '^\s*\(#\|$\)' po/POTFILES | sort)
marking=$(grep -rlE '(^|[^A-Za-z0-9_])(_|N_|C_|NC_|ngettext)\(' src --include='*.cpp' | sort)
unlisted=$(comm -13 <(echo "$listed") <(echo "$marking"))
if [ -n "$unlisted" ]; then
  echo "files that mark texts but are missing from po/POTFILES:"
  echo "$unlisted"
  status=1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrix-catalogues.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The keywords of GLib's <glib/gi18n.h>, as the build's template target uses them.
xgettext "$@" --package-name=ombrix --files-from=<(echo "$listed") --output="$work/ombrix.pot" \
  --keyword=_ --keyword=N_ --keyword=C_:1c,2 --keyword=NC_:1c,2 --keyword=ngettext:1,2 \
  --flag=N_:1:pass-c-format --flag=C_:2:pass-c-format --flag=NC_:2:pass-c-format

while read -r language; do
  case $language in '' | '#'*) continue ;; esac
  catalogue=po/$language.po
  if ! msgfmt --check --check-accelerators=_ -o /dev/null "$catalogue" 2>"$work/msgfmt.log" ||
    [ -s "$work/msgfmt.log" ]; then
    echo "$catalogue does not compile cleanly:"
    cat "$work/msgfmt.log"
    status=1
  fi
  # Untranslated and fuzzy messages count as missing.
  if ! msgcmp "$catalogue" "$work/ombrix.pot" 2>"$work/msgcmp.log"; then
    echo "$catalogue lacks translations of texts the sources mark:"
    head -40 "$work/msgcmp.log"
    status=1
  fi
done <po/LINGUAS
exit $status
