#!/usr/bin/env python3
"""Checks the layering of the sources.

  check_layers.py SRC_DIR CORE_SOURCE...

Fails when a file of the toolkit-free core library (the CORE_SOURCEs and every project header
they include, directly or not) includes a GTK, GDK, libadwaita or VTE header, when such a
header lacks the "Core library: toolkit-free" line that marks it, or when a file of
src/terminal includes anything from src/ui.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
TOOLKIT = re.compile(r'^(gtk/|gdk/|vte/|adwaita\.h$|gsk/)')
MARKER = "Core library: toolkit-free"


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def main():
    src = pathlib.Path(sys.argv[1]).resolve()
    errors = []
    seen = set()
    pending = [pathlib.Path(p).resolve() for p in sys.argv[2:]]
    while pending:
        path = pending.pop()
        if path in seen:
            continue
        seen.add(path)
        name = path.relative_to(src)
        if path.suffix == ".hpp" and MARKER not in "".join(path.read_text().splitlines(True)[:3]):
            errors.append(f"{name}: core header without the '{MARKER}' line")
        for kind, target in includes(path):
            if kind == "<" and TOOLKIT.match(target):
                errors.append(f"{name}: the core library includes toolkit header <{target}>")
            elif kind == '"' and (src / target).is_file():
                pending.append(src / target)

    for path in sorted((src / "terminal").rglob("*.[ch]pp")):
        for kind, target in includes(path):
            if kind == '"' and target.startswith("ui/"):
                errors.append(f"{path.relative_to(src)}: the terminal layer includes {target}")

    for error in errors:
        print(error)
    print(f"{len(seen)} core files checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
