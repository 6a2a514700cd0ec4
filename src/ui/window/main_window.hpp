#pragma once

#include "config/config_store.hpp"
#include "theme/catalogue.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "ui/window/header_bar.hpp"
#include "ui/window/window_context.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>

namespace ombrix::ui {

// The handle the window builder returns to activation. Activation drops it after presenting
// the window; the window and the handlers' own references keep everything alive.
struct MainWindow {
    GObjectPtr<GtkWidget> window;
    config::StoreHandle store;
    theme::CatalogueHandle catalogue;
    GObjectPtr<AdwTabView> tab_view;
    GObjectPtr<AdwTabBar> tab_bar;
    std::shared_ptr<TabManager> tabs;
    GObjectPtr<GtkWidget> sidebar;
    GObjectPtr<GtkWidget> header_bar;
    GObjectPtr<GtkWidget> sidebar_toggle;
    GObjectPtr<GtkWidget> search_row;
    GObjectPtr<GtkWidget> split_view;
    GObjectPtr<GtkCssProvider> provider;
    WindowContextRef context;
    std::shared_ptr<Sidebar> sidebar_panel;
    std::shared_ptr<SearchBar> search_bar;
};

// Creates and fully wires a new main window with its first tab open (not yet shown); the
// launch's command and directory, if any, go to that first tab. Until it is destroyed the window
// follows every change of the store's configuration, wherever it was made.
MainWindow build_main_window(AdwApplication* application, const config::StoreHandle& store,
                             const theme::CatalogueHandle& catalogue,
                             const terminal::LaunchOptions& launch = {});

} // namespace ombrix::ui
