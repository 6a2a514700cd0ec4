#!/usr/bin/env python3
"""Checks that check_layers.py fails on what it guards: small source trees with one fault each.

  check_layers_test.py CHECK_LAYERS_SCRIPT
"""
import pathlib
import subprocess
import sys
import tempfile

CORE_MARK = "#pragma once\n// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).\n"

# name -> (files of the tree, expected exit status, text the report must contain)
CASES = {
    "layered tree passes": (
        {
            "ui/keys/table.hpp": CORE_MARK,
            "ui/pane/menu.cpp": '#include "ui/keys/table.hpp"\n',
            "ui/window/window.cpp": '#include "ui/pane/menu.cpp"\n#include "ui/adw_compat.hpp"\n',
            "ui/adw_compat.hpp": "#pragma once\n",
        },
        0,
        "0 problems",
    ),
    "lower folder includes a higher one": (
        {
            "ui/pane/menu.cpp": '#include "ui/window/window.hpp"\n',
            "ui/window/window.hpp": "#pragma once\n",
        },
        1,
        "ui/pane/menu.cpp: pane includes ui/window/window.hpp from a higher layer",
    ),
    "panels include each other": (
        {
            "ui/sidebar/sidebar.cpp": '#include "ui/search_bar/bar.hpp"\n',
            "ui/search_bar/bar.hpp": "#pragma once\n",
        },
        1,
        "sidebar includes ui/search_bar/bar.hpp from a sibling panel",
    ),
    "cycle between folders": (
        {
            "ui/window/window.cpp": '#include "ui/preferences_dialog/dialog.hpp"\n',
            "ui/preferences_dialog/dialog.hpp": '#include "ui/window/window.hpp"\n',
            "ui/window/window.hpp": "#pragma once\n",
        },
        1,
        "include cycle between src/ui folders: preferences_dialog -> window -> preferences_dialog",
    ),
    "folder without a level": (
        {"ui/newpanel/panel.cpp": "\n"},
        1,
        "src/ui/newpanel has no level",
    ),
    "terminal includes ui": (
        {"terminal/pane.cpp": '#include "ui/keys/table.hpp"\n', "ui/keys/table.hpp": CORE_MARK},
        1,
        "the terminal layer includes ui/keys/table.hpp",
    ),
    "core includes the toolkit": (
        {"config/core.cpp": "#include <gtk/gtk.h>\n"},
        1,
        "the core library includes toolkit header <gtk/gtk.h>",
    ),
}


def run_case(script, files):
    with tempfile.TemporaryDirectory() as directory:
        src = pathlib.Path(directory)
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        core = [str(src / name) for name in files if name.startswith("config/")]
        result = subprocess.run([sys.executable, script, str(src)] + core, capture_output=True,
                                text=True)
        return result.returncode, result.stdout + result.stderr


def main():
    script = sys.argv[1]
    failures = 0
    for name, (files, status, expected) in CASES.items():
        code, output = run_case(script, files)
        if code != status or expected not in output:
            failures += 1
            print(f"FAIL {name}: exit {code} (wanted {status}), output:\n{output}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
