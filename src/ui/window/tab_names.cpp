#include "ui/window/tab_names.hpp"

#include "ui/accessible_name.hpp"
#include "ui/sidebar/session_label.hpp"
#include "util/gobject_ptr.hpp"

namespace ombrix::ui {
namespace {

// The page a widget of the tab bar shows, when it is a tab: the library gives its tabs no name of
// their own and keeps them private, but each holds its page in a "page" property.
GObjectPtr<AdwTabPage> shown_page(GtkWidget* widget) {
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(widget), "page");
    if (property == nullptr || !g_type_is_a(property->value_type, ADW_TYPE_TAB_PAGE)) {
        return {};
    }
    AdwTabPage* page = nullptr;
    g_object_get(widget, "page", &page, nullptr);
    return adopt(page);
}

void name_tabs_below(GtkWidget* parent, AdwTabView* view, const std::vector<Session>& sessions) {
    for (GtkWidget* child = gtk_widget_get_first_child(parent); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (auto page = shown_page(child)) {
            const int position = adw_tab_view_get_page_position(view, page.get());
            const char* title = adw_tab_page_get_title(page.get());
            const SessionActivity activity =
                position >= 0 && static_cast<std::size_t>(position) < sessions.size()
                    ? sessions[static_cast<std::size_t>(position)].activity
                    : SessionActivity{};
            set_accessible_name(child, title != nullptr ? title : "",
                                session_description(activity).c_str());
            continue;
        }
        name_tabs_below(child, view, sessions);
    }
}

} // namespace

void name_tabs(AdwTabBar* bar, AdwTabView* view, const std::vector<Session>& sessions) {
    name_tabs_below(GTK_WIDGET(bar), view, sessions);
}

} // namespace ombrix::ui
