#pragma once

#include "config/config.hpp"
#include "ui/keys/shortcut_map.hpp"

#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <string_view>

// The toolkit side of the key bindings: the accelerator parser, key labels and the keymap.
namespace ombrix::ui {

// gtk_accelerator_parse's reading of one accelerator string.
std::optional<KeyCombo> parse_accelerator(std::string_view text);

// The bindings the configured accelerator strings give; each rejected string is reported on
// standard error and its action keeps the default.
ShortcutMap load_shortcuts(const config::ShortcutsConfig& shortcuts);

// How tooltips and menus write an action's binding in force: "Ctrl+Shift+T", "F9".
std::string binding_label(const ShortcutMap& map, WindowAction action);

// The action's label with its binding in force: "New Tab (Ctrl+Shift+T)".
std::string action_tooltip(const ShortcutMap& map, WindowAction action);

// The action a key press delivered to a key controller is bound to. When the active layout's
// key value is not Latin, the same key's key values in the keymap's other groups are tried,
// then its US position.
std::optional<WindowAction> match_key_event(const ShortcutMap& map,
                                            GtkEventControllerKey* controller, guint keyval,
                                            guint keycode, GdkModifierType state);

// Whether a key press is Ctrl+comma (the preferences), found on a non-Latin layout the same way
// as the bindings.
bool is_preferences_key(GtkEventControllerKey* controller, guint keyval, guint keycode,
                        GdkModifierType state);

} // namespace ombrix::ui
