/*
 * Builds the argument vector and environment a spawned program receives. The environment is a
 * name-to-value map, either given or read from environ with the toolkit variables restored.
 * child_environment adds the terminal variables and the helper directory on PATH. For a login
 * shell, keep_helpers_after_profile and then the shell hooks rewrite the arguments and
 * environment. build_launch runs these steps in that order, and render_environment finally
 * flattens the map into NAME=value strings.
 */
#include "terminal/environment.hpp"

#include "terminal/helper_commands.hpp"
#include "terminal/shell_integration.hpp"
#include "util/toolkit_environment.hpp"

#include <unistd.h>

namespace ombrix::terminal {

Environment environment_from(const char* const* entries) {
    Environment environment;
    // A null array counts as empty, and emplace ignores a later duplicate, so the first entry of a
    // name is kept.
    for (const char* const* entry = entries; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        std::size_t equals = text.find('=');
        // An entry with no '=' or an empty name such as "=x" is dropped, while "A=" keeps an empty
        // value.
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        environment.emplace(std::string(text.substr(0, equals)),
                            std::string(text.substr(equals + 1)));
    }
    return environment;
}

Environment process_environment() {
    // environ rather than a UTF-8 view of it: variables that are not valid UTF-8 still reach
    // the shell unchanged.
    Environment environment = environment_from(environ);
    util::restore_toolkit_variables(environment);
    return environment;
}

Environment child_environment(Environment inherited, const std::optional<std::string>& helper_dir,
                              const std::optional<std::string>& shell) {
    // Start-up notification tokens are for this process's first window only; a shell that
    // inherits one hands it to every program it starts.
    for (std::string_view name : withheld_variables) {
        inherited.erase(std::string(name));
    }
    if (shell) {
        // Programs that start "the user's shell" (editors, helpers) should get the one running.
        inherited["SHELL"] = *shell;
    }
    // These are set after the tokens are erased and SHELL is set, so they override any inherited
    // value.
    inherited["TERM"] = "xterm-256color";
    inherited["COLORTERM"] = "truecolor";
    inherited["TERM_PROGRAM"] = "ombrix";
    if (helper_dir) {
        auto path = inherited.find("PATH");
        // With no PATH inherited, the helpers are followed by a default system list, e.g.
        // "/h:/usr/local/bin:/usr/bin:/bin".
        std::string rest =
            path != inherited.end() ? path->second : std::string("/usr/local/bin:/usr/bin:/bin");
        inherited["PATH"] = *helper_dir + ":" + rest;
    }
    return inherited;
}

std::vector<std::string> render_environment(const Environment& environment) {
    std::vector<std::string> entries;
    entries.reserve(environment.size());
    for (const auto& [name, value] : environment) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

void keep_helpers_after_profile(std::string_view shell_name, std::vector<std::string>& args,
                                Environment& environment,
                                const std::optional<std::string>& helper_dir) {
    // Only the exact argument list {"-l"} qualifies, so a shell given any further argument is left
    // alone.
    if (!helper_dir || args != std::vector<std::string>{"-l"}) {
        return;
    }
    std::string_view startup_file;
    if (shell_name == "bash") {
        startup_file = bash_startup_name;
        args.insert(args.begin(), "--posix");
    } else if (shell_name == "sh" || shell_name == "dash") {
        startup_file = sh_startup_name;
    } else {
        return;
    }
    // The user's own ENV is saved before it is replaced, so the start-up file can give it back.
    if (auto user_env = environment.find("ENV"); user_env != environment.end()) {
        environment["OMBRIX_USER_ENV"] = user_env->second;
    }
    environment["ENV"] = *helper_dir + "/" + std::string(startup_file);
    environment["OMBRIX_HELPERS"] = *helper_dir;
}

Launch build_launch(const std::string& program, std::string_view shell_name,
                    std::vector<std::string> args, bool login_shell,
                    const std::optional<Environment>& inherited,
                    const std::optional<std::string>& report_token) {
    // Installation runs on every launch. It returns nothing when the data directory is missing or
    // refused, and then PATH and ENV stay untouched.
    const std::optional<std::string> helper_dir = install_helper_commands();
    Environment environment =
        child_environment(inherited ? *inherited : process_environment(), helper_dir,
                          login_shell ? std::optional<std::string>(program) : std::nullopt);
    Launch launch;
    if (login_shell) {
        keep_helpers_after_profile(shell_name, args, environment, helper_dir);
        // Hooks need both a token and a shell that has them. If the integration files cannot be
        // installed, reports stays false.
        if (report_token && has_shell_hooks(shell_name)) {
            if (auto integration_dir = install_shell_integration()) {
                launch.reports =
                    add_shell_hooks(shell_name, args, environment, *integration_dir, *report_token);
            }
        }
    }
    launch.argv.reserve(args.size() + 1);
    launch.argv.push_back(program);
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.envv = render_environment(environment);
    return launch;
}

} // namespace ombrix::terminal
