/*
 * Chooses the program a new terminal runs, its login arguments and its starting directory.
 * resolve_shell picks a path, then derives the name from that path and the arguments from the
 * name. For the path, the override or configured text is located first, then the fixed paths,
 * SHELL and "/bin/sh" are tried. Every file test goes through stat_path, which follows links.
 * choose_working_directory tries the override, the configured directory and the home directory in
 * turn.
 */
#include "terminal/shell.hpp"

#include "config/paths.hpp"
#include "util/translation.hpp"
#include "util/unicode.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::terminal {
namespace {

// stat() follows links; a text with an embedded NUL would silently name a shorter path.
bool stat_path(const std::string& path, struct stat& info) {
    // A std::string may hold a NUL; c_str() would end the path there.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    return ::stat(path.c_str(), &info) == 0;
}

// The program a shell text names: a name without a slash found on PATH, else the text as a
// path made absolute (the shell starts in the pane's directory, not in this process's), if it
// is a regular file. One that may not be executed is reported and dropped.
std::optional<std::string> locate_candidate(const std::string& candidate, const ShellSearch& search,
                                            std::optional<std::string>& not_executable) {
    if (candidate.empty() || candidate.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // A name that is not found on PATH falls through and is tried as a relative path. For example,
    // "fish" found only as current_directory + "/fish" is still used.
    if (candidate.find('/') == std::string::npos) {
        if (auto found = find_in_path(candidate, search.path_variable, search.current_directory)) {
            return found;
        }
    }
    std::string path = absolute_path(candidate, search.current_directory);
    // A missing or non-regular file is dropped silently. Only a regular file without execute
    // permission is recorded for the warning.
    if (!is_regular_file(path)) {
        return std::nullopt;
    }
    if (!is_executable_file(path)) {
        not_executable = path;
        return std::nullopt;
    }
    return path;
}

std::string pick_shell(const std::optional<std::string>& shell_override,
                       const std::optional<std::string>& configured_shell,
                       const ShellSearch& search) {
    // When an override is given, the configured shell is not tried at all, even if the override
    // cannot be used.
    const std::optional<std::string>& candidate =
        shell_override ? shell_override : configured_shell;
    std::optional<std::string> not_executable;
    if (candidate) {
        if (auto path = locate_candidate(*candidate, search, not_executable)) {
            return *path;
        }
    }
    std::string chosen = "/bin/sh";
    auto fixed = std::find_if(search.fixed_paths.begin(), search.fixed_paths.end(),
                              [](const std::string& path) { return is_executable_file(path); });
    if (fixed != search.fixed_paths.end()) {
        chosen = *fixed;
    } else if (search.shell_variable && is_executable_file(*search.shell_variable)) {
        chosen = *search.shell_variable;
    }
    // The warning is given only after the replacement is known, so it can name both. Nothing is
    // said when the search has no callback.
    if (not_executable && search.not_executable) {
        search.not_executable(*not_executable, chosen);
    }
    return chosen;
}

} // namespace

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat_path(path, info) && S_ISREG(info.st_mode);
}

bool is_executable_file(const std::string& path) {
    return is_regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string absolute_path(const std::string& path, const std::string& current_directory) {
    if (path.starts_with('/')) {
        return path;
    }
    std::string base = current_directory;
    if (base.empty()) {
        // If getcwd fails, the base is "/".
        char* cwd = ::getcwd(nullptr, 0);
        base = cwd != nullptr ? cwd : "/";
        std::free(cwd);
    }
    // "/home/u" and "bin/fish" give "/home/u/bin/fish"; a base that already ends in "/" is not
    // given a second one.
    if (!base.ends_with('/')) {
        base += '/';
    }
    return base + path;
}

std::optional<std::string> find_in_path(const std::string& name,
                                        const std::optional<std::string>& path_variable,
                                        const std::string& current_directory) {
    if (!path_variable || name.empty() || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = *path_variable;
    while (true) {
        // "/usr/bin::/bin" is tried as "/usr/bin", then the current directory, then "/bin". A
        // trailing colon also ends with an empty entry.
        std::size_t colon = rest.find(':');
        std::string_view directory = rest.substr(0, colon);
        // An empty entry means the current directory, as for execvp().
        std::string candidate = absolute_path(
            directory.empty() ? name : std::string(directory) + "/" + name, current_directory);
        if (is_executable_file(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(colon + 1);
    }
}

std::string not_executable_message(const std::string& dropped, const std::string& chosen) {
    return util::format(_("Warning: Shell %s is not executable; starting %s instead"),
                        dropped.c_str(), chosen.c_str());
}

std::string shell_name_of(const std::string& path) {
    std::string_view rest = path;
    // Trailing slashes go, but a lone "/" is kept: "/usr/bin/fish/" gives "fish". "/" leaves an
    // empty last component and gives "shell".
    while (rest.size() > 1 && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    std::size_t slash = rest.rfind('/');
    std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (last.empty() || last == "." || last == ".." || !util::is_valid_utf8(last)) {
        return "shell";
    }
    return std::string(last);
}

std::vector<std::string> login_shell_args(const std::string& shell_name) {
    // Only the last path component is compared, so any program named fish, in any directory, gets
    // these arguments.
    if (shell_name == "fish") {
        // fish has no switch for its greeting; the start-up command turns it off.
        return {"-l", "-C", "set -g fish_greeting ''"};
    }
    return {"-l"};
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat_path(path, info) && S_ISDIR(info.st_mode);
}

ShellSearch ShellSearch::from_environment() {
    ShellSearch search;
    // SHELL that is not valid UTF-8 is ignored; PATH is taken as it is.
    if (const char* value = std::getenv("SHELL"); value && util::is_valid_utf8(value)) {
        search.shell_variable = value;
    }
    if (const char* value = std::getenv("PATH")) {
        search.path_variable = value;
    }
    search.not_executable = [](const std::string& dropped, const std::string& chosen) {
        // Every new tab resolves the shell again; one line per unusable shell is enough.
        static std::set<std::string> reported;
        if (reported.insert(dropped).second) {
            std::fprintf(stderr, "%s\n", not_executable_message(dropped, chosen).c_str());
            std::fflush(stderr);
        }
    };
    return search;
}

ShellChoice resolve_shell(const std::optional<std::string>& shell_override,
                          const std::optional<std::string>& configured_shell,
                          const ShellSearch& search) {
    ShellChoice choice;
    choice.shell = pick_shell(shell_override, configured_shell, search);
    choice.shell_name = shell_name_of(choice.shell);
    choice.args = login_shell_args(choice.shell_name);
    return choice;
}

std::string choose_working_directory(const std::optional<std::string>& directory_override,
                                     const std::optional<std::string>& configured_directory,
                                     const std::optional<std::string>& home_directory) {
    // A split's override is the other pane's last reported directory, which may have been
    // removed since; starting the shell there would fail and leave a dead pane.
    if (directory_override && is_directory(*directory_override)) {
        return *directory_override;
    }
    if (configured_directory && is_directory(*configured_directory)) {
        return *configured_directory;
    }
    // An empty home counts as none, so the result falls back to "/".
    if (home_directory && !home_directory->empty()) {
        return *home_directory;
    }
    return "/";
}

std::string choose_working_directory(const std::optional<std::string>& directory_override,
                                     const std::optional<std::string>& configured_directory) {
    // The home directory comes from config::home_dir.
    return choose_working_directory(directory_override, configured_directory, config::home_dir());
}

} // namespace ombrix::terminal
