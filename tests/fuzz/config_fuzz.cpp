// Fuzz target: config.toml text as load_config takes it (only valid UTF-8 reaches the reader).

#include "config/config.hpp"
#include "util/unicode.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ombrix::util::is_valid_utf8(text)) {
        return 0;
    }
    auto config = ombrix::config::Config::from_toml(text);
    if (config) {
        config->normalize();
        (void)config->to_toml();
    }
    return 0;
}
