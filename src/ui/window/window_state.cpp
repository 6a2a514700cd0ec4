#include "ui/window/window_state.hpp"

#include "ui/window/window_size.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {
namespace {

// The width or height of the screen the window is on, in logical pixels; 0 before the window
// is on one.
int screen_extent(GtkWindow* window, bool width) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (surface == nullptr) {
        return 0;
    }
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_surface(gtk_widget_get_display(GTK_WIDGET(window)), surface);
    if (monitor == nullptr) {
        return 0;
    }
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return width ? geometry.width : geometry.height;
}

void store_size(GtkWindow* window, config::ConfigStore& store, bool width) {
    if (gtk_window_is_maximized(window)) {
        return;
    }
    // The new default size is what the next window is built with. The widget's allocation
    // is the wrong measure here: when the notification arrives it still holds the previous
    // size (and excludes the window frame), so the stored size would drift on every start.
    int default_width = 0;
    int default_height = 0;
    gtk_window_get_default_size(window, &default_width, &default_height);
    const int current = width ? default_width : default_height;
    const config::Config& config = store.current();
    const int stored = width ? config.window.width : config.window.height;
    const auto value = extent_to_store(stored, current, screen_extent(window, width));
    if (!value || *value == stored) {
        return;
    }
    // A resize drag sends a stream of notifications: the size is saved once it has settled.
    store.update(
        [&](config::Config& config) {
            (width ? config.window.width : config.window.height) = *value;
        },
        config::SaveTiming::when_settled);
}

} // namespace

void track_window_state(GtkWindow* window, const config::StoreHandle& store) {
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::default-width",
        [store](GtkWindow* w, GParamSpec*) { store_size(w, *store, true); });
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::default-height",
        [store](GtkWindow* w, GParamSpec*) { store_size(w, *store, false); });
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::maximized", [store](GtkWindow* w, GParamSpec*) {
            const bool maximized = gtk_window_is_maximized(w);
            store->update([&](config::Config& config) { config.window.is_maximized = maximized; },
                          config::SaveTiming::now);
        });
    // The last size of a window that closes before it settled is still written: closing
    // unrealizes the window (it is disposed only with its last reference).
    connect<void(GtkWidget*)>(window, "unrealize", [store](GtkWidget*) { store->flush(); });
    connect<void(GtkWidget*)>(window, "destroy", [store](GtkWidget*) { store->flush(); });
}

} // namespace ombrix::ui
