#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

// Marking texts for translation: _() translates at the call, N_() marks a text kept in a table
// and translated where it is shown, C_() tells apart equal English texts of different meaning,
// ngettext() chooses the plural form.
#include <glib/gi18n.h>
#include <string>

namespace ombrix::util {

// printf into a std::string; translated formats may reorder their arguments ("%2$s %1$s").
std::string format(const char* format, ...) G_GNUC_PRINTF(1, 2);

} // namespace ombrix::util
