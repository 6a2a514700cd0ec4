#include "app/renderer_choice.hpp"

#include "util/toolkit_environment.hpp"

#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace ombrix::app {
namespace {

constexpr std::string_view gl_disable = "gl-disable";

// GDK_DEBUG with "gl-disable" added; GDK splits the value at ':', ';', ',', spaces and tabs.
std::optional<std::string> with_gl_disabled(const std::optional<std::string>& gdk_debug) {
    if (!gdk_debug || gdk_debug->empty()) {
        return std::string(gl_disable);
    }
    std::string_view rest = *gdk_debug;
    constexpr std::string_view separators = ":;, \t";
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of(separators);
        if (rest.substr(0, end) == gl_disable) {
            return std::nullopt;
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return *gdk_debug + "," + std::string(gl_disable);
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

std::vector<VariableSetting> renderer_variables(const std::optional<std::string>& gsk_renderer,
                                                const std::optional<std::string>& gdk_debug,
                                                bool gpu_render_node) {
    std::vector<VariableSetting> settings;
    const bool user_choice = gsk_renderer && !gsk_renderer->empty();
    if (user_choice && *gsk_renderer != "cairo") {
        return settings;
    }
    if (!user_choice) {
        if (gpu_render_node) {
            return settings;
        }
        settings.push_back({"GSK_RENDERER", "cairo"});
    }
    if (auto debug = with_gl_disabled(gdk_debug)) {
        settings.push_back({"GDK_DEBUG", *debug});
    }
    return settings;
}

bool has_render_node(const std::string& dri_directory) {
    DIR* directory = ::opendir(dri_directory.c_str());
    if (directory == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name.starts_with("renderD") &&
            ::access((dri_directory + "/" + entry->d_name).c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

void choose_renderer() {
    for (const VariableSetting& setting :
         renderer_variables(variable("GSK_RENDERER"), variable("GDK_DEBUG"), has_render_node())) {
        util::set_for_toolkit(setting.name, setting.value);
    }
}

} // namespace ombrix::app
