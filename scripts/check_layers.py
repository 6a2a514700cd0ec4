#!/usr/bin/env python3
"""Checks the layering of the sources.

  check_layers.py SRC_DIR CORE_SOURCE...

Fails when a file of the toolkit-free core library (the CORE_SOURCEs and every project header
they include, directly or not) includes a GTK, GDK, libadwaita or VTE header, when such a
header lacks the "Core library: toolkit-free" line that marks it, or when a file of
src/terminal includes anything from src/ui.

Inside src/ui the window assembles the rest and nothing below looks back up: each folder has a
level (UI_LEVELS, bottom first) and may include only folders of lower levels; folders of one
level (the panels) do not include each other. Any include cycle between the folders of src/ui is
reported as such, and so is a folder that has no level yet.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
TOOLKIT = re.compile(r'^(gtk/|gdk/|vte/|adwaita\.h$|gsk/)')
MARKER = "Core library: toolkit-free"

# Bottom first. Files directly in src/ui (the libadwaita compatibility layer and the like, shared
# by every folder) are ".".
UI_LEVELS = [
    {"."},
    {"keys"},
    {"pane"},
    {"tab_manager"},
    {"sidebar", "search_bar", "preferences_dialog"},
    {"window"},
]


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def ui_folder(relative):
    """The src/ui folder of a path relative to src ("ui/keys/x.hpp" -> "keys", "ui/x.hpp" ->
    "."), or None outside src/ui."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) < 2 or parts[0] != "ui":
        return None
    return parts[1] if len(parts) > 2 else "."


def find_cycle(graph):
    """One include cycle of the folder graph as a list of folders, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        path.append(node)
        for target in sorted(graph.get(node, ())):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def ui_layer_errors(src):
    level = {folder: i for i, group in enumerate(UI_LEVELS) for folder in group}
    errors = []
    graph = {}
    for path in sorted((src / "ui").rglob("*.[ch]pp")):
        relative = path.relative_to(src).as_posix()
        folder = ui_folder(relative)
        if folder not in level:
            errors.append(f"{relative}: src/ui/{folder} has no level in check_layers.py")
            continue
        for kind, target in includes(path):
            target_folder = ui_folder(target) if kind == '"' else None
            if target_folder is None or target_folder == folder:
                continue
            graph.setdefault(folder, set()).add(target_folder)
            if target_folder not in level:
                continue
            if level[target_folder] > level[folder]:
                errors.append(f"{relative}: {folder} includes {target} from a higher layer")
            elif level[target_folder] == level[folder]:
                errors.append(f"{relative}: {folder} includes {target} from a sibling panel")
    cycle = find_cycle(graph)
    if cycle:
        errors.append("include cycle between src/ui folders: " + " -> ".join(cycle))
    return errors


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

    errors += ui_layer_errors(src)

    for error in errors:
        print(error)
    print(f"{len(seen)} core files checked, {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
