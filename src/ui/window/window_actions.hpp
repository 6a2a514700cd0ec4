#pragma once

#include "ui/keys/action_table.hpp"
#include "ui/window/main_window.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Runs one window action (the key table's and the buttons' common entry point). Actions on
// the current pane do nothing when there is none.
void run_window_action(WindowAction action, const MainWindow& window);

// The window's key controller: the window sees every key first (capture phase), since a
// terminal consumes every key it is given; a key that matches a binding runs its action and
// is consumed, any other reaches the terminal. On a non-Latin layout the same key's Latin
// values are tried.
void install_key_controller(GtkWindow* window, const MainWindowRef& record);

} // namespace ombrix::ui
