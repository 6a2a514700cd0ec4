#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which program a new terminal runs, with which arguments, and where.
namespace ombrix::terminal {

struct ShellChoice {
    std::string shell;      // path of the program
    std::string shell_name; // its last path component, or "shell"
    std::vector<std::string> args;
    bool operator==(const ShellChoice&) const = default;
};

// The fixed shells tried when no usable shell is configured, in order.
inline constexpr std::string_view default_shell_paths[] = {
    "/usr/bin/fish", "/bin/fish", "/bin/bash", "/usr/bin/bash", "/bin/zsh", "/usr/bin/zsh"};

// What resolve_shell consults besides its arguments; injectable for tests.
struct ShellSearch {
    std::vector<std::string> fixed_paths{std::begin(default_shell_paths),
                                         std::end(default_shell_paths)};
    // The SHELL variable; std::nullopt when unset or not valid Unicode.
    std::optional<std::string> shell_variable;
    // The PATH variable, searched for names without a slash; std::nullopt when unset.
    std::optional<std::string> path_variable;
    // Against which relative paths are resolved; empty: the process's current directory.
    std::string current_directory;
    // Told when the given shell is dropped because it may not be executed, and what runs
    // instead.
    std::function<void(const std::string& dropped, const std::string& chosen)> not_executable;
    // The process's own view: fixed paths as above, SHELL and PATH from the environment, and
    // each unusable shell reported once per process on standard error.
    static ShellSearch from_environment();
};

// Override, else configured shell, if it names an executable regular file; else the first
// fixed path that does; else SHELL if it does; else "/bin/sh". A name without a slash is
// looked up on PATH first; a relative path is made absolute against the current directory.
// Fish gets "-l", "-C", "set -g fish_greeting ''"; every other program "-l".
ShellChoice resolve_shell(const std::optional<std::string>& shell_override,
                          const std::optional<std::string>& configured_shell,
                          const ShellSearch& search = ShellSearch::from_environment());

// The initial working directory: the override if it is an existing directory, else the
// configured directory if it is one, else the home directory (config::home_dir), else "/".
std::string choose_working_directory(const std::optional<std::string>& directory_override,
                                     const std::optional<std::string>& configured_directory);
// The same choice with the home directory given; an empty home counts as none.
std::string choose_working_directory(const std::optional<std::string>& directory_override,
                                     const std::optional<std::string>& configured_directory,
                                     const std::optional<std::string>& home_directory);

// True if path (following links; relative to the current directory) is a regular file.
bool is_regular_file(const std::string& path);
// True if path is a regular file that this process may execute.
bool is_executable_file(const std::string& path);

// The absolute path of the first executable regular file called name in the directories of
// path_variable (an empty entry is the current directory), or none.
std::optional<std::string> find_in_path(const std::string& name,
                                        const std::optional<std::string>& path_variable,
                                        const std::string& current_directory = {});

// path itself when absolute, else path appended to current_directory (the process's
// current directory when empty). No normalisation: links and ".." keep their meaning.
std::string absolute_path(const std::string& path, const std::string& current_directory = {});

// The line on standard error for a shell that may not be executed.
std::string not_executable_message(const std::string& dropped, const std::string& chosen);

// The last path component of path, or "shell" when there is none or it is not valid UTF-8.
std::string shell_name_of(const std::string& path);

// The arguments a login shell of this name is started with: the fish ones for "fish",
// otherwise "-l".
std::vector<std::string> login_shell_args(const std::string& shell_name);
// True if path (following links) is a directory.
bool is_directory(const std::string& path);

} // namespace ombrix::terminal
