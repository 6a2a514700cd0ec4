#pragma once

#include "config/config_store.hpp"
#include "terminal/launch_options.hpp"
#include "theme/catalogue.hpp"
#include "ui/keys/shortcut_map.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>
#include <memory>

namespace ombrix::ui {

// One window: the process-wide configuration store, catalogue and stylesheet provider, and the
// window's own tabs, key bindings, panels and the widgets its handlers reach for. Built once,
// complete, by build_main_window.
//
// Ownership: the tab list holds every tab's pane tree, and so its terminals and their
// containers, strongly, and the sidebar and search bar hold their own widgets. The widgets
// belong to the window and are held weakly here. A handler on one of the window's widgets may
// keep the record: it keeps the tabs and panels alive as long as that widget lives, never the
// window itself.
struct MainWindow {
    config::StoreHandle store;
    theme::CatalogueHandle catalogue;
    GObjectPtr<GtkCssProvider> provider;
    // The bindings in force (the configured accelerator strings, as load_shortcuts read them):
    // the key controller and the tooltips use them.
    ShortcutMap shortcuts;
    std::shared_ptr<TabManager> tabs;
    std::shared_ptr<SearchBar> search_bar;
    std::shared_ptr<Sidebar> sidebar;

    GWeakPtr<GtkWindow> window;
    GWeakPtr<AdwTabView> tab_view;
    GWeakPtr<AdwTabBar> tab_bar;
    GWeakPtr<GtkWidget> header_bar;
    GWeakPtr<GtkToggleButton> sidebar_toggle;
    GWeakPtr<GtkWidget> split_view;
};

using MainWindowRef = std::shared_ptr<MainWindow>;

// Creates and fully wires a new main window with its first tab open (not yet shown); the
// launch's command and directory, if any, go to that first tab. Until it is destroyed the window
// follows every change of the store's configuration, wherever it was made. Activation presents
// the window and drops the record; the window's handlers keep what they need.
MainWindowRef build_main_window(AdwApplication* application, const config::StoreHandle& store,
                                const theme::CatalogueHandle& catalogue,
                                const terminal::LaunchOptions& launch = {});

} // namespace ombrix::ui
