#include "ui/window/window_state.hpp"

#include "util/signal.hpp"

namespace ombrix::ui {
namespace {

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
    int value = width ? default_width : default_height;
    if (value <= 0) {
        return;
    }
    // A resize drag sends a stream of notifications: the size is saved once it has settled.
    store.update(
        [&](config::Config& config) {
            (width ? config.window.width : config.window.height) = value;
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
