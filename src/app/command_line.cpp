#include "app/command_line.hpp"

#include "app/options.hpp"
#include "util/gobject_ptr.hpp"
#include "util/toolkit_environment.hpp"

#include <string>
#include <vector>

namespace ombrix::app {

namespace {

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    return args;
}

// The launching process's current directory, not this instance's. Its PATH is known only when
// the application is asked to send environments; this instance's own PATH stands in otherwise.
terminal::ShellSearch search_of(GApplicationCommandLine* command_line) {
    terminal::ShellSearch search = terminal::ShellSearch::from_environment();
    if (const char* path = g_application_command_line_getenv(command_line, "PATH")) {
        search.path_variable = path;
    }
    const char* cwd = g_application_command_line_get_cwd(command_line);
    search.current_directory = cwd != nullptr ? cwd : "";
    return search;
}

// The launch's command, or none (with a message for the launching process) when it cannot
// run; the configured shell then runs.
std::optional<terminal::CommandChoice> launch_command(GApplicationCommandLine* command_line,
                                                      const Options& options,
                                                      const terminal::ShellSearch& search) {
    auto argv = command_argv(options);
    if (argv && !*argv) {
        return std::nullopt;
    }
    std::expected<terminal::CommandChoice, std::string> choice =
        argv ? terminal::resolve_command(**argv, search, terminal::login_shell_names())
             : std::unexpected(argv.error());
    if (!choice) {
        g_application_command_line_printerr(command_line, "%s; starting the configured shell\n",
                                            choice.error().c_str());
        return std::nullopt;
    }
    return *choice;
}

} // namespace

int handle_command_line(GApplication* application, GApplicationCommandLine* command_line,
                        config::ConfigStore& store, terminal::LaunchOptions& next_launch) {
    const Options options = parse_options(arguments_of(command_line));
    if (options.request == OptionRequest::help) {
        g_application_command_line_print(command_line, "%s", help_text().c_str());
        return 0;
    }
    if (options.request == OptionRequest::version) {
        g_application_command_line_print(command_line, "%s", version_text().c_str());
        return 0;
    }
    if (options.theme) {
        // The theme is saved with the configuration, which holds text.
        GCharPtr valid(
            g_utf8_make_valid(options.theme->data(), static_cast<gssize>(options.theme->size())));
        const std::string theme = valid.get();
        store.update([&](config::Config& config) { config.appearance.theme = theme; },
                     config::SaveTiming::with_next_save);
    }
    const terminal::ShellSearch search = search_of(command_line);
    terminal::LaunchOptions launch;
    launch.command = launch_command(command_line, options, search);
    if (options.directory && !options.directory->empty()) {
        launch.directory = terminal::absolute_path(*options.directory, search.current_directory);
    } else if (launch.command && !search.current_directory.empty()) {
        // A command's relative paths ("vim notes.txt") name files where it was typed.
        launch.directory = search.current_directory;
    }
    // The window's first program runs with the environment of the process that asked for it
    // (a virtualenv, an SSH agent), as a command typed in that shell would; the variables this
    // program sets for its own toolkit are given back their user's values.
    terminal::Environment environment =
        terminal::environment_from(g_application_command_line_get_environ(command_line));
    util::restore_toolkit_variables(environment);
    launch.environment = std::move(environment);
    // Only the launch that starts the program brings the session back; one that asks for a
    // window of its own (a command, a directory, a theme) leaves the saved session for later.
    launch.restore_session = !g_application_command_line_get_is_remote(command_line) &&
                             !launch.command && !options.directory && !options.theme &&
                             !options.no_restore;
    next_launch = std::move(launch);
    g_application_activate(application);
    return 0;
}

} // namespace ombrix::app
