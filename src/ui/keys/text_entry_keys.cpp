#include "ui/keys/text_entry_keys.hpp"

#include "ui/keys/key_events.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {

GtkWidget* focused_text(GtkWidget* window) {
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window));
    return focus != nullptr && GTK_IS_EDITABLE(focus) ? focus : nullptr;
}

void run_text_action(WindowAction action, GtkWidget* text) {
    const char* name = action == WindowAction::copy    ? "clipboard.copy"
                       : action == WindowAction::paste ? "clipboard.paste"
                                                       : "selection.select-all";
    gtk_widget_activate_action(text, name, nullptr);
}

void install_text_entry_keys(GtkWidget* widget, ShortcutMap shortcuts) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    connect<gboolean(GtkEventControllerKey*, guint, guint, GdkModifierType)>(
        keys, "key-pressed",
        [shortcuts = std::move(shortcuts)](GtkEventControllerKey* controller, guint keyval,
                                           guint keycode, GdkModifierType state) -> gboolean {
            GtkWidget* owner = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
            GtkRoot* root = gtk_widget_get_root(owner);
            GtkWidget* text = root != nullptr ? focused_text(GTK_WIDGET(root)) : nullptr;
            auto action = match_key_event(shortcuts, controller, keyval, keycode, state);
            if (text == nullptr || !action ||
                binding_in_text_entry(*action, static_cast<std::uint32_t>(state)) !=
                    EntryBinding::act_on_text) {
                return FALSE;
            }
            run_text_action(*action, text);
            return TRUE;
        });
    gtk_widget_add_controller(widget, keys);
}

} // namespace ombrix::ui
