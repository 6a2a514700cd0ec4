#include "ui/next_frame.hpp"

#include <utility>

namespace ombrix::ui {

void NextFrame::request(GtkWidget* widget, std::function<void()> run) {
    run_ = std::move(run);
    if (tick_ != 0 && widget_.get().get() == widget) {
        return;
    }
    cancel();
    widget_ = GWeakPtr<GtkWidget>(widget);
    tick_ = gtk_widget_add_tick_callback(widget, &NextFrame::on_tick, this, nullptr);
}

void NextFrame::cancel() {
    if (tick_ == 0) {
        return;
    }
    // A widget already gone has dropped its callbacks with it.
    if (auto widget = widget_.get()) {
        gtk_widget_remove_tick_callback(widget.get(), tick_);
    }
    tick_ = 0;
}

gboolean NextFrame::on_tick(GtkWidget*, GdkFrameClock*, gpointer data) noexcept {
    auto* self = static_cast<NextFrame*>(data);
    self->tick_ = 0;
    // Taken out first: the run may ask for the next frame again.
    std::function<void()> run = std::move(self->run_);
    self->run_ = nullptr;
    if (run) {
        run();
    }
    return G_SOURCE_REMOVE;
}

} // namespace ombrix::ui
