/*
 * Sets the widget's accessible label, and sets its description only when a non-empty one is given;
 * otherwise it resets the description so an earlier one no longer applies.
 */
#include "ui/accessible_name.hpp"

namespace ombrix::ui {

void set_accessible_name(GtkWidget* widget, const char* name, const char* description) {
    // The -1 ends the variadic property list.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
    if (description != nullptr && description[0] != '\0') {
        gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       description, -1);
    } else {
        gtk_accessible_reset_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
    }
}

} // namespace ombrix::ui
