#include "ui/window/header_bar.hpp"

#include "ui/accessible_name.hpp"
#include "ui/adw_compat.hpp"
#include "ui/keys/key_events.hpp"
#include "ui/preferences_dialog/preferences_dialog.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <algorithm>

namespace ombrix::ui {
namespace {

GtkWidget* header_button(const char* icon, const char* name, const char* tooltip) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon);
    gtk_widget_set_tooltip_text(button, tooltip);
    set_accessible_name(button, name, tooltip);
    gtk_widget_set_size_request(button, 32, 32);
    gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(button, "flat");
    return button;
}

GtkWidget* action_button(const ShortcutMap& shortcuts, WindowAction action) {
    return header_button(action_row(action).icon_name, _(action_row(action).label),
                         action_tooltip(shortcuts, action).c_str());
}

const char* toggle_icon(bool active) {
    return active ? "pan-start-symbolic" : "pan-end-symbolic";
}

GtkToggleButton* build_sidebar_toggle(const ShortcutMap& shortcuts) {
    GtkWidget* toggle = gtk_toggle_button_new();
    gtk_button_set_icon_name(GTK_BUTTON(toggle), toggle_icon(false));
    const std::string tooltip = action_tooltip(shortcuts, WindowAction::toggle_sidebar);
    gtk_widget_set_tooltip_text(toggle, tooltip.c_str());
    set_accessible_name(toggle, _("Sidebar"), tooltip.c_str());
    gtk_widget_set_size_request(toggle, 32, 32);
    gtk_widget_set_valign(toggle, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(toggle, "flat");
    gtk_widget_add_css_class(toggle, "ombrix-sidebar-toggle");
    return GTK_TOGGLE_BUTTON(toggle);
}

// Header buttons give the keyboard straight back: a click must not leave the focus on the
// button, where typed text is lost and Space presses the button again.
void return_focus_after_click(GtkWidget* button, const std::shared_ptr<TabManager>& tabs) {
    gtk_widget_set_focus_on_click(button, FALSE);
    connect<void(GtkButton*)>(
        button, "clicked", [tabs = std::weak_ptr<TabManager>(tabs)](GtkButton*) {
            auto manager = tabs.lock();
            if (terminal::PaneRef pane = manager ? manager->focused_pane() : nullptr) {
                pane->grab_focus();
            }
        });
}

// The header keeps its middle part centred and gives it no more than its natural width, and
// a tab bar asks for little: the tabs would sit in a narrow strip in the middle, and in a
// narrow window be cut off where the buttons begin. Held in this, the tab bar asks for all the
// room there is and takes what lies between the buttons.
constexpr int ample_width = 8192;

void measure_ample(GtkWidget* widget, GtkOrientation orientation, int for_size, int* minimum,
                   int* natural, int* minimum_baseline, int* natural_baseline) {
    *minimum = *natural = 0;
    *minimum_baseline = *natural_baseline = -1;
    if (GtkWidget* child = gtk_widget_get_first_child(widget)) {
        gtk_widget_measure(child, orientation, for_size, minimum, natural, minimum_baseline,
                           natural_baseline);
    }
    if (orientation == GTK_ORIENTATION_HORIZONTAL) {
        *natural = std::max(*natural, ample_width);
    }
}

void allocate_to_child(GtkWidget* widget, int width, int height, int baseline) {
    if (GtkWidget* child = gtk_widget_get_first_child(widget)) {
        gtk_widget_allocate(child, width, height, baseline, nullptr);
    }
}

GtkWidget* ample_holder(GtkWidget* child) {
    GtkWidget* holder = adw_bin_new();
    gtk_widget_set_layout_manager(holder,
                                  gtk_custom_layout_new(nullptr, measure_ample, allocate_to_child));
    gtk_widget_set_hexpand(holder, TRUE);
    gtk_widget_set_valign(holder, GTK_ALIGN_CENTER);
    adw_bin_set_child(ADW_BIN(holder), child);
    return holder;
}

} // namespace

HeaderBar build_header_bar(AdwTabBar* tab_bar, const ShortcutMap& shortcuts) {
    HeaderBar parts;
    parts.header = adw_header_bar_new();
    gtk_widget_add_css_class(parts.header, "ombrix-header");
    gtk_widget_remove_css_class(parts.header, "default-decoration");
    gtk_widget_set_size_request(parts.header, -1, 32);

    parts.sidebar_toggle = build_sidebar_toggle(shortcuts);
    parts.new_tab = action_button(shortcuts, WindowAction::new_tab);
    gtk_widget_add_css_class(parts.new_tab, "ombrix-new-tab-btn");
    parts.find = action_button(shortcuts, WindowAction::search);
    parts.preferences = header_button("emblem-system-symbolic", _("Preferences"), _("Preferences"));

    GtkWidget* start = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(start, "ombrix-header-left");
    gtk_widget_set_valign(start, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(start), GTK_WIDGET(parts.sidebar_toggle));
    gtk_box_append(GTK_BOX(start), parts.new_tab);
    adw_header_bar_pack_start(ADW_HEADER_BAR(parts.header), start);

    GtkWidget* bar = GTK_WIDGET(tab_bar);
    gtk_widget_add_css_class(bar, "ombrix-tabbar");
    gtk_widget_set_hexpand(bar, TRUE);
    gtk_widget_set_size_request(bar, -1, 32);
    gtk_widget_set_valign(bar, GTK_ALIGN_CENTER);
    adw_header_bar_set_title_widget(ADW_HEADER_BAR(parts.header), ample_holder(bar));

    GtkWidget* end = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    gtk_widget_add_css_class(end, "ombrix-header-right");
    gtk_widget_set_valign(end, GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(end), parts.find);
    gtk_box_append(GTK_BOX(end), parts.preferences);
    adw_header_bar_pack_end(ADW_HEADER_BAR(parts.header), end);
    return parts;
}

void connect_header_actions(const HeaderBar& header, const MainWindow& window) {
    // The buttons live inside the window; the split view, the tab list and the search bar are
    // held weakly so the buttons do not keep them alive. The store and the catalogue are the
    // process's.
    connect<void(GtkToggleButton*)>(
        header.sidebar_toggle, "toggled",
        [weak_split = window.split_view, store = window.store](GtkToggleButton* button) {
            bool active = gtk_toggle_button_get_active(button);
            gtk_button_set_icon_name(GTK_BUTTON(button), toggle_icon(active));
            if (auto split = weak_split.get()) {
                compat::split_view_set_show_sidebar(split.get(), active);
            }
            // The next window starts the way this one was left.
            store->update(
                [active](config::Config& config) { config.window.sidebar_visible = active; },
                config::SaveTiming::now);
        });
    connect<void(GtkButton*)>(header.new_tab, "clicked",
                              [weak_tabs = std::weak_ptr<TabManager>(window.tabs)](GtkButton*) {
                                  if (auto tabs = weak_tabs.lock()) {
                                      tabs->new_tab(std::nullopt);
                                  }
                              });
    connect<void(GtkButton*)>(header.find, "clicked",
                              [search = std::weak_ptr<SearchBar>(window.search_bar)](GtkButton*) {
                                  if (auto bar = search.lock()) {
                                      bar->toggle_search();
                                  }
                              });
    // Every click builds a new dialog from the configuration as it is then.
    connect<void(GtkButton*)>(header.preferences, "clicked",
                              [store = window.store, catalogue = window.catalogue,
                               shortcuts = window.shortcuts](GtkButton* button) {
                                  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(button));
                                  if (GTK_IS_WINDOW(root)) {
                                      open_preferences_dialog(GTK_WINDOW(root), store, *catalogue,
                                                              shortcuts);
                                  }
                              });
    return_focus_after_click(GTK_WIDGET(header.sidebar_toggle), window.tabs);
    return_focus_after_click(header.new_tab, window.tabs);
    // The dialog takes the keyboard; the terminal keeps its focus for when it closes.
    gtk_widget_set_focus_on_click(header.preferences, FALSE);
    // Find hands the keyboard to its entry, or back to the terminal when it closes.
    gtk_widget_set_focus_on_click(header.find, FALSE);
}

void set_sidebar_visible(GtkWidget* split_view, GtkToggleButton* toggle, bool visible) {
    if (static_cast<bool>(gtk_toggle_button_get_active(toggle)) != visible) {
        gtk_toggle_button_set_active(toggle, visible);
        gtk_button_set_icon_name(GTK_BUTTON(toggle), toggle_icon(visible));
    }
    compat::split_view_set_show_sidebar(split_view, visible);
}

} // namespace ombrix::ui
