#pragma once

#include "config/config_store.hpp"
#include "theme/catalogue.hpp"
#include "ui/keys/shortcut_map.hpp"

#include <gtk/gtk.h>

namespace ombrix::ui {

// Builds a new preferences dialog from the configuration as it is now and presents it over
// parent, listing the catalogue's themes. Building saves nothing; every later change of a row
// goes through the store (which saves it, and whose listeners, the windows, re-apply it). The
// dialog belongs to the toolkit (it goes with parent at the latest); the returned pointer is
// borrowed, for tests that answer it. The bindings in force give its text fields the clipboard
// keys.
GtkWidget* open_preferences_dialog(GtkWindow* parent, const config::StoreHandle& store,
                                   const theme::ThemeCatalogue& catalogue,
                                   const ShortcutMap& shortcuts);

} // namespace ombrix::ui
