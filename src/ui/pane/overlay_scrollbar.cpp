#include "ui/pane/overlay_scrollbar.hpp"

#include "ui/main_loop_timer.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

#include <chrono>
#include <vector>

namespace ombrix::ui {

namespace {

constexpr const char* state_key = "ombrix-overlay-scrollbar";
constexpr const char* shown_class = "ombrix-scrollbar-shown";
// How long the scrollbar stays after the last thing that showed it.
constexpr std::chrono::milliseconds linger{1000};
// The terminal moves its view to the bottom by itself (a key typed, output while at the
// bottom); a move this soon after a wheel or touchpad scroll is the user's own.
constexpr gint64 user_scroll_window_us = 500'000;
// The strip at the right edge where the pointer calls the scrollbar up, in pixels.
constexpr double edge_zone = 16.0;

// Owned by the pane's overlay; its connections and timer end with it, so no handler or
// timeout runs on a scrollbar that has gone. The terminal (and with it the adjustment) may
// outlive the overlay, hence the scoped connections there.
struct OverlayScrollbar {
    GtkWidget* overlay = nullptr;   // the owner
    GtkWidget* scrollbar = nullptr; // a child of the overlay, made when first shown
    GObjectPtr<GtkAdjustment> adjustment;
    std::vector<ScopedConnection> connections;
    MainLoopTimer hide_timer;
    bool shown = false;
    bool near_edge = false;
    gint64 last_user_scroll = 0;
};

bool has_scrollback(const OverlayScrollbar& state) {
    GtkAdjustment* adjustment = state.adjustment.get();
    return gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_lower(adjustment) >
           gtk_adjustment_get_page_size(adjustment) + 0.5;
}

bool at_bottom(const OverlayScrollbar& state) {
    GtkAdjustment* adjustment = state.adjustment.get();
    return gtk_adjustment_get_value(adjustment) + gtk_adjustment_get_page_size(adjustment) >=
           gtk_adjustment_get_upper(adjustment) - 0.5;
}

void hide(OverlayScrollbar& state) {
    state.hide_timer.stop();
    if (!state.shown || state.scrollbar == nullptr) {
        return;
    }
    state.shown = false;
    gtk_widget_remove_css_class(state.scrollbar, shown_class);
    gtk_widget_remove_css_class(state.scrollbar, "hovering");
    // Faded out, it must not catch clicks meant for the terminal's last columns.
    gtk_widget_set_can_target(state.scrollbar, FALSE);
}

void create_scrollbar(OverlayScrollbar& state);

void show(OverlayScrollbar& state) {
    if (!has_scrollback(state)) {
        return;
    }
    if (state.scrollbar == nullptr) {
        create_scrollbar(state);
    }
    if (!state.shown) {
        state.shown = true;
        gtk_widget_add_css_class(state.scrollbar, shown_class);
        gtk_widget_set_can_target(state.scrollbar, TRUE);
    }
    state.hide_timer.start(linger, [&state] {
        // The pointer at the edge holds it; leaving the edge starts the wait again.
        if (!state.near_edge) {
            hide(state);
        }
    });
}

void on_value_changed(OverlayScrollbar& state) {
    const bool by_user = g_get_monotonic_time() - state.last_user_scroll < user_scroll_window_us;
    if (by_user || !at_bottom(state)) {
        show(state);
    }
}

void on_pointer_at(OverlayScrollbar& state, GtkWidget* overlay, double x) {
    const bool near = x >= gtk_widget_get_width(overlay) - edge_zone;
    if (near == state.near_edge) {
        return;
    }
    state.near_edge = near;
    if (near || state.shown) {
        show(state);
    }
}

void connect_handlers(OverlayScrollbar& state, GtkWidget* overlay) {
    state.connections.push_back(connect_scoped<void(GtkAdjustment*)>(
        state.adjustment.get(), "value-changed",
        [&state](GtkAdjustment*) { on_value_changed(state); }));
    state.connections.push_back(connect_scoped<void(GtkAdjustment*)>(
        state.adjustment.get(), "changed", [&state](GtkAdjustment*) {
            if (!has_scrollback(state)) {
                hide(state);
            }
        }));

    // Watches wheel and touchpad scrolls on their way to the terminal, which handles them.
    GtkEventController* scroll =
        gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
    gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerScroll*, double, double)>(
        scroll, "scroll", [&state](GtkEventControllerScroll*, double, double) -> gboolean {
            state.last_user_scroll = g_get_monotonic_time();
            return FALSE;
        });
    gtk_widget_add_controller(overlay, scroll);

    GtkEventController* motion = gtk_event_controller_motion_new();
    connect<void(GtkEventControllerMotion*, double, double)>(
        motion, "motion", [&state, overlay](GtkEventControllerMotion*, double x, double) {
            on_pointer_at(state, overlay, x);
        });
    connect<void(GtkEventControllerMotion*, double, double)>(
        motion, "enter", [&state, overlay](GtkEventControllerMotion*, double x, double) {
            on_pointer_at(state, overlay, x);
        });
    connect<void(GtkEventControllerMotion*)>(
        motion, "leave",
        [&state, overlay](GtkEventControllerMotion*) { on_pointer_at(state, overlay, -1.0); });
    gtk_widget_add_controller(overlay, motion);
}

// Most terminals are never scrolled back: the scrollbar (a few widgets and their styles) is made
// the first time it is shown.
void create_scrollbar(OverlayScrollbar& state) {
    state.scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, state.adjustment.get());
    gtk_widget_add_css_class(state.scrollbar, "overlay-indicator");
    gtk_widget_add_css_class(state.scrollbar, "ombrix-scrollbar");
    gtk_widget_set_halign(state.scrollbar, GTK_ALIGN_END);
    gtk_widget_set_valign(state.scrollbar, GTK_ALIGN_FILL);
    gtk_widget_set_focusable(state.scrollbar, FALSE);
    gtk_widget_set_can_target(state.scrollbar, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(state.overlay), state.scrollbar);
    // Wide while the pointer is on it, as the toolkit's own overlay scrollbars are.
    GtkEventController* hover = gtk_event_controller_motion_new();
    connect<void(GtkEventControllerMotion*, double, double)>(
        hover, "enter", [&state](GtkEventControllerMotion*, double, double) {
            gtk_widget_add_css_class(state.scrollbar, "hovering");
        });
    connect<void(GtkEventControllerMotion*)>(hover, "leave", [&state](GtkEventControllerMotion*) {
        gtk_widget_remove_css_class(state.scrollbar, "hovering");
    });
    gtk_widget_add_controller(state.scrollbar, hover);
}

OverlayScrollbar* state_of(GtkWidget* overlay) {
    return static_cast<OverlayScrollbar*>(g_object_get_data(G_OBJECT(overlay), state_key));
}

} // namespace

void attach_overlay_scrollbar(const terminal::PaneRef& pane) {
    GtkWidget* overlay = pane->overlay();
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(pane->terminal()));
    if (state_of(overlay) != nullptr || adjustment == nullptr) {
        return;
    }
    auto* state = new OverlayScrollbar();
    g_object_set_data_full(G_OBJECT(overlay), state_key, state,
                           [](gpointer data) { delete static_cast<OverlayScrollbar*>(data); });
    state->overlay = overlay;
    state->adjustment = ref(adjustment);
    connect_handlers(*state, overlay);
}

GtkWidget* overlay_scrollbar_of(const terminal::TerminalPane& pane) {
    const OverlayScrollbar* state = state_of(pane.overlay());
    return state != nullptr ? state->scrollbar : nullptr;
}

bool overlay_scrollbar_shown(GtkWidget* scrollbar) {
    return scrollbar != nullptr && gtk_widget_has_css_class(scrollbar, shown_class);
}

} // namespace ombrix::ui
