#include "app/command_line.hpp"

#include "app/options.hpp"
#include "util/gobject_ptr.hpp"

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

} // namespace

int handle_command_line(GApplication* application, GApplicationCommandLine* command_line,
                        const config::ConfigHandle& config) {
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
        config->appearance.theme = valid.get();
    }
    g_application_activate(application);
    return 0;
}

} // namespace ombrix::app
