#include "ui/window/window_title.hpp"

#include "util/signal.hpp"

#include <string>

namespace ombrix::ui {
namespace {

void show_tab_title(GtkWindow* window, AdwTabPage* page) {
    std::string title = std::string("Zelvane Terminal - ") + adw_tab_page_get_title(page);
    gtk_window_set_title(window, title.c_str());
}

} // namespace

void follow_selected_tab(GtkWindow* window, AdwTabView* tab_view, const WindowContextRef& context) {
    // The window belongs to the toolkit and the panels to the context: all held weakly.
    connect<void(AdwTabView*, GParamSpec*)>(
        tab_view, "notify::selected-page",
        [tabs = std::weak_ptr<TabManager>(context->tabs),
         search = std::weak_ptr<SearchBar>(context->search_bar),
         weak_window = GWeakPtr<GtkWindow>(window)](AdwTabView* view, GParamSpec*) {
            auto manager = tabs.lock();
            if (!manager) {
                return;
            }
            manager->update_tab_indicators();
            AdwTabPage* page = adw_tab_view_get_selected_page(view);
            auto window = weak_window.get();
            if (page != nullptr && window) {
                show_tab_title(window.get(), page);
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
