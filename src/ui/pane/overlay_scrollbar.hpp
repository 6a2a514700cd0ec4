#pragma once

#include "terminal/terminal_pane.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Lays a thin scrollbar over the right edge of the pane's terminal, bound to its scrollback.
// It stays out of sight (and out of the pointer's way) until the user scrolls the view away
// from the bottom, scrolls by hand, or moves the pointer to the terminal's right edge, and
// fades out a moment after; it widens while the pointer is on it and can be dragged. A
// terminal without scrollback (a full-screen program, a fresh shell) never shows it.
void attach_overlay_scrollbar(const terminal::PaneRef& pane);

// The pane's scrollbar, or null if none was attached (for tests).
GtkWidget* overlay_scrollbar_of(const terminal::TerminalPane& pane);
// Whether the scrollbar is shown now (for tests).
bool overlay_scrollbar_shown(GtkWidget* scrollbar);

} // namespace ombrix::ui
