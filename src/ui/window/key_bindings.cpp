#include "ui/window/key_bindings.hpp"

#include "ui/window/shortcuts.hpp"

namespace ombrix::ui {

std::optional<WindowAction> match_key(std::uint32_t keyval, std::uint32_t state) {
    static const ShortcutMap defaults;
    return defaults.match(keyval, state);
}

} // namespace ombrix::ui
