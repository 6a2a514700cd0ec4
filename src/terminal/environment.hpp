#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::terminal {

using Environment = std::map<std::string, std::string>;

// "NAME=value" entries (a null-terminated array, as environ) as a map: entries without a name
// are skipped and the first of duplicate names wins, as with getenv().
Environment environment_from(const char* const* entries);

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

// Keeps the helper directory first on PATH in a login shell whose system profile sets PATH
// anew: sh (and dash) get ENV naming the sh start-up file, read after the profile files; bash
// is started in POSIX mode ("--posix" before "-l"), where ENV naming the bash start-up file is
// all it reads, and that file reads bash's own login files. The user's ENV travels in
// OMBRIX_USER_ENV and is given back by the file. Other shells, other arguments than our plain
// "-l", or no helper directory change nothing.
void keep_helpers_after_profile(std::string_view shell_name, std::vector<std::string>& args,
                                Environment& environment,
                                const std::optional<std::string>& helper_dir);

// What a spawn gets: the whole argument vector and environment ("NAME=value" entries).
struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> envv;
    // Whether the shell loads the integration hooks and reports with the token it was given.
    bool reports = false;
};

// Installs the helper commands and builds the child's launch from the inherited environment
// (this process's when none is given):
// the program with its arguments, and for a login shell its SHELL, the start-up that keeps
// the helpers on PATH and, given a report token, the shell integration (for the shells that
// have hooks).
Launch build_launch(const std::string& program, std::string_view shell_name,
                    std::vector<std::string> args, bool login_shell,
                    const std::optional<Environment>& inherited = std::nullopt,
                    const std::optional<std::string>& report_token = std::nullopt);

std::vector<std::string> render_environment(const Environment& environment);

} // namespace ombrix::terminal
