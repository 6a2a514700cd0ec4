#pragma once

#include "ui/keys/shortcut_map.hpp"

#include <gtk/gtk.h>

// The clipboard bindings (Ctrl+Shift+C/V/A by default) while a text field has the keyboard:
// they work on the field's text, as in the terminal they work on the terminal's.
namespace ombrix::ui {

// The text field that has the keyboard in this window, if one has.
GtkWidget* focused_text(GtkWidget* window);

// Copy, paste and select all on a text field, through the field's own actions.
void run_text_action(WindowAction action, GtkWidget* text);

// For a part of the window, or a window of its own, that holds text fields and no terminal
// (the preferences, whose dialog takes the keys before its window sees them): its fields take
// the clipboard bindings. Other bindings are left alone there.
void install_text_entry_keys(GtkWidget* widget, ShortcutMap shortcuts);

} // namespace ombrix::ui
