#pragma once

#include "ui/keys/shortcut_map.hpp"
#include "ui/tab_manager/tab_manager.hpp"

#include <adwaita.h>
#include <memory>

namespace ombrix::ui {

// The window's tab area: the tab view while it has tabs, and once its last tab has closed a
// page that says what to do ("New Tab" with its shortcut) instead of an empty window.
GtkWidget* new_tab_area(AdwTabView* tab_view, const ShortcutMap& shortcuts,
                        const std::shared_ptr<TabManager>& tabs);

} // namespace ombrix::ui
