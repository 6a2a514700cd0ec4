#include "ui/window/window_title.hpp"

#include "util/signal.hpp"

#include <string>

namespace ombrix::ui {
namespace {

void show_tab_title(GtkWindow* window, AdwTabPage* page) {
    std::string title = std::string("Zelvane Terminal - ") + adw_tab_page_get_title(page);
    gtk_window_set_title(window, title.c_str());
}

// The window title follows the selected tab's title as the shell changes it. One connection at
// a time, to the page selected now; replacing it ends the previous one.
ScopedConnection track_page_title(GtkWindow* window, AdwTabPage* page) {
    return connect_scoped<void(AdwTabPage*, GParamSpec*)>(
        page, "notify::title",
        [weak_window = GWeakPtr<GtkWindow>(window)](AdwTabPage* changed, GParamSpec*) {
            if (auto window = weak_window.get()) {
                show_tab_title(window.get(), changed);
            }
        });
}

} // namespace

void follow_selected_tab(GtkWindow* window, AdwTabView* tab_view, const WindowContextRef& context) {
    // The window belongs to the toolkit and the panels to the context: all held weakly.
    connect<void(AdwTabView*, GParamSpec*)>(
        tab_view, "notify::selected-page",
        [tabs = std::weak_ptr<TabManager>(context->tabs),
         search = std::weak_ptr<SearchBar>(context->search_bar),
         weak_window = GWeakPtr<GtkWindow>(window),
         title_tracking = std::make_shared<ScopedConnection>()](AdwTabView* view, GParamSpec*) {
            auto manager = tabs.lock();
            if (!manager) {
                return;
            }
            manager->update_tab_indicators();
            AdwTabPage* page = adw_tab_view_get_selected_page(view);
            auto window = weak_window.get();
            if (page != nullptr && window) {
                show_tab_title(window.get(), page);
                *title_tracking = track_page_title(window.get(), page);
            } else {
                title_tracking->disconnect();
            }
            // The keyboard goes to the tab's marked pane, the one its key actions act on.
            if (terminal::PaneRef pane = manager->focused_pane()) {
                pane->grab_focus();
            }
            if (auto bar = search.lock()) {
                bar->retarget();
            }
            manager->notify_sessions_changed();
        });
}

} // namespace ombrix::ui
