#pragma once

#include "config/config_store.hpp"
#include "theme/catalogue.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "ui/keys/shortcut_map.hpp"
#include "util/gobject_ptr.hpp"

#include <gtk/gtk.h>
#include <memory>

namespace ombrix::ui {

// What a window's handlers share: the process-wide configuration (its store) and catalogue and the
// stylesheet provider all windows share, and the window's own tabs, key bindings, side panels and
// the widgets actions reach for.
//
// Ownership: the tab list holds every tab's pane tree, and so its terminals and their
// containers, strongly, and the sidebar and search bar hold their own widgets; the tab view,
// the split view and the toggle are held weakly. A handler on one of the window's widgets may
// keep the context: it keeps all of those alive as long as that widget lives, never the
// window itself.
struct WindowContext {
    config::StoreHandle store;
    theme::CatalogueHandle catalogue;
    GObjectPtr<GtkCssProvider> provider;
    std::shared_ptr<TabManager> tabs;
    GWeakPtr<GtkWidget> split_view;
    GWeakPtr<GtkWidget> sidebar_toggle;
    // The bindings in force (the configured accelerator strings, as load_shortcuts read them):
    // the key controller and the tooltips use them.
    ShortcutMap shortcuts;
    // The sidebar, and the search bar the find button and shortcut toggle.
    std::shared_ptr<Sidebar> sidebar;
    std::shared_ptr<SearchBar> search_bar;
};

using WindowContextRef = std::shared_ptr<WindowContext>;

} // namespace ombrix::ui
