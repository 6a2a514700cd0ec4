#include "app/options.hpp"

#include "util/gobject_ptr.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <glib.h>

namespace ombrix::app {

namespace {

const std::string version_line = "Zelvane Terminal (ombrix) " OMBRIX_VERSION "\n";

// One option and its description, which starts at the 34th character.
std::string option_line(std::string_view option, const char* description) {
    std::string line = "  " + std::string(option);
    line.resize(std::max<std::size_t>(line.size() + 1, 33), ' ');
    return line + description + "\n";
}

} // namespace

const std::string& version_text() {
    return version_line;
}

std::string help_text() {
    return version_line + _("A fast, modern native Linux terminal emulator") + "\n\n" +
           _("Usage: ombrix [OPTIONS]") + "\n\n" + _("Options:") + "\n" +
           option_line("-e, --execute <CMD>", _("Execute custom shell or command")) +
           option_line("    --working-directory <DIR>", _("Set initial working directory")) +
           option_line("    --theme <THEME>", _("Set active theme")) +
           option_line("    --no-restore", _("Start without the saved session")) +
           option_line("-h, --help", _("Print help information")) +
           option_line("-v, --version", _("Print version information"));
}

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version") {
            // Whatever came before is discarded.
            Options request;
            request.request =
                arg == "-h" || arg == "--help" ? OptionRequest::help : OptionRequest::version;
            return request;
        }
        if (arg == "--") {
            options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (arg == "--no-restore") {
            options.no_restore = true;
            continue;
        }
        std::optional<std::string>* value = nullptr;
        if (arg == "-e" || arg == "--execute") {
            value = &options.execute;
        } else if (arg == "--working-directory" || arg == "--dir") {
            value = &options.directory;
        } else if (arg == "--theme") {
            value = &options.theme;
        }
        if (value != nullptr && i + 1 < args.size()) {
            *value = args[++i];
        }
    }
    return options;
}

std::expected<std::optional<std::vector<std::string>>, std::string>
command_argv(const Options& options) {
    if (!options.command.empty()) {
        return options.command;
    }
    if (!options.execute) {
        return std::nullopt;
    }
    const std::string& text = *options.execute;
    if (text.find('\0') != std::string::npos) {
        return std::unexpected(_("Cannot run the command: it contains a NUL character"));
    }
    gchar** argv = nullptr;
    GErrorHolder error;
    if (!g_shell_parse_argv(text.c_str(), nullptr, &argv, error)) {
        return std::unexpected(
            util::format(_("Cannot run the command \"%s\": %s"), text.c_str(), error.message()));
    }
    std::vector<std::string> result;
    for (gchar** arg = argv; *arg != nullptr; ++arg) {
        result.emplace_back(*arg);
    }
    g_strfreev(argv);
    return result;
}

} // namespace ombrix::app
