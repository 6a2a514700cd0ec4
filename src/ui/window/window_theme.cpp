#include "ui/window/window_theme.hpp"

#include "theme/stylesheet.hpp"
#include "ui/adw_compat.hpp"

#include <adwaita.h>
#include <string>
#include <tuple>

namespace ombrix::ui {
namespace {
constexpr int user_priority = 800; // GTK_STYLE_PROVIDER_PRIORITY_USER
constexpr const char* provider_key = "ombrix-window-stylesheet";
constexpr const char* loaded_text_key = "ombrix-window-stylesheet-text";

// Every window follows a change of the configuration and all share the one provider: the first
// of them loads the new stylesheet, and the others find it loaded instead of parsing it again.
void load_stylesheet(GtkCssProvider* provider, std::string text) {
    const auto* loaded =
        static_cast<const std::string*>(g_object_get_data(G_OBJECT(provider), loaded_text_key));
    if (loaded != nullptr && *loaded == text) {
        return;
    }
    compat::css_provider_load(provider, text);
    g_object_set_data_full(G_OBJECT(provider), loaded_text_key, new std::string(std::move(text)),
                           [](gpointer data) { delete static_cast<std::string*>(data); });
}

// What apply_window_theme shows, and what apply_terminal_settings sets on a terminal.
auto window_theme_of(const config::Config& config) {
    return std::tie(config.appearance.theme, config.appearance.app_font_family,
                    config.appearance.opacity);
}
auto terminal_settings_of(const config::Config& config) {
    return std::tie(config.appearance.font_family, config.appearance.font_size,
                    config.appearance.line_spacing, config.appearance.cursor_shape,
                    config.appearance.cursor_blink, config.terminal);
}

} // namespace

GObjectPtr<GtkCssProvider> shared_window_provider() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return adopt(gtk_css_provider_new());
    }
    auto* existing =
        static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(display), provider_key));
    if (existing != nullptr) {
        return ref(existing);
    }
    // Every window shows the one configured theme, so one provider serves them all; a provider
    // per window would pile up on the display, and the newest one's stale rules would win.
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                               user_priority);
    GtkIconTheme* icons = gtk_icon_theme_get_for_display(display);
    gtk_icon_theme_add_search_path(icons, "resources/icons");
    gtk_icon_theme_add_search_path(icons, "assets");
    g_object_set_data_full(G_OBJECT(display), provider_key, provider, g_object_unref);
    return ref(provider);
}

AdwColorScheme color_scheme_of(const theme::Theme& theme) {
    return theme.dark ? ADW_COLOR_SCHEME_FORCE_DARK : ADW_COLOR_SCHEME_FORCE_LIGHT;
}

void apply_window_theme(const MainWindow& window) {
    const config::Config& config = window.store->current();
    theme::Theme theme = window.catalogue->get(config.appearance.theme);
    AdwStyleManager* style = adw_style_manager_get_default();
    AdwColorScheme scheme = color_scheme_of(theme);
    if (adw_style_manager_get_color_scheme(style) != scheme) {
        adw_style_manager_set_color_scheme(style, scheme);
    }
    load_stylesheet(window.provider.get(),
                    theme::build_stylesheet(theme, config.appearance.app_font_family));
    const double opacity = config.appearance.opacity;
    for (const auto& pane : window.tabs->all_panes()) {
        pane->backend().set_opacity(opacity);
        pane->backend().apply_theme(theme);
    }
}

void apply_config_to_terminals(const MainWindow& window) {
    apply_window_theme(window);
    for (const auto& pane : window.tabs->all_panes()) {
        terminal::apply_terminal_settings(*pane, window.store->current());
    }
}

void follow_config_change(const MainWindow& window, const config::Config& before,
                          const config::Config& after) {
    if (terminal_settings_of(before) != terminal_settings_of(after)) {
        apply_config_to_terminals(window);
    } else if (window_theme_of(before) != window_theme_of(after)) {
        apply_window_theme(window);
    }
}

} // namespace ombrix::ui
