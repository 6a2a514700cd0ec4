#include "ui/window/window_close.hpp"

#include "ui/adw_compat.hpp"
#include "ui/tab_manager/close_confirmation.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {
namespace {

struct WindowCloseState {
    // After "Close" the next close request goes through.
    bool confirmed = false;
    // The window's own question is open.
    bool asking = false;
    // A close request waits for a tab's or pane's question.
    bool waiting = false;
};

int busy_tabs(const TabManager& tabs) {
    int busy = 0;
    for (const auto& entry : tabs.tabs()) {
        if (runs_a_program(entry.tree->leaves())) {
            ++busy;
        }
    }
    return busy;
}

// Closes the window once the dialog that asked has gone: the answer arrives while the dialog
// is still finishing its own response.
void close_later(GtkWindow* window) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            if (auto window = static_cast<GWeakPtr<GtkWindow>*>(data)->get()) {
                gtk_window_close(window.get());
            }
            return G_SOURCE_REMOVE;
        },
        new GWeakPtr<GtkWindow>(window),
        [](gpointer data) { delete static_cast<GWeakPtr<GtkWindow>*>(data); });
}

// Asked while a tab's or pane's question is open, the window closes (or asks its own question)
// once that one is answered; asked while its own question is open, the request is that question.
void wait_for_open_question(GtkWindow* window, const std::shared_ptr<WindowCloseState>& state) {
    if (state->asking || state->waiting) {
        return;
    }
    state->waiting = true;
    after_open_question(window, [state, weak = GWeakPtr<GtkWindow>(window)] {
        state->waiting = false;
        if (auto shown = weak.get()) {
            close_later(shown.get());
        }
    });
}

} // namespace

void ask_before_window_closes(GtkWindow* window, const std::shared_ptr<TabManager>& tabs,
                              const config::ConfigHandle& config) {
    auto state = std::make_shared<WindowCloseState>();
    // Newer libadwaita stops the request itself while a question is open and says so here.
    compat::on_close_request_during_alert(window, [weak = GWeakPtr<GtkWindow>(window), state] {
        if (auto shown = weak.get()) {
            wait_for_open_question(shown.get(), state);
        }
    });
    connect<gboolean(GtkWindow*)>(
        window, "close-request",
        [weak_tabs = std::weak_ptr<TabManager>(tabs), config,
         state](GtkWindow* closing) -> gboolean {
            if (state->confirmed || !config->general.confirm_on_close) {
                return FALSE;
            }
            // A question already open over the window is answered first; a second one would
            // stack on it.
            if (compat::has_open_alert(closing)) {
                wait_for_open_question(closing, state);
                return TRUE;
            }
            auto manager = weak_tabs.lock();
            const int busy = manager ? busy_tabs(*manager) : 0;
            if (busy == 0) {
                return FALSE;
            }
            state->asking = true;
            ask_before_closing(GTK_WIDGET(closing), Closing::window, busy,
                               [state, weak_window = GWeakPtr<GtkWindow>(closing)](bool close) {
                                   state->asking = false;
                                   auto window = weak_window.get();
                                   if (close && window) {
                                       state->confirmed = true;
                                       close_later(window.get());
                                   }
                               });
            return TRUE;
        });
}

} // namespace ombrix::ui
