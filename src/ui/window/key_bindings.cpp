#include "ui/window/key_bindings.hpp"

#include "ui/window/shortcuts.hpp"

namespace ombrix::ui {

std::optional<WindowAction> match_key(std::uint32_t keyval, std::uint32_t state) {
    static const ShortcutMap defaults;
    return defaults.match(keyval, state);
}

bool opens_preferences(std::uint32_t keyval, std::uint32_t state) {
    constexpr std::uint32_t comma = 0x2c;
    return keyval == comma && (state & (shift_mask | control_mask | alt_mask)) == control_mask;
}

} // namespace ombrix::ui
