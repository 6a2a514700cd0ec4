/*
 * Turns a command given at launch into the program to run and its arguments. login_shell_names
 * gathers the names that count as login shells, and resolve_command uses that set to decide
 * whether a bare shell name gets the configured shell's login arguments or keeps its own.
 */
#include "terminal/command.hpp"

#include "util/translation.hpp"

#include <fstream>

namespace ombrix::terminal {

std::set<std::string> login_shell_names(const std::string& shells_file) {
    std::set<std::string> names = {"ash",  "bash",  "csh",  "dash", "elvish", "fish",
                                   "ksh",  "mksh",  "nu",   "oksh", "rbash",  "sh",
                                   "tcsh", "xonsh", "yash", "zsh"};
    // A missing or unreadable shells file leaves only the built-in names, since the first getline
    // fails at once.
    std::ifstream in(shells_file);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines holding a path count, so comment and blank lines are skipped.
        if (line.starts_with('/')) {
            names.insert(shell_name_of(line));
        }
    }
    return names;
}

std::expected<CommandChoice, std::string> resolve_command(const std::vector<std::string>& argv,
                                                          const ShellSearch& search,
                                                          const std::set<std::string>& shells) {
    if (argv.empty() || argv[0].empty()) {
        return std::unexpected(_("Cannot run an empty command"));
    }
    const std::string& program = argv[0];
    std::optional<std::string> path;
    if (program.find('/') == std::string::npos) {
        path = find_in_path(program, search.path_variable, search.current_directory);
    } else if (std::string absolute = absolute_path(program, search.current_directory);
               is_executable_file(absolute)) {
        path = absolute;
    }
    if (!path) {
        return std::unexpected(util::format(_("Cannot run %s: no such program"), program.c_str()));
    }
    CommandChoice choice;
    choice.program.shell = *path;
    choice.program.shell_name = shell_name_of(*path);
    // Only a shell with no arguments becomes a login shell: "zsh" alone gets login_shell_args,
    // while "zsh -c ls" runs with exactly "-c ls".
    if (argv.size() == 1 && shells.contains(shell_name_of(program))) {
        choice.login_shell = true;
        choice.program.args = login_shell_args(choice.program.shell_name);
    } else {
        choice.program.args.assign(argv.begin() + 1, argv.end());
    }
    return choice;
}

} // namespace ombrix::terminal
