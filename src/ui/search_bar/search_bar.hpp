#pragma once

#include "terminal/vte_backend.hpp"
#include "ui/main_loop_timer.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>
#include <functional>
#include <memory>
#include <set>

namespace ombrix::ui {

// Find in scrollback: the bar above the tab view and the terminal it searches (the target).
// The target is held weakly: a closed pane's terminal, and the shell behind it, must not be
// kept alive by the last search. The bar's widgets hold the search bar weakly; the window's
// handlers keep it.
class SearchBar : public std::enable_shared_from_this<SearchBar> {
public:
    // The terminal to search after a retarget: the focused pane of the selected tab, if any.
    using TargetLookup = std::function<std::shared_ptr<terminal::TerminalBackend>()>;

    static std::shared_ptr<SearchBar> create(TargetLookup lookup);

    SearchBar(const SearchBar&) = delete;
    SearchBar& operator=(const SearchBar&) = delete;

    // The bar, hidden until toggle_search shows it.
    GtkWidget* widget() const { return bar_.get(); }

    // The find button and the search shortcut: show the bar with the keyboard in the entry
    // and repeat the last search, or close it.
    void toggle_search();
    // Points the search at the selected tab's focused pane (repeating the search there while
    // the bar is shown).
    void retarget();
    // Retargets whenever the tab view selects another tab. The view's handler holds the bar
    // weakly.
    void follow_selection(AdwTabView* tab_view);
    // Searches the target for the entry's text with the two toggles' settings.
    void run_search();
    // Hides the bar, removes the target's highlight and gives the target the keyboard.
    void close();

    bool is_shown() const;
    GtkEntry* entry() const { return GTK_ENTRY(entry_.get()); }
    GtkToggleButton* match_case_toggle() const { return GTK_TOGGLE_BUTTON(match_case_.get()); }
    GtkToggleButton* regex_toggle() const { return GTK_TOGGLE_BUTTON(regex_.get()); }

private:
    explicit SearchBar(TargetLookup lookup);
    void build();
    void connect_widgets(GtkWidget* previous, GtkWidget* next, GtkWidget* close_button);
    // The terminal to search: the focused pane's, which the target follows through splits,
    // focus moves and a closed pane. moved, when given, is set when the target changed.
    std::shared_ptr<terminal::TerminalBackend> follow_focused_pane(bool* moved = nullptr);
    // Searches the text as typed: at once, or once typing pauses when the target's buffer is
    // long.
    void on_text_changed();
    // Enter and the arrows: the match after (or before) the current one, or the first match of
    // a search still waiting for a pause in typing.
    void step(bool forward);
    // Shows on the entry how the search went: the error style with "No match" or the pattern's
    // fault in its tooltip, or nothing.
    void show_outcome(const std::string& text, bool found, const std::string& error);

    TargetLookup lookup_;
    std::weak_ptr<terminal::TerminalBackend> target_;
    GObjectPtr<GtkWidget> bar_;
    GObjectPtr<GtkWidget> entry_;
    GObjectPtr<GtkWidget> match_case_;
    GObjectPtr<GtkWidget> regex_;
    MainLoopTimer typing_pause_;
    MainLoopTimer invalid_report_;
    // The invalid patterns already reported on standard error.
    std::set<std::string> reported_patterns_;
};

} // namespace ombrix::ui
