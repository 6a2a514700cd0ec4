#pragma once

#include "config/config.hpp"
#include "terminal/terminal_pane.hpp"
#include "theme/theme.hpp"

#include <optional>
#include <string>

namespace ombrix::ui {

// A terminal pane as a window shows it: the terminal layer's pane plus what the window adds
// to every terminal (the context menu, showing the configured shortcuts, and the overlay
// scrollbar). The shell is not started (terminal::launch_shell).
terminal::PaneRef create_pane(const config::Config& config, const theme::Theme& theme,
                              const std::optional<std::string>& shell_override,
                              const std::optional<std::string>& directory_override,
                              const std::optional<terminal::CommandChoice>& command = std::nullopt);

} // namespace ombrix::ui
