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

} // namespace ombrix::test
