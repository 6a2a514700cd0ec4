#pragma once

#include "terminal/command.hpp"
#include "terminal/environment.hpp"

#include <optional>
#include <string>

namespace ombrix::terminal {

// What one launch asks of the first tab of the window it opens. Never stored in the
// configuration: later tabs, splits and windows use the configured shell and directory.
struct LaunchOptions {
    std::optional<CommandChoice> command;
    // Absolute; a directory that does not exist falls back like a configured one.
    std::optional<std::string> directory;
    // The environment of the process that asked for the launch (another terminal's shell, a
    // launcher), for the first tab's program; none for this process's own.
    std::optional<Environment> environment;
    // A plain first start (no command, directory, theme or --no-restore): the window is the
    // saved session's, if there is one, and the session is kept from then on.
    bool restore_session = false;
};

} // namespace ombrix::terminal
