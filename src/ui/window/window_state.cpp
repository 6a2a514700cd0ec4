#include "ui/window/window_state.hpp"

#include "config/storage.hpp"
#include "util/signal.hpp"

#include <memory>

namespace ombrix::ui {
namespace {

// How long the size must stay unchanged before it is written: a resize drag sends a stream
// of notifications, and each save rewrites and flushes config.toml on the main thread.
constexpr guint settle_ms = 400;

// A size waiting to be written. The timer's closure and the window's handlers share it; the
// window's "destroy" writes what is still pending.
class PendingSizeSave {
public:
    explicit PendingSizeSave(config::ConfigHandle config) : config_(std::move(config)) {}
    PendingSizeSave(const PendingSizeSave&) = delete;
    PendingSizeSave& operator=(const PendingSizeSave&) = delete;
    ~PendingSizeSave() { cancel(); }

    config::Config& config() { return *config_; }

    // (Re)starts the wait: the save happens once the size has settled.
    void schedule() {
        cancel();
        timer_ = g_timeout_add(settle_ms, &PendingSizeSave::on_settled, this);
    }

    // Writes now if a size is waiting.
    void flush() {
        if (timer_ != 0) {
            cancel();
            save();
        }
    }

    // Another change saves the whole configuration at once, the waiting size with it.
    void save_now() {
        cancel();
        save();
    }

private:
    static gboolean on_settled(gpointer data) {
        auto* self = static_cast<PendingSizeSave*>(data);
        self->timer_ = 0;
        self->save();
        return G_SOURCE_REMOVE;
    }
    void cancel() {
        if (timer_ != 0) {
            g_source_remove(timer_);
            timer_ = 0;
        }
    }
    void save() { (void)config::save_config(*config_); }

    config::ConfigHandle config_;
    guint timer_ = 0;
};

void store_size(GtkWindow* window, PendingSizeSave& pending, bool width) {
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
    config::Config& config = pending.config();
    int& stored = width ? config.window.width : config.window.height;
    if (stored == value) {
        return;
    }
    stored = value;
    pending.schedule();
}

} // namespace

void track_window_state(GtkWindow* window, const config::ConfigHandle& config) {
    auto pending = std::make_shared<PendingSizeSave>(config);
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::default-width",
        [pending](GtkWindow* w, GParamSpec*) { store_size(w, *pending, true); });
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::default-height",
        [pending](GtkWindow* w, GParamSpec*) { store_size(w, *pending, false); });
    connect<void(GtkWindow*, GParamSpec*)>(
        window, "notify::maximized", [pending](GtkWindow* w, GParamSpec*) {
            pending->config().window.is_maximized = gtk_window_is_maximized(w);
            pending->save_now();
        });
    // The last size of a window that closes before it settled is still written: closing
    // unrealizes the window (it is disposed only with its last reference).
    connect<void(GtkWidget*)>(window, "unrealize", [pending](GtkWidget*) { pending->flush(); });
    connect<void(GtkWidget*)>(window, "destroy", [pending](GtkWidget*) { pending->flush(); });
}

} // namespace ombrix::ui
