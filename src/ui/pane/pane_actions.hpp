#pragma once

#include "terminal/terminal_pane.hpp"
#include "ui/keys/action_table.hpp"

namespace ombrix::ui {

// Runs an action of the table that acts on one pane's terminal (its row says on_pane): copy,
// paste, select all and zoom. Returns false, doing nothing, for any other action.
bool run_pane_action(WindowAction action, terminal::TerminalPane& pane);

} // namespace ombrix::ui
