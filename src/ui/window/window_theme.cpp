#include "ui/window/window_theme.hpp"

#include "theme/stylesheet.hpp"
#include "ui/adw_compat.hpp"
#include "util/signal.hpp"

#include <adwaita.h>

namespace ombrix::ui {
namespace {
constexpr int user_priority = 800; // GTK_STYLE_PROVIDER_PRIORITY_USER
} // namespace

void install_window_provider(GtkWindow* window, GtkCssProvider* provider) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return;
    }
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                               user_priority);
    GtkIconTheme* icons = gtk_icon_theme_get_for_display(display);
    gtk_icon_theme_add_search_path(icons, "resources/icons");
    gtk_icon_theme_add_search_path(icons, "assets");
    // A closed window's stylesheet must not go on styling (and accumulating on) the display.
    connect<void(GtkWidget*)>(window, "destroy", [provider = ref(provider)](GtkWidget* widget) {
        gtk_style_context_remove_provider_for_display(gtk_widget_get_display(widget),
                                                      GTK_STYLE_PROVIDER(provider.get()));
    });
}

void apply_window_theme(const WindowContext& window) {
    theme::Theme theme = window.catalogue->get(window.config->appearance.theme);
    // The toolkit's own colours (window frame, scrollbars, focus rings, dialogs) follow the
    // theme's darkness, so nothing light shows through around a dark theme.
    AdwStyleManager* style = adw_style_manager_get_default();
    AdwColorScheme scheme = theme.dark ? ADW_COLOR_SCHEME_FORCE_DARK : ADW_COLOR_SCHEME_FORCE_LIGHT;
    if (adw_style_manager_get_color_scheme(style) != scheme) {
        adw_style_manager_set_color_scheme(style, scheme);
    }
    compat::css_provider_load(
        window.provider.get(),
        theme::build_stylesheet(theme, window.config->appearance.app_font_family));
    const double opacity = window.config->appearance.opacity;
    for (const auto& pane : window.tabs->all_panes()) {
        pane->backend().set_opacity(opacity);
        pane->backend().apply_theme(theme);
    }
}

void apply_config_to_terminals(const WindowContext& window) {
    apply_window_theme(window);
    for (const auto& pane : window.tabs->all_panes()) {
        terminal::apply_terminal_settings(*pane, *window.config);
    }
}

} // namespace ombrix::ui
