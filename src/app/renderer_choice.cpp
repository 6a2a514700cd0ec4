#include "app/renderer_choice.hpp"

#include "util/toolkit_environment.hpp"

#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace ombrix::app {
namespace {

// The value with flag added, or nothing when it is already there; GDK splits these values at
// ':', ';', ',', spaces and tabs.
std::optional<std::string> with_flag(const std::optional<std::string>& value,
                                     std::string_view flag) {
    if (!value || value->empty()) {
        return std::string(flag);
    }
    std::string_view rest = *value;
    constexpr std::string_view separators = ":;, \t";
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of(separators);
        if (rest.substr(0, end) == flag) {
            return std::nullopt;
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return *value + "," + std::string(flag);
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

GlOffSwitch gl_off_switch(unsigned gtk_major, unsigned gtk_minor) {
    if (gtk_major > 4 || (gtk_major == 4 && gtk_minor >= 16)) {
        return {"GDK_DISABLE", "gl"};
    }
    return {"GDK_DEBUG", "gl-disable"};
}

std::vector<VariableSetting> renderer_variables(const std::optional<std::string>& gsk_renderer,
                                                const std::optional<std::string>& gl_off_value,
                                                bool gpu_render_node, const GlOffSwitch& gl_off) {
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
    if (auto value = with_flag(gl_off_value, gl_off.flag)) {
        settings.push_back({gl_off.variable, *value});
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

void choose_renderer(const GlOffSwitch& gl_off) {
    for (const VariableSetting& setting :
         renderer_variables(variable("GSK_RENDERER"), variable(gl_off.variable.c_str()),
                            has_render_node(), gl_off)) {
        util::set_for_toolkit(setting.name, setting.value);
    }
}

} // namespace ombrix::app
