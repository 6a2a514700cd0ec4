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

void follow_tab_title(GtkWindow* window, AdwTabView* tab_view) {
    // The window belongs to the toolkit: held weakly by its tab view's handler.
    connect<void(AdwTabView*, GParamSpec*)>(
        tab_view, "notify::selected-page",
        [weak_window = GWeakPtr<GtkWindow>(window),
         title_tracking = std::make_shared<ScopedConnection>()](AdwTabView* view, GParamSpec*) {
            AdwTabPage* page = adw_tab_view_get_selected_page(view);
            auto window = weak_window.get();
            if (page != nullptr && window) {
                show_tab_title(window.get(), page);
                *title_tracking = track_page_title(window.get(), page);
            } else {
                title_tracking->disconnect();
                // Without tabs the window is the program's, not its last tab's.
                if (window) {
                    gtk_window_set_title(window.get(), "Zelvane Terminal");
                }
            }
        });
}

} // namespace ombrix::ui
