#pragma once

#include "config/config_store.hpp"
#include "config/session_state.hpp"
#include "terminal/launch_options.hpp"
#include "theme/catalogue.hpp"
#include "ui/keys/shortcut_map.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>
#include <functional>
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
//
// A restored window (a saved session's) takes its size, maximized state, sidebar, tabs and
// their split trees from `restored` instead, and opens the launch's tab only if it had none.
// While it lives, `session_changed` is told of every change of what window_state() gives.
MainWindowRef build_main_window(AdwApplication* application, const config::StoreHandle& store,
                                const theme::CatalogueHandle& catalogue,
                                const terminal::LaunchOptions& launch = {},
                                const config::WindowState* restored = nullptr,
                                std::function<void()> session_changed = nullptr);

// The record of a window built by build_main_window, for as long as the window lives.
MainWindowRef main_window_of(GtkWindow* window);

// What a saved session keeps of the window: its size (as the next window would be built
// with it), maximized state, sidebar, tabs and selected tab.
config::WindowState window_state(const MainWindow& window);

} // namespace ombrix::ui
