#pragma once

#include "ui/window/window_context.hpp"

#include <adwaita.h>

namespace ombrix::ui {

// What follows the selected tab: the selection dot, the window title
// ("Zelvane Terminal - <tab title>", kept in step with that title), the keyboard focus (the tab's
// marked pane), the search bar's target and the sessions list. Further parts that track the current
// tab hook in here.
void follow_selected_tab(GtkWindow* window, AdwTabView* tab_view, const WindowContextRef& context);

} // namespace ombrix::ui
