/*
 * Finds and opens links in a terminal. link_at tries an explicit hyperlink at the point first,
 * then the shared address pattern. The Ctrl+click gesture that attach_links installs passes
 * link_at's result to open_link, which turns it into an address with terminal::address_to_open and
 * launches it. The pattern is compiled once, at first use; if it fails to compile, the failure is
 * reported once and plain addresses stay unmatched in every terminal.
 */
#include "ui/pane/links.hpp"

#include "terminal/link_address.hpp"
#include "ui/adw_compat.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

// PCRE2 requires this defined before pcre2.h is included; 8-bit code units suit the UTF-8 flags
// passed to the terminal below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <cstdio>
#include <pcre2.h>

namespace ombrix::ui {

namespace {

// One compiled pattern for every terminal.
VteRegex* address_regex() {
    // A function-local static is initialized once, on the first call; a null result is kept too,
    // so a failed compile is never retried.
    static VteRegex* regex = [] {
        GError* error = nullptr;
        VteRegex* compiled = vte_regex_new_for_match(
            terminal::address_pattern.data(), static_cast<gssize>(terminal::address_pattern.size()),
            PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE, &error);
        if (compiled == nullptr) {
            std::fprintf(stderr, "The address pattern does not compile: %s\n",
                         error != nullptr ? error->message : "");
            g_clear_error(&error);
        }
        return compiled;
    }();
    return regex;
}

} // namespace

std::optional<std::string> link_at(VteTerminal* terminal, double x, double y) {
    if (GCharPtr hyperlink{vte_terminal_check_hyperlink_at(terminal, x, y)}) {
        return std::string(hyperlink.get());
    }
    // The pattern is checked at the point itself, whatever the pointer hovers.
    VteRegex* regex = address_regex();
    if (regex == nullptr) {
        return std::nullopt;
    }
    char* matched = nullptr;
    // On a miss, matched may be left null; g_free accepts null, so this path frees whatever was
    // set either way.
    if (!vte_terminal_check_regex_simple_at(terminal, x, y, &regex, 1, 0, &matched) ||
        matched == nullptr) {
        g_free(matched);
        return std::nullopt;
    }
    const GCharPtr owned{matched};
    return std::string(owned.get());
}

void open_link(GtkWidget* from, const std::string& link) {
    auto address = terminal::address_to_open(link, g_get_host_name());
    if (!address) {
        std::fprintf(stderr, "%s\n",
                     util::format(_("Link not opened: %s."), address.error().c_str()).c_str());
        std::fflush(stderr);
        return;
    }
    compat::launch_uri(from, *address);
}

void attach_links(const terminal::PaneRef& pane) {
    VteTerminal* terminal = pane->terminal();
    vte_terminal_set_allow_hyperlink(terminal, TRUE);
    if (VteRegex* regex = address_regex()) {
        const int tag = vte_terminal_match_add_regex(terminal, regex, 0);
        vte_terminal_match_set_cursor_name(terminal, tag, "pointer");
    }
    // An explicit link's target, as the browser shows it, while the pointer is on it.
    connect<void(VteTerminal*, const char*, GdkRectangle*)>(
        terminal, "hyperlink-hover-uri-changed",
        [](VteTerminal* hovered, const char* uri, GdkRectangle*) {
            gtk_widget_set_tooltip_text(GTK_WIDGET(hovered), uri);
        });

    // Ctrl+click on a link opens it and is not also a selection or a click for the program.
    GtkGesture* click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_PRIMARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
    connect<void(GtkGestureClick*, int, double, double)>(
        click, "pressed", [](GtkGestureClick* gesture, int presses, double x, double y) {
            const GdkModifierType state =
                gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(gesture));
            // Only a single press with Ctrl and neither Shift nor Alt counts: Ctrl+Shift+click or
            // a double click falls through to the terminal.
            if (presses != 1 || (state & GDK_CONTROL_MASK) == 0 ||
                (state & (GDK_SHIFT_MASK | GDK_ALT_MASK)) != 0) {
                return;
            }
            GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
            auto link = link_at(VTE_TERMINAL(widget), x, y);
            if (!link) {
                return;
            }
            // Claimed before opening, so the press, seen here in the capture phase, never reaches
            // the terminal; a press off any link is left unclaimed.
            gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
            open_link(widget, *link);
        });
    gtk_widget_add_controller(GTK_WIDGET(terminal), GTK_EVENT_CONTROLLER(click));
}

} // namespace ombrix::ui
