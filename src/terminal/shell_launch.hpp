#pragma once

#include "terminal/environment.hpp"
#include "terminal/terminal_pane.hpp"

#include <optional>
#include <vte/vte.h>

namespace ombrix::terminal {

// Builds argv and environment (from `inherited`, or this process's), connects the exit handler,
// feeds the welcome banner and spawns the shell asynchronously. A launched command (not a login
// shell) is started once its terminal is laid out, so that it starts with the size it will
// have. A spawn that completes after the pane is gone touches nothing; a failure prints
// "Failed to spawn shell: ..." on standard error.
void launch_shell(const PaneRef& pane, ChildExitedHandler on_child_exited,
                  const std::optional<Environment>& inherited = std::nullopt);

// Writes the welcome banner into the terminal's display.
void feed_welcome_banner(VteTerminal* terminal);

} // namespace ombrix::terminal
