#pragma once

#include "ui/window/window_context.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Builds a new preferences dialog from the configuration as it is now and presents it over
// parent. Building saves nothing; every later change of a row is written into the shared
// configuration, saved, and (for what terminals and the window show) re-applied to the
// window's terminals. The dialog belongs to the toolkit (it goes with parent at the latest);
// the returned pointer is borrowed, for tests that answer it.
GtkWidget* open_preferences_dialog(GtkWindow* parent, const WindowContextRef& window);

} // namespace ombrix::ui
