#pragma once

#include <functional>
#include <gtk/gtk.h>
#include <vector>

namespace ombrix::test {

// Every widget under root (root included) for which pred holds, depth first.
inline std::vector<GtkWidget*> find_widgets(GtkWidget* root,
                                            const std::function<bool(GtkWidget*)>& pred) {
    std::vector<GtkWidget*> found;
    std::vector<GtkWidget*> pending{root};
    while (!pending.empty()) {
        GtkWidget* widget = pending.back();
        pending.pop_back();
        if (pred(widget)) {
            found.push_back(widget);
        }
        for (GtkWidget* child = gtk_widget_get_last_child(widget); child != nullptr;
             child = gtk_widget_get_prev_sibling(child)) {
            pending.push_back(child);
        }
    }
    return found;
}

// The first widget under root (root included) with this CSS class, or null.
inline GtkWidget* find_descendant(GtkWidget* root, const char* css_class) {
    auto found = find_widgets(
        root, [&](GtkWidget* widget) { return gtk_widget_has_css_class(widget, css_class); });
    return found.empty() ? nullptr : found.front();
}

// The first shown widget with this CSS class in any toplevel (a dialog that is a window of its
// own or one inside a window), or null.
inline GtkWidget* shown_anywhere(const char* css_class) {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* toplevel = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        g_object_unref(toplevel); // the list keeps it
        if (GtkWidget* found = find_descendant(toplevel, css_class);
            found != nullptr && gtk_widget_get_mapped(found)) {
            return found;
        }
    }
    return nullptr;
}

// Whether a popover under root (a drop-down's or a choice row's list) is shown.
inline bool has_open_popover(GtkWidget* root) {
    return !find_widgets(root, [](GtkWidget* widget) {
                return GTK_IS_POPOVER(widget) && gtk_widget_get_mapped(widget);
            }).empty();
}

} // namespace ombrix::test
