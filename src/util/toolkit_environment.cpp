#include "util/toolkit_environment.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace ombrix::util {
namespace {

using Original = std::pair<std::string, std::optional<std::string>>;

// Process-wide like the environment itself; written only before the toolkit starts.
std::vector<Original>& originals() {
    static std::vector<Original> values;
    return values;
}

} // namespace

void set_for_toolkit(const std::string& name, const std::string& value) {
    auto& values = originals();
    bool known = std::any_of(values.begin(), values.end(),
                             [&](const Original& entry) { return entry.first == name; });
    if (!known) {
        const char* before = std::getenv(name.c_str());
        values.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

void restore_for_toolkit(const std::string& name) {
    for (const auto& [known, before] : originals()) {
        if (known != name) {
            continue;
        }
        if (before) {
            ::setenv(name.c_str(), before->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void restore_toolkit_variables(std::map<std::string, std::string>& environment) {
    for (const auto& [name, before] : originals()) {
        if (before) {
            environment[name] = *before;
        } else {
            environment.erase(name);
        }
    }
}

} // namespace ombrix::util
