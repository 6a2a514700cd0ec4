#pragma once

#include "terminal/terminal_pane.hpp"

#include <adwaita.h>
#include <functional>
#include <string>
#include <vector>

namespace ombrix::ui {

struct TabEntry;

// Whether closing these panes would end a running program of the user's: a started shell that
// does not hold its terminal (a program runs in the foreground) or has a job (a child in a
// process group of its own). Any failure of the check counts as nothing running.
bool runs_a_program(const std::vector<terminal::PaneRef>& panes);

// What the question is about; the body names it.
enum class Closing { tab, pane, window };

// The question's body: for a window, busy_tabs tells how many of its tabs run a program.
std::string close_question_body(Closing what, int busy_tabs = 1);

// Asks "Close Terminal?" over the window that holds `inside` and calls answer exactly once:
// true for "Close"; false for "Cancel", Escape or dismissing the dialog.
void ask_before_closing(GtkWidget* inside, Closing what, int busy_tabs,
                        std::function<void(bool close)> answer);

// Runs `then` once the question open over this window (a tab's or a pane's) has been answered
// and its answer carried out; at once when none is open. A window close asked for meanwhile
// waits this way instead of being dropped.
void after_open_question(GtkWindow* window, std::function<void()> then);

// Decides a "close-page" request: closes at once when the question is switched off, when no
// pane's shell runs a program or when the page has no entry; otherwise asks first. Finishes
// the close exactly once, now or after the answer; on_kept runs after a close was declined.
// The entry is only read before this returns.
void confirm_close_page(AdwTabView* tab_view, AdwTabPage* page, const TabEntry* entry, bool ask,
                        std::function<void()> on_kept);

} // namespace ombrix::ui
