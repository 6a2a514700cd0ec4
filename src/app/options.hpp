#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command-line options of one launch, read the same way in main (help and version) and
// in the primary instance's command-line handler (everything else).
namespace ombrix::app {

// The version line and the help text, each line followed by a line break.
const std::string& version_text();
std::string help_text();

enum class OptionRequest { open_window, help, version };

struct Options {
    OptionRequest request = OptionRequest::open_window;
    // The value of -e / --execute: a command line, split later with the shell's quoting rules.
    std::optional<std::string> execute;
    // The arguments after "--": the command and its arguments, exactly as given.
    std::vector<std::string> command;
    std::optional<std::string> directory;
    std::optional<std::string> theme;
    // --no-restore: this launch's window opens without the saved session (which is kept).
    bool no_restore = false;
};

// Walks args from index 1 (index 0 is the program name). -h/--help and -v/--version end the
// walk; --no-restore is a flag; -e/--execute, --working-directory/--dir and --theme take the
// next argument whatever
// it looks like (a later one replaces an earlier one; as the last argument they are ignored);
// "--" ends the walk and the rest is the command; anything else is ignored.
Options parse_options(const std::vector<std::string>& args);

// The command this launch runs: the arguments after "--", else the -e text split like a
// shell would; none when neither was given. An -e text that does not split gives the
// message to show.
std::expected<std::optional<std::vector<std::string>>, std::string>
command_argv(const Options& options);

} // namespace ombrix::app
