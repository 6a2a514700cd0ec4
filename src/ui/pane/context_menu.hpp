#pragma once

#include "config/config.hpp"
#include "terminal/terminal_pane.hpp"

#include <gtk/gtk.h>
#include <vte/vte.h>

namespace ombrix::ui {

// Gives the pane's terminal its right-click popover (Copy, Paste, Select All, run through the
// pane's backend), each item showing its binding in force. The popover is built at the first
// right click; it and the click gesture live as long as the terminal widget.
void attach_context_menu(const terminal::PaneRef& pane, const config::ShortcutsConfig& shortcuts);

// The terminal's popover, or null before its first right click (for tests).
GtkPopover* context_menu_of(VteTerminal* terminal);

} // namespace ombrix::ui
