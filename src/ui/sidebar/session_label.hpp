#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrix::ui {

// The text of a session row: the tab's 1-based position, ". ", its title, and the pane count
// once the tab is split ("3. vim", "3. vim (2 panes)").
std::string session_label(std::size_t position, std::string_view title, std::size_t pane_count);

} // namespace ombrix::ui
