#pragma once

#include <gtk/gtk.h>

// Names for controls that show no text of their own (an icon, "Aa"), as screen readers say them.
namespace ombrix::ui {

// Gives the widget its accessible name and a description (what the tooltip adds, such as the key
// that does the same); none or an empty one takes a description set before away.
void set_accessible_name(GtkWidget* widget, const char* name, const char* description = nullptr);

} // namespace ombrix::ui
