#include "ui/main_loop_timer.hpp"

#include <utility>

namespace ombrix::ui {

void MainLoopTimer::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    stop();
    fire_ = std::move(fire);
    source_ = g_timeout_add(static_cast<guint>(delay.count()), &MainLoopTimer::on_timeout, this);
}

void MainLoopTimer::stop() {
    if (source_ != 0) {
        g_source_remove(std::exchange(source_, 0));
    }
    fire_ = nullptr;
}

gboolean MainLoopTimer::on_timeout(gpointer data) noexcept {
    auto* self = static_cast<MainLoopTimer*>(data);
    // The source ends with this call; the callback may start the next wait.
    self->source_ = 0;
    std::exchange(self->fire_, nullptr)();
    return G_SOURCE_REMOVE;
}

} // namespace ombrix::ui
