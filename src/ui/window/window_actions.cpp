#include "ui/window/window_actions.hpp"

#include "ui/adw_compat.hpp"
#include "ui/keys/key_events.hpp"
#include "ui/keys/text_entry_keys.hpp"
#include "ui/pane/pane_actions.hpp"
#include "ui/preferences_dialog/preferences_dialog.hpp"
#include "ui/window/header_bar.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {
namespace {

void toggle_sidebar(const MainWindow& window) {
    auto split = window.split_view.get();
    auto toggle = window.sidebar_toggle.get();
    if (split && toggle) {
        set_sidebar_visible(split.get(), toggle.get(),
                            !compat::split_view_get_show_sidebar(split.get()));
    }
}

// Shows the sidebar and gives it the keyboard: the terminal keeps Tab for its programs, so this
// is how the keyboard reaches the column's rows and controls.
void focus_sidebar(const MainWindow& window) {
    auto split = window.split_view.get();
    auto toggle = window.sidebar_toggle.get();
    if (!split || !toggle || !window.sidebar) {
        return;
    }
    set_sidebar_visible(split.get(), toggle.get(), true);
    window.sidebar->focus_sessions();
}

} // namespace

void run_window_action(WindowAction action, const MainWindow& window) {
    TabManager& tabs = *window.tabs;
    if (action_row(action).on_pane) {
        if (terminal::PaneRef pane = tabs.focused_pane()) {
            run_pane_action(action, *pane);
        }
        return;
    }
    switch (action) {
    case WindowAction::new_tab:
        tabs.new_tab(std::nullopt);
        break;
    case WindowAction::close_tab:
        tabs.close_tab();
        tabs.notify_sessions_changed();
        break;
    case WindowAction::next_tab:
        tabs.next_tab();
        break;
    case WindowAction::prev_tab:
        tabs.prev_tab();
        break;
    case WindowAction::split_horizontal:
        tabs.split_horizontal();
        break;
    case WindowAction::split_vertical:
        tabs.split_vertical();
        break;
    case WindowAction::close_pane:
        tabs.close_pane();
        tabs.notify_sessions_changed();
        break;
    case WindowAction::focus_next_pane:
        tabs.focus_next_pane();
        break;
    case WindowAction::focus_prev_pane:
        tabs.focus_prev_pane();
        break;
    case WindowAction::toggle_sidebar:
        toggle_sidebar(window);
        break;
    case WindowAction::focus_sidebar:
        focus_sidebar(window);
        break;
    case WindowAction::search:
        if (window.search_bar) {
            window.search_bar->toggle_search();
        }
        break;
    case WindowAction::copy:
    case WindowAction::paste:
    case WindowAction::select_all:
    case WindowAction::zoom_in:
    case WindowAction::zoom_out:
    case WindowAction::zoom_reset:
    case WindowAction::previous_prompt:
    case WindowAction::next_prompt:
        // Actions on the pane ran above.
        break;
    }
}

void install_key_controller(GtkWindow* window, const MainWindowRef& record) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        keys, "key-pressed",
        [record](GtkEventControllerKey* controller, guint keyval, guint keycode,
                 GdkModifierType state) -> gboolean {
            GtkWidget* window = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
            auto action = match_key_event(record->shortcuts, controller, keyval, keycode, state);
            if (!action) {
                if (!is_preferences_key(controller, keyval, keycode, state)) {
                    return FALSE;
                }
                open_preferences_dialog(GTK_WINDOW(window), record->store, *record->catalogue,
                                        record->shortcuts);
                return TRUE;
            }
            const auto modifiers = static_cast<std::uint32_t>(state);
            if (GtkWidget* text = focused_text(window)) {
                switch (binding_in_text_entry(*action, modifiers)) {
                case EntryBinding::leave_to_entry:
                    return FALSE;
                case EntryBinding::act_on_text:
                    run_text_action(*action, text);
                    return TRUE;
                case EntryBinding::act:
                    break;
                }
            }
            const terminal::PaneRef pane = record->tabs->focused_pane();
            if (!binding_acts(*action, modifiers, !pane || pane->shell_holds_terminal(),
                              record->tabs->selected_pane_count())) {
                // The key is the program's (htop's F9, a shell's Alt+Left).
                return FALSE;
            }
            run_window_action(*action, *record);
            return TRUE;
        });
    gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

} // namespace ombrix::ui
