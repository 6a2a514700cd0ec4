/*
 * Asks the user before a tab, pane or window whose shell runs a program is closed, and holds back
 * work that arrives while such a question is open. ask_before_closing shows the alert over the
 * window that holds a widget; once it is answered, it runs the answer and then the callbacks that
 * after_open_question queued on that window. The queue is kept as object data on the window, so it
 * is freed with the window. confirm_close_page links this to a tab view's close-page request and
 * finishes the close either at once or after the answer.
 */
#include "ui/tab_manager/close_confirmation.hpp"

#include "ui/adw_compat.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "util/gobject_ptr.hpp"
#include "util/poll.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace ombrix::ui {

// True as soon as one pane reports busy; an empty list gives false.
bool runs_a_program(const std::vector<terminal::PaneRef>& panes) {
    return std::any_of(panes.begin(), panes.end(),
                       [](const terminal::PaneRef& pane) { return pane->busy(); });
}

std::string close_question_body(Closing what, int busy_tabs) {
    switch (what) {
    case Closing::tab:
        return _("A process is still running. Closing this tab will terminate it.");
    case Closing::pane:
        return _("A process is still running. Closing this pane will terminate it.");
    case Closing::window:
        break;
    }
    // Negative counts are clamped to 0 before the unsigned cast, so ngettext never sees a wrapped
    // huge number; busy_tabs 3 picks the plural text "...running in 3 tabs...".
    return util::format(ngettext("A process is still running in %d tab. Closing this window will "
                                 "terminate it.",
                                 "Processes are still running in %d tabs. Closing this window "
                                 "will terminate them.",
                                 static_cast<unsigned long>(std::max(busy_tabs, 0))),
                        busy_tabs);
}

namespace {

// What waits for the question open over a window, kept on the window itself.
constexpr const char* waiting_key = "ombrix-after-close-question";
using Waiting = std::vector<std::function<void()>>;

// Runs what waited for the question over this window. Taken off the window first: what runs
// may ask again.
void run_waiting_now(GtkWindow* window) {
    // Stealing removes the data without calling its destroy notify, so ownership passes to the
    // unique_ptr; a callback that asks again gets a fresh list on the window.
    auto* stored = static_cast<Waiting*>(g_object_steal_data(G_OBJECT(window), waiting_key));
    if (stored == nullptr) {
        return;
    }
    std::unique_ptr<Waiting> waiting(stored);
    for (auto& then : *waiting) {
        then();
    }
}

// The same, once the answered question has gone: a dialog inside the window (newer libadwaita)
// still counts as open while it animates away. Looked at every 10 ms, for 2 s at most.
void run_waiting(GtkWindow* window) {
    util::poll_then(
        std::chrono::milliseconds(10), 200,
        [weak = GWeakPtr<GtkWindow>(window)] {
            auto shown = weak.get();
            // A destroyed window counts as having no alert, so the wait ends; the second lambda
            // then finds no window and runs nothing.
            return shown && compat::has_open_alert(shown.get());
        },
        [weak = GWeakPtr<GtkWindow>(window)] {
            if (auto shown = weak.get()) {
                run_waiting_now(shown.get());
            }
        });
}

} // namespace

void after_open_question(GtkWindow* window, std::function<void()> then) {
    // With no alert open, then runs synchronously, before this returns.
    if (!compat::has_open_alert(window)) {
        then();
        return;
    }
    auto* waiting = static_cast<Waiting*>(g_object_get_data(G_OBJECT(window), waiting_key));
    if (waiting == nullptr) {
        waiting = new Waiting;
        // Made once per window; if the window is destroyed before an answer, the destroy notify
        // frees the queue and its callbacks never run.
        g_object_set_data_full(G_OBJECT(window), waiting_key, waiting,
                               [](gpointer data) { delete static_cast<Waiting*>(data); });
    }
    waiting->push_back(std::move(then));
}

void ask_before_closing(GtkWidget* inside, Closing what, int busy_tabs,
                        std::function<void(bool close)> answer) {
    GtkRoot* root = inside != nullptr ? gtk_widget_get_root(inside) : nullptr;
    // parent stays null when inside is null or not inside a window; weak_parent is then empty, so
    // no queued callbacks are run after the answer.
    GtkWindow* parent = GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
    compat::AlertDetails question{
        .heading = _("Close Terminal?"),
        .body = close_question_body(what, busy_tabs),
        .responses = {{"cancel", _("Cancel"), false}, {"close", _("Close"), true}},
        .default_response = "cancel",
        .close_response = "cancel",
    };
    compat::present_alert(parent, question,
                          [answer = std::move(answer),
                           weak_parent = GWeakPtr<GtkWindow>(parent)](const std::string& response) {
                              // The answer runs first, so a queued window close sees the tab or
                              // pane already closed or kept.
                              answer(response == "close");
                              if (auto window = weak_parent.get()) {
                                  run_waiting(window.get());
                              }
                          });
}

void confirm_close_page(AdwTabView* tab_view, AdwTabPage* page, const TabEntry* entry, bool ask,
                        std::function<void()> on_kept) {
    // A page without an entry, or one whose panes are all idle, closes without a question.
    if (!ask || entry == nullptr || !runs_a_program(entry->tree->leaves())) {
        adw_tab_view_close_page_finish(tab_view, page, TRUE);
        return;
    }
    // The pending close lives in the answer's callback: both references are held until then.
    ask_before_closing(
        GTK_WIDGET(tab_view), Closing::tab, 1,
        [view = ref(tab_view), page = ref(page), on_kept = std::move(on_kept)](bool close) {
            // Finishing with false keeps the page; on_kept runs only after that.
            adw_tab_view_close_page_finish(view.get(), page.get(), close);
            if (!close && on_kept) {
                on_kept();
            }
        });
}

} // namespace ombrix::ui
