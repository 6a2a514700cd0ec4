/*
 * Runs the find-in-scrollback bar: an entry, previous and next buttons, match-case and regex
 * toggles and a close button, all wired to search the terminal that the lookup returns. Every
 * action first resolves the target again through follow_focused_pane, so a search follows focus
 * moves and closed panes. run_search does a full search with the entry text and both toggles, step
 * moves between matches of the search in force, and show_outcome styles the entry from the result.
 * Two timers are shared: typing_pause_ defers searches on long buffers and invalid_report_ delays
 * the standard-error report, and close stops both.
 */
#include "ui/search_bar/search_bar.hpp"

#include "ui/accessible_name.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <chrono>
#include <cstdio>
#include <string>

namespace ombrix::ui {
namespace {

// Searching this many rows takes long enough to get in the way of typing: the search waits for
// a pause instead of running on every key.
constexpr std::int64_t long_buffer_rows = 2000;
// The delay before a changed pattern is searched on a long buffer. run_search stops this timer, so
// Enter pressed during the wait searches at once through step instead of waiting.
constexpr std::chrono::milliseconds typing_pause{150};
// How long an invalid pattern stands before standard error hears of it.
constexpr std::chrono::milliseconds invalid_report_delay{1000};

// Gives a bar button its tooltip, a 32 by 32 size and the flat style, and returns the same widget
// so the call can wrap the constructor.
GtkWidget* bar_button(GtkWidget* button, const char* tooltip) {
    gtk_widget_set_tooltip_text(button, tooltip);
    gtk_widget_set_size_request(button, 32, 32);
    gtk_widget_add_css_class(button, "flat");
    // A click leaves the keyboard where it was (in the entry): the user goes on typing the
    // pattern after switching an option or stepping through matches.
    gtk_widget_set_focus_on_click(button, FALSE);
    return button;
}

} // namespace

SearchBar::SearchBar(TargetLookup lookup) : lookup_(std::move(lookup)) {}

std::shared_ptr<SearchBar> SearchBar::create(TargetLookup lookup) {
    // Built with new because the constructor is private. build runs only once the shared_ptr
    // exists, because connect_widgets calls weak_from_this, which gives an empty pointer inside
    // the constructor.
    std::shared_ptr<SearchBar> bar(new SearchBar(std::move(lookup)));
    bar->build();
    return bar;
}

void SearchBar::build() {
    GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // The bar starts unparented, so bar_ takes its floating reference. The entry and both toggles
    // get their own references because run_search and the accessors read them later.
    bar_ = ref_sink(bar);
    gtk_widget_add_css_class(bar, "ombrix-searchbar");
    // The bar stays hidden until toggle_search shows it; is_shown reads this visibility.
    gtk_widget_set_visible(bar, FALSE);

    GtkWidget* entry = gtk_entry_new();
    entry_ = ref(entry);
    gtk_widget_add_css_class(entry, "ombrix-search-entry");
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), _("Find in scrollback..."));
    gtk_widget_set_hexpand(entry, TRUE);
    gtk_widget_set_size_request(entry, -1, 32);
    gtk_widget_set_valign(entry, GTK_ALIGN_CENTER);
    set_accessible_name(entry, _("Find in Scrollback"));

    GtkWidget* previous = bar_button(gtk_button_new_from_icon_name("go-up-symbolic"),
                                     _("Previous match (Shift+Enter)"));
    GtkWidget* next =
        bar_button(gtk_button_new_from_icon_name("go-down-symbolic"), _("Next match (Enter)"));
    GtkWidget* match_case = bar_button(gtk_toggle_button_new_with_label("Aa"), _("Match case"));
    match_case_ = ref(match_case);
    GtkWidget* regex = bar_button(gtk_toggle_button_new_with_label(".*"), _("Regular expression"));
    regex_ = ref(regex);
    // The pattern syntax reads left to right in every language; in a right-to-left layout the
    // two neutral characters would otherwise show as "*.".
    gtk_widget_set_direction(gtk_button_get_child(GTK_BUTTON(regex)), GTK_TEXT_DIR_LTR);
    GtkWidget* close_button =
        bar_button(gtk_button_new_from_icon_name("window-close-symbolic"), _("Close search (Esc)"));
    gtk_widget_add_css_class(close_button, "ombrix-close-btn");
    set_accessible_name(previous, _("Previous Match"), C_("keyboard label", "Shift+Enter"));
    set_accessible_name(next, _("Next Match"), C_("keyboard label", "Enter"));
    set_accessible_name(match_case, _("Match Case"));
    set_accessible_name(regex, _("Regular Expression"));
    set_accessible_name(close_button, _("Close Search"), C_("keyboard label", "Escape"));

    // Appending in this order sets the left-to-right layout: entry, navigation, options, close.
    for (GtkWidget* child : {entry, previous, next, match_case, regex, close_button}) {
        gtk_box_append(GTK_BOX(bar), child);
    }
    connect_widgets(previous, next, close_button);
}

void SearchBar::connect_widgets(GtkWidget* previous, GtkWidget* next, GtkWidget* close_button) {
    std::weak_ptr<SearchBar> weak = weak_from_this();
    // Turns an action on SearchBar into a handler that takes any argument list, locks the weak
    // pointer and does nothing once the bar is gone, so one wrapper fits every signal signature
    // below.
    auto with_self = [weak](auto action) {
        return [weak, action](auto*...) {
            if (auto self = weak.lock()) {
                action(*self);
            }
        };
    };
    auto next_match = [](SearchBar& self) {
        self.step(true);
    };
    auto previous_match = [](SearchBar& self) {
        self.step(false);
    };
    auto search = [](SearchBar& self) {
        self.run_search();
    };

    // A text change goes through on_text_changed, which may defer the search. A toggle searches
    // again at once because the option changes which rows match.
    connect<void(GtkEditable*)>(entry_.get(), "changed",
                                with_self([](SearchBar& self) { self.on_text_changed(); }));
    connect<void(GtkEntry*)>(entry_.get(), "activate", with_self(next_match));
    connect<void(GtkButton*)>(previous, "clicked", with_self(previous_match));
    connect<void(GtkButton*)>(next, "clicked", with_self(next_match));
    connect<void(GtkToggleButton*)>(match_case_.get(), "toggled", with_self(search));
    connect<void(GtkToggleButton*)>(regex_.get(), "toggled", with_self(search));
    connect<void(GtkButton*)>(close_button, "clicked",
                              with_self([](SearchBar& self) { self.close(); }));

    // Seen before the entry's text field, which would take Return as activation and ignore
    // the Shift that asks for the previous match.
    GtkEventController* keys = gtk_event_controller_key_new();
    // Capture phase: this controller runs before the entry's own key handling.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        keys, "key-pressed",
        [weak, next_match, previous_match](GtkEventControllerKey*, guint keyval, guint,
                                           GdkModifierType state) -> gboolean {
            auto self = weak.lock();
            if (!self) {
                return FALSE;
            }
            // Both Return keys are handled here, and Shift selects the previous match. Returning
            // TRUE stops the event, so the entry does not also act on it.
            if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
                if ((state & GDK_SHIFT_MASK) != 0) {
                    previous_match(*self);
                } else {
                    next_match(*self);
                }
                return TRUE;
            }
            // Every other key goes on to the entry for typing.
            return FALSE;
        });
    gtk_widget_add_controller(entry_.get(), keys);

    // Escape closes the bar wherever in it the keyboard is (the entry, or a button reached
    // with Tab).
    GtkEventController* escape = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(escape, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        escape, "key-pressed",
        [weak](GtkEventControllerKey*, guint keyval, guint, GdkModifierType) -> gboolean {
            auto self = weak.lock();
            if (!self || keyval != GDK_KEY_Escape) {
                return FALSE;
            }
            self->close();
            return TRUE;
        });
    // The controller sits on the bar itself in the capture phase, so it sees Escape before
    // whichever child has focus.
    gtk_widget_add_controller(bar_.get(), escape);
}

bool SearchBar::is_shown() const {
    return gtk_widget_get_visible(bar_.get());
}

void SearchBar::follow_selection(AdwTabView* tab_view) {
    connect<void(AdwTabView*, GParamSpec*)>(
        tab_view, "notify::selected-page", [weak_bar = weak_from_this()](AdwTabView*, GParamSpec*) {
            if (auto bar = weak_bar.lock()) {
                bar->retarget();
            }
        });
}

void SearchBar::retarget() {
    // An unset lookup, or one that returns null (no tab or no pane), keeps the previous target.
    // The search is repeated only while the bar is shown, so a hidden bar never highlights matches
    // in the new pane.
    if (auto target = lookup_ ? lookup_() : nullptr) {
        target_ = target;
        if (is_shown()) {
            run_search();
        }
    }
}

// If the lookup returns a terminal other than the current one, target_ switches and moved is set.
// If the lookup returns null, the old target is used while it still lives. Once it is freed the
// lock gives null and callers do nothing. Example: the focus moves from split A to split B, so B
// is returned and moved becomes true.
std::shared_ptr<terminal::TerminalBackend> SearchBar::follow_focused_pane(bool* moved) {
    auto current = target_.lock();
    auto focused = lookup_ ? lookup_() : nullptr;
    if (focused && focused != current) {
        target_ = focused;
        current = std::move(focused);
        if (moved != nullptr) {
            *moved = true;
        }
    }
    return current;
}

void SearchBar::on_text_changed() {
    auto target = follow_focused_pane();
    // The comparison is strict: a target with 5000 searched rows waits for typing_pause, while one
    // with exactly 2000 rows is searched on each key.
    if (target && target->searched_rows() > long_buffer_rows) {
        typing_pause_.start(typing_pause, [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->run_search();
            }
        });
        return;
    }
    run_search();
}

void SearchBar::step(bool forward) {
    // A pane that has not been searched yet (the focus moved since) is searched from its start.
    bool moved = false;
    auto target = follow_focused_pane(&moved);
    // While a deferred search is pending, Enter runs it now, giving the first match of the new
    // text instead of stepping through matches of the old pattern.
    if (typing_pause_.waiting() || moved) {
        run_search();
        return;
    }
    if (target) {
        const bool found = forward ? target->search_next() : target->search_previous();
        // After an invalid pattern the previous search is still in force; its feedback stays.
        if (target->search_error().empty()) {
            // A successful step clears any earlier error style; an unsuccessful one shows "No
            // match" for the entry's current text.
            show_outcome(gtk_editable_get_text(GTK_EDITABLE(entry_.get())), found, {});
        }
    }
}

void SearchBar::run_search() {
    // The pending deferral is stopped first, so the timer cannot repeat this same search later.
    typing_pause_.stop();
    auto target = follow_focused_pane();
    if (!target) {
        return;
    }
    std::string text = gtk_editable_get_text(GTK_EDITABLE(entry_.get()));
    const bool found = target->search(text, gtk_toggle_button_get_active(match_case_toggle()),
                                      gtk_toggle_button_get_active(regex_toggle()));
    // search_error is empty unless the pattern was rejected; show_outcome uses it to choose
    // between "No match" and the pattern's fault.
    show_outcome(text, found, target->search_error());
}

void SearchBar::show_outcome(const std::string& text, bool found, const std::string& error) {
    GtkWidget* entry = entry_.get();
    // Each new outcome cancels a pending report, so only a pattern that stays invalid for the
    // whole delay reaches standard error.
    invalid_report_.stop();
    // An empty entry is never styled as an error, even though it finds nothing.
    if (text.empty() || found) {
        gtk_widget_remove_css_class(entry, "error");
        gtk_widget_set_tooltip_text(entry, nullptr);
        return;
    }
    gtk_widget_add_css_class(entry, "error");
    if (error.empty()) {
        gtk_widget_set_tooltip_text(entry, _("No match"));
        return;
    }
    gtk_widget_set_tooltip_text(entry,
                                util::format(_("Invalid pattern: %s"), error.c_str()).c_str());
    // Standard error hears of a pattern the typing stopped at, once: not of every unfinished
    // pattern on the way ("(", "(a", "(ab").
    invalid_report_.start(invalid_report_delay, [weak = weak_from_this(), text, error] {
        auto self = weak.lock();
        // The timer lambda holds its own copies of text and error. insert returns false for a text
        // already in the set, so each invalid pattern is printed at most once while this bar
        // lives, even if it is typed again later.
        if (self && self->reported_patterns_.insert(text).second) {
            std::fprintf(stderr, "%s\n",
                         util::format(_("Invalid search pattern: %s"), error.c_str()).c_str());
            std::fflush(stderr);
        }
    });
}

void SearchBar::toggle_search() {
    // Retargeting first makes the toggle act on the current pane: hiding clears that pane's
    // highlight, and showing searches it.
    retarget();
    if (is_shown()) {
        close();
        return;
    }
    gtk_widget_set_visible(bar_.get(), TRUE);
    gtk_widget_grab_focus(entry_.get());
    // The entry keeps its text across close, so showing the bar repeats the last search in the
    // current target.
    run_search();
}

void SearchBar::close() {
    // Both timers stop, so no deferred search or report fires after the bar is hidden.
    typing_pause_.stop();
    invalid_report_.stop();
    gtk_widget_set_visible(bar_.get(), FALSE);
    // With no live target the bar is only hidden; otherwise the highlight is cleared and the
    // terminal widget takes the keyboard.
    if (auto target = follow_focused_pane()) {
        target->clear_search();
        gtk_widget_grab_focus(target->widget());
    }
}

} // namespace ombrix::ui
