#include "app/session_keeper.hpp"

#include "config/session_file.hpp"
#include "ui/window/main_window.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <chrono>
#include <cstdio>
#include <vector>

namespace ombrix::app {
namespace {

// Long enough to gather a drag's or a resize's stream of changes into one write, short enough
// that a crash loses little.
constexpr std::chrono::milliseconds gather_changes{1000};

} // namespace

SessionKeeper::SessionKeeper(GtkApplication* application, std::string path,
                             config::StoreHandle store)
    : application_(application), path_(std::move(path)), store_(std::move(store)) {}

std::function<void()> SessionKeeper::change_listener() {
    return [weak = weak_from_this()] {
        if (auto keeper = weak.lock()) {
            keeper->changed();
        }
    };
}

void SessionKeeper::watch(GtkWindow* window) {
    // A window that goes is unrealized first, with its tabs still in place and already out
    // of the application's list.
    connect<void(GtkWidget*)>(GTK_WIDGET(window), "unrealize",
                              [weak = weak_from_this()](GtkWidget* widget) {
                                  if (auto keeper = weak.lock()) {
                                      keeper->window_going(GTK_WINDOW(widget));
                                  }
                              });
}

void SessionKeeper::changed() {
    if (timer_.waiting()) {
        return;
    }
    timer_.start(gather_changes, [this] { save_open_windows(); });
}

void SessionKeeper::window_going(GtkWindow* window) {
    if (!current(window).windows.empty()) {
        changed();
        return;
    }
    // The last window: the session is what it held.
    timer_.stop();
    if (ui::MainWindowRef record = ui::main_window_of(window)) {
        save(config::SessionState{{ui::window_state(*record)}});
    }
}

void SessionKeeper::flush() {
    if (!timer_.waiting()) {
        return;
    }
    timer_.stop();
    save_open_windows();
}

void SessionKeeper::save_open_windows() {
    config::SessionState session = current();
    // Windows gone at the end leave the last window's own save alone.
    if (!session.windows.empty()) {
        save(session);
    }
}

config::SessionState SessionKeeper::current(GtkWindow* leaving) const {
    config::SessionState session;
    auto application = application_.get();
    if (!application) {
        return session;
    }
    // The application lists its windows most recently focused first.
    std::vector<ui::MainWindowRef> windows;
    for (GList* item = gtk_application_get_windows(application.get()); item != nullptr;
         item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (window == leaving || !gtk_widget_get_realized(GTK_WIDGET(window))) {
            continue;
        }
        if (ui::MainWindowRef record = ui::main_window_of(window)) {
            windows.push_back(std::move(record));
        }
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        session.windows.push_back(ui::window_state(**it));
    }
    return session;
}

void SessionKeeper::save(const config::SessionState& session) {
    if (!store_->current().general.restore_window_state || written_ == session) {
        return;
    }
    if (auto saved = config::save_session(session, path_); !saved) {
        // Said once: what stands in the way (a directory in the file's place) stays there.
        if (!failure_reported_) {
            std::fprintf(stderr, "%s\n",
                         util::format(_("The session could not be saved to %s: %s"), path_.c_str(),
                                      saved.error().c_str())
                             .c_str());
            failure_reported_ = true;
        }
        return;
    }
    failure_reported_ = false;
    written_ = session;
}

} // namespace ombrix::app
