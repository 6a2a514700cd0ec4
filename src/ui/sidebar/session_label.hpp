#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "ui/tab_manager/session_source.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix::ui {

// The text of a session row: the tab's 1-based position, ". ", its title, and the pane count
// once the tab is split ("3. vim", "3. vim (2 panes)").
std::string session_label(std::size_t position, std::string_view title, std::size_t pane_count);

// The line under a session row's title: the command line running ("Running" when its text is
// not known), or the last one's duration when it is shown; empty otherwise.
std::string session_caption(const SessionActivity& activity);

// The tooltip of the last outcome's mark: "Exit status N", with the command line after it.
std::optional<std::string> session_status_tooltip(const SessionActivity& activity);

// What a screen reader says after a session's name (its row or its tab): "Busy" with the command
// line running, or how the last one ended and how long it took; empty otherwise.
std::string session_description(const SessionActivity& activity);

} // namespace ombrix::ui
