#pragma once

#include "config/config_store.hpp"

#include <glib.h>

namespace ombrix::ui {

// The configuration's settling wait on the main loop. Stopping, or destroying the timer, removes
// a wait still in progress, so nothing fires after its owner has gone.
class MainLoopTimer : public config::SettleTimer {
public:
    MainLoopTimer() = default;
    MainLoopTimer(const MainLoopTimer&) = delete;
    MainLoopTimer& operator=(const MainLoopTimer&) = delete;
    ~MainLoopTimer() override { stop(); }

    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void stop() override;
    bool waiting() const { return source_ != 0; }

private:
    static gboolean on_timeout(gpointer data) noexcept;

    std::function<void()> fire_;
    guint source_ = 0;
};

} // namespace ombrix::ui
