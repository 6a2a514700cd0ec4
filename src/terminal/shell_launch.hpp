#pragma once

#include "terminal/terminal_pane.hpp"

#include <vte/vte.h>

namespace ombrix::terminal {

// Builds argv and environment, connects the exit handler, feeds the welcome banner and spawns
// the shell asynchronously. A spawn that completes after the pane is gone touches nothing;
// a failure prints "Failed to spawn shell: ..." on standard error.
void launch_shell(const PaneRef& pane, ChildExitedHandler on_child_exited);

// Writes the welcome banner into the terminal's display.
void feed_welcome_banner(VteTerminal* terminal);

} // namespace ombrix::terminal
