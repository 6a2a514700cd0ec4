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

// Whether a popover under root (a drop-down's or a choice row's list) is shown.
inline bool has_open_popover(GtkWidget* root) {
    return !find_widgets(root, [](GtkWidget* widget) {
                return GTK_IS_POPOVER(widget) && gtk_widget_get_mapped(widget);
            }).empty();
}

} // namespace ombrix::test
