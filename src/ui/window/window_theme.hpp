#pragma once

#include "theme/theme.hpp"
#include "ui/window/main_window.hpp"

#include <adwaita.h>

namespace ombrix::ui {

// The stylesheet provider all windows of the default display share, added to the display (user
// priority) together with the icon search paths when the first window asks for it; it stays
// there as long as the display.
GObjectPtr<GtkCssProvider> shared_window_provider();

// The toolkit's colour scheme for a theme: its own colours (window frame, scrollbars, focus
// rings, dialogs) follow the theme's darkness, so nothing light shows through around a dark
// theme.
AdwColorScheme color_scheme_of(const theme::Theme& theme);

// Rebuilds the window stylesheet from the configured theme and interface font, loads it into
// the shared provider unless it holds that text already (so every window's chrome follows, and
// the windows following one change parse it once), and recolours every terminal of the window
// (opacity included).
void apply_window_theme(const MainWindow& window);

// apply_window_theme, then font, cursor, scrollback and bell on every terminal of the window.
void apply_config_to_terminals(const MainWindow& window);

// Re-applies what a change of the configuration touches: apply_config_to_terminals when a
// terminal setting changed, otherwise apply_window_theme when the theme, the interface font or
// the opacity did, and nothing for the rest (they take effect later).
void follow_config_change(const MainWindow& window, const config::Config& before,
                          const config::Config& after);

} // namespace ombrix::ui
