#pragma once

#include "config/config.hpp"
#include "ui/tab_manager/tab_manager.hpp"

#include <gtk/gtk.h>
#include <memory>

namespace ombrix::ui {

// Closing the window (its close button, the window manager's close key) while programs run in
// its tabs asks the close question once for the whole window; the window closes only on
// "Close". Switched off with the configuration's confirm_on_close.
void ask_before_window_closes(GtkWindow* window, const std::shared_ptr<TabManager>& tabs,
                              const config::ConfigHandle& config);

} // namespace ombrix::ui
