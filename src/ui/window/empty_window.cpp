#include "ui/window/empty_window.hpp"

#include "ui/keys/key_events.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <string>

namespace ombrix::ui {
namespace {

constexpr const char* tabs_page = "tabs";
constexpr const char* empty_page = "empty";

GtkWidget* new_empty_page(const ShortcutMap& shortcuts, const std::shared_ptr<TabManager>& tabs) {
    GtkWidget* page = adw_status_page_new();
    gtk_widget_add_css_class(page, "ombrix-empty-window");
    // Its picture comes when the page is first shown (show_page_for): the icon exists only as
    // SVG, whose loader is a large library that most sessions never need.
    adw_status_page_set_title(ADW_STATUS_PAGE(page), _("No Open Tabs"));
    const std::string hint = util::format(_("Open a new tab with %s."),
                                          binding_label(shortcuts, WindowAction::new_tab).c_str());
    adw_status_page_set_description(ADW_STATUS_PAGE(page), hint.c_str());

    GtkWidget* button = gtk_button_new_with_label(_("New Tab"));
    gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(button, "pill");
    gtk_widget_add_css_class(button, "suggested-action");
    connect<void(GtkButton*)>(button, "clicked",
                              [weak_tabs = std::weak_ptr<TabManager>(tabs)](GtkButton*) {
                                  if (auto manager = weak_tabs.lock()) {
                                      manager->new_tab(std::nullopt);
                                  }
                              });
    adw_status_page_set_child(ADW_STATUS_PAGE(page), button);
    return page;
}

void show_page_for(GtkStack* stack, AdwTabView* tab_view) {
    const bool empty = adw_tab_view_get_n_pages(tab_view) == 0;
    if (empty) {
        auto* page = ADW_STATUS_PAGE(gtk_stack_get_child_by_name(stack, empty_page));
        if (adw_status_page_get_icon_name(page) == nullptr) {
            adw_status_page_set_icon_name(page, "utilities-terminal-symbolic");
        }
    }
    gtk_stack_set_visible_child_name(stack, empty ? empty_page : tabs_page);
}

} // namespace

GtkWidget* new_tab_area(AdwTabView* tab_view, const ShortcutMap& shortcuts,
                        const std::shared_ptr<TabManager>& tabs) {
    GtkWidget* stack = gtk_stack_new();
    gtk_widget_set_hexpand(stack, TRUE);
    gtk_widget_set_vexpand(stack, TRUE);
    gtk_stack_add_named(GTK_STACK(stack), GTK_WIDGET(tab_view), tabs_page);
    gtk_stack_add_named(GTK_STACK(stack), new_empty_page(shortcuts, tabs), empty_page);
    show_page_for(GTK_STACK(stack), tab_view);
    // The stack belongs to the window, like the tab view that owns this handler.
    connect<void(AdwTabView*, GParamSpec*)>(
        tab_view, "notify::n-pages",
        [weak_stack = GWeakPtr<GtkStack>(GTK_STACK(stack))](AdwTabView* view, GParamSpec*) {
            if (auto shown = weak_stack.get()) {
                show_page_for(shown.get(), view);
            }
        });
    return stack;
}

} // namespace ombrix::ui
