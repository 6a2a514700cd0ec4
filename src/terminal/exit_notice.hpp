#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <chrono>
#include <optional>
#include <string>

// What a launched command's pane says when the command failed right away.
namespace ombrix::terminal {

// A command that fails within this long after it started most likely failed to start at all
// (a typo, wrong arguments): its pane stays so the reason can be read.
inline constexpr std::chrono::seconds early_failure_window{5};

// The line shown in the pane of a launched command that ended, given its wait status (as
// waitpid reports it) and how long it ran: a failure (a non-zero exit status or a signal)
// within early_failure_window gets a line saying how it ended; success, or a failure after the
// command ran for a while, gets none and the pane closes as usual.
std::optional<std::string> early_failure_notice(int wait_status, std::chrono::milliseconds ran_for);

} // namespace ombrix::terminal
