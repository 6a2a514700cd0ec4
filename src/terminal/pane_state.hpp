#pragma once

#include "config/config.hpp"
#include "config/session_state.hpp"
#include "terminal/terminal_pane.hpp"

namespace ombrix::terminal {

// What a saved session keeps of a pane: the directory its shell last reported, else the
// shell's current directory read from /proc, else none; the shell when it is not the
// configured one (a sidebar's shell button); the program when a launch's command runs instead
// of a shell.
config::PaneState pane_state(const TerminalPane& pane, const config::Config& config);

} // namespace ombrix::terminal
