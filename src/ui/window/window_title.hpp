#pragma once

#include <adwaita.h>

namespace ombrix::ui {

// The window title names the selected tab ("Zelvane Terminal - <tab title>") and keeps in step
// with that tab's title. The tab list follows the selection itself (the selection dot, the
// keyboard focus, the sessions list) and so does the search bar (its target).
void follow_tab_title(GtkWindow* window, AdwTabView* tab_view);

} // namespace ombrix::ui
