#pragma once

#include "util/gobject_ptr.hpp"

#include <functional>
#include <gtk/gtk.h>

namespace ombrix::ui {

// Runs a function once, on a widget's next frame: any number of requests before that frame
// cost one run (of the latest function). Destroying the owner removes a run still waiting, so
// nothing runs after its owner has gone.
class NextFrame {
public:
    NextFrame() = default;
    NextFrame(const NextFrame&) = delete;
    NextFrame& operator=(const NextFrame&) = delete;
    ~NextFrame() { cancel(); }

    void request(GtkWidget* widget, std::function<void()> run);
    void cancel();
    bool waiting() const { return tick_ != 0; }

private:
    static gboolean on_tick(GtkWidget* widget, GdkFrameClock* clock, gpointer data) noexcept;

    GWeakPtr<GtkWidget> widget_;
    std::function<void()> run_;
    guint tick_ = 0;
};

} // namespace ombrix::ui
