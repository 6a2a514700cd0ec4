#include "ui/window/window_size.hpp"

#include <algorithm>

namespace ombrix::ui {

std::optional<int> extent_to_store(int stored, int current, int screen) {
    if (current <= 0) {
        return std::nullopt;
    }
    // What a screen leaves a window that fills it: its own size less panels, docks and the
    // window manager's frame.
    const int slack = std::max(96, screen / 8);
    const bool fills_screen = screen > 0 && current >= screen - slack;
    if (fills_screen && current < stored) {
        return std::nullopt;
    }
    return current;
}

} // namespace ombrix::ui
