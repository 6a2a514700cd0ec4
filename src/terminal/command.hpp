#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "terminal/shell.hpp"

#include <expected>
#include <set>
#include <string>
#include <vector>

// A command given at launch instead of the configured shell.
namespace ombrix::terminal {

struct CommandChoice {
    ShellChoice program;
    // The program is a login shell started the way a configured shell is (its name then goes
    // into SHELL); otherwise it runs with exactly the given arguments.
    bool login_shell = false;
    bool operator==(const CommandChoice&) const = default;
};

// File names of login shells: those of the programs listed in shells_file ("/etc/shells"),
// plus the well-known shells, installed or not.
std::set<std::string> login_shell_names(const std::string& shells_file = "/etc/shells");

// argv[0] found on search.path_variable when it has no slash, else taken relative to
// search.current_directory; it must be an executable regular file. A login shell without
// arguments gets the arguments of a configured shell; anything else keeps its own. The
// error is a one-line message naming the program.
std::expected<CommandChoice, std::string> resolve_command(const std::vector<std::string>& argv,
                                                          const ShellSearch& search,
                                                          const std::set<std::string>& shells);

} // namespace ombrix::terminal
