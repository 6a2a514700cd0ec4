#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::terminal {

using Environment = std::map<std::string, std::string>;

// The environment of this process, with the variables set only for the toolkit back at the
// user's values. Variables whose name or value is not valid UTF-8 are passed through unchanged
// (the map holds bytes).
Environment process_environment();

// The child's environment from an inherited one: TERM, COLORTERM and TERM_PROGRAM set, SHELL
// naming the shell that runs (when the program is one), the one-use start-up tokens removed,
// and the helper directory (when there is one) first on PATH.
Environment child_environment(Environment inherited, const std::optional<std::string>& helper_dir,
                              const std::optional<std::string>& shell);

// Start-up notification tokens: meant for this process's first window, never for a child.
inline constexpr std::string_view withheld_variables[] = {"DESKTOP_STARTUP_ID",
                                                          "XDG_ACTIVATION_TOKEN"};

// Installs the helper commands and builds the child's whole environment from this process's,
// rendered as "NAME=value" entries for a spawn.
std::vector<std::string> build_environment(const std::optional<std::string>& shell);

std::vector<std::string> render_environment(const Environment& environment);

} // namespace ombrix::terminal
