#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <optional>

namespace ombrix::ui {

// The width or height to store after the window took the extent `current` (logical pixels),
// given the extent `stored` in the configuration and the extent of the screen the window is on
// (0 when unknown). None when the window only shrank to fit a smaller screen: smaller than the
// stored extent and as large as that screen allows, panels and frame aside. The stored size
// stays the user's choice then, and a window on a bigger screen gets it back.
std::optional<int> extent_to_store(int stored, int current, int screen);

} // namespace ombrix::ui
