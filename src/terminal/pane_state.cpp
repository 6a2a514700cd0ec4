/*
 * Builds what a saved session keeps of one live pane: its directory, and either the command line
 * it runs or a shell that differs from the default.
 */
#include "terminal/pane_state.hpp"

#include "terminal/process.hpp"
#include "terminal/shell.hpp"

namespace ombrix::terminal {

config::PaneState pane_state(const TerminalPane& pane, const config::Config& config) {
    config::PaneState state;
    if (pane.cwd_reported()) {
        state.directory = pane.cwd();
    } else {
        state.directory = process_directory(pane.child_pid());
    }
    if (!pane.login_shell()) {
        // The command is the program path followed by each argument after a single space, so an
        // argument with blanks cannot be told apart afterwards.
        std::string command = pane.shell();
        for (const std::string& argument : pane.args()) {
            command += " " + argument;
        }
        state.command = std::move(command);
    } else if (pane.shell() != resolve_shell(std::nullopt, config.general.shell).shell) {
        state.shell = pane.shell();
    }
    return state;
}

} // namespace ombrix::terminal
