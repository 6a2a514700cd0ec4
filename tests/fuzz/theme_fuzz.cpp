// Fuzz target: a theme file's text as the catalogue takes it (only valid UTF-8 reaches it).

#include "theme/theme.hpp"
#include "util/unicode.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ombrix::util::is_valid_utf8(text)) {
        return 0;
    }
    if (auto theme = ombrix::theme::Theme::from_toml(text)) {
        (void)theme->validate();
    }
    return 0;
}
