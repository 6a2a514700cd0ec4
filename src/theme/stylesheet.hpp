#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "theme/theme.hpp"

#include <string>
#include <string_view>

// The window stylesheet generated from the active theme: pure text, no toolkit.
namespace ombrix::theme {

// The interface font: app_font_family trimmed; empty or "poppines" (any ASCII case) gives
// "Poppins".
std::string interface_font(std::string_view app_font_family);

// The sidebar/search-bar background: the theme background darkened (0.88 dark, 0.94 light),
// as "#rrggbb" in lower case; the raw background text if it does not parse.
std::string sidebar_background(const Theme& theme);

// The colour of the focused pane's mark, the theme's accent: one that stands out at least 3:1
// against what the mark lies between (the terminal's background and the line between panes),
// as "#rrggbb". The theme's blue when it does, else its bright blue, else its foreground, else
// black or white, whichever stands out more.
std::string focus_mark_color(const Theme& theme);

// The colour of the ring around the control that has the keyboard focus (buttons, rows,
// switches, entries, tabs), chosen the same way, against every background a control is drawn
// on in the window, the sidebar and the preferences, hovered, pressed or selected.
std::string focus_ring_color(const Theme& theme);

// Text on the accent (focus_mark_color): black or white, whichever reads better on it.
std::string accent_text_color(const Theme& theme);

// The complete stylesheet for a window.
std::string build_stylesheet(const Theme& theme, std::string_view app_font_family);

} // namespace ombrix::theme
