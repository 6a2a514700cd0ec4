#pragma once

#include "config/config_store.hpp"
#include "config/session_state.hpp"
#include "ui/main_loop_timer.hpp"
#include "util/gobject_ptr.hpp"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>

namespace ombrix::app {

// Keeps the session's file up to date with the program's windows: a second after a change of
// any window's layout (so a storm of changes makes one write, and a crash loses at most that
// second), when the last window closes (with what it held), and at the end. A window closed
// while others stay is gone from it. Nothing is written while restoring is switched off in the
// configuration, and an unchanged session is not written again.
class SessionKeeper : public std::enable_shared_from_this<SessionKeeper> {
public:
    SessionKeeper(GtkApplication* application, std::string path, config::StoreHandle store);
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // What a window calls on every change of its layout (holds the keeper weakly).
    std::function<void()> change_listener();
    // Follows a window built with change_listener() until it goes.
    void watch(GtkWindow* window);
    // Writes a change still waiting, now.
    void flush();

private:
    void changed();
    void window_going(GtkWindow* window);
    void save(const config::SessionState& session);
    void save_open_windows();
    // The session of the windows open now (built by build_main_window), oldest first, but
    // for one that is leaving.
    config::SessionState current(GtkWindow* leaving = nullptr) const;

    GWeakPtr<GtkApplication> application_;
    std::string path_;
    config::StoreHandle store_;
    ui::MainLoopTimer timer_;
    std::optional<config::SessionState> written_;
    bool failure_reported_ = false;
};

} // namespace ombrix::app
