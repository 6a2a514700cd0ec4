#pragma once

#include "terminal/terminal_pane.hpp"

#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <vte/vte.h>

// Links in a terminal: explicit hyperlinks (OSC 8) and plain addresses. Hovering one shows the
// pointing hand (and an explicit link's target as the tooltip); Ctrl+click opens it; a plain
// click never does.
namespace ombrix::ui {

// Allows the terminal's hyperlinks, matches plain addresses and opens the link under a
// Ctrl+click. The handlers live on the terminal and hold the pane weakly.
void attach_links(const terminal::PaneRef& pane);

// The link at a point of the terminal (widget coordinates): an explicit hyperlink's target,
// else a plain address there; none elsewhere.
std::optional<std::string> link_at(VteTerminal* terminal, double x, double y);

// Opens the link with the desktop's handler for it, or says on standard error why not
// ("Link not opened: ...").
void open_link(GtkWidget* from, const std::string& link);

} // namespace ombrix::ui
