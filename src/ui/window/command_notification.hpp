#pragma once

#include "terminal/command_tracker.hpp"
#include "terminal/terminal_pane.hpp"

#include <cstdint>
#include <gtk/gtk.h>

// Desktop notifications for command lines that end where the user is not looking, through the
// application's notifications (the desktop's notification service or portal).
namespace ombrix::ui {

// Whether the pane is in view: shown (in its window's selected tab) in the window that has the
// focus.
bool pane_in_view(const terminal::TerminalPane& pane);

// "Command finished" or "Command failed (exit status N)", the command line as the body, when
// worth_announcing says so for the pane as it is now. Clicking it runs "app.show-pane" for the
// pane; a later announcement for the same pane replaces it.
void announce_command_end(const terminal::TerminalPane& pane,
                          const terminal::CommandOutcome& outcome,
                          std::int64_t notify_after_seconds);

// Adds the action "show-pane" (target: a pane id, "t") to the application: it selects the
// pane's tab, gives the pane the keyboard and brings its window forward. A pane gone since is
// ignored.
void install_show_pane_action(GtkApplication* application);

} // namespace ombrix::ui
