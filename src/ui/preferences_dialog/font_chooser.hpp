#pragma once

#include "ui/preferences_dialog/preference_rows.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Puts a button at the end of a font row that opens the toolkit's font chooser, showing the
// row's family and offering the families `choice` allows; the family chosen replaces the
// row's text, as if typed. Typing a name stays possible.
void add_font_chooser(GtkWidget* entry_row, prefs::FontChoice choice);

// The chooser the row's button opened last and that is still open, or null (for tests).
GtkWidget* open_font_chooser(GtkWidget* entry_row);

} // namespace ombrix::ui
