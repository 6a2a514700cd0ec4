#pragma once

#include "config/config_store.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Records the window's size (while not maximized) and maximized state in the configuration
// and saves it: the maximized state at once, the size once it has settled for a moment and
// when the window goes.
void track_window_state(GtkWindow* window, const config::StoreHandle& store);

} // namespace ombrix::ui
