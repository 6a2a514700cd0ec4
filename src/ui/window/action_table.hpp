#pragma once

#include "ui/window/key_bindings.hpp"
#include "ui/window/shortcuts.hpp"

#include <string>

// How the window presents its actions: name and icon of each, and the shortcut texts built
// from the bindings (shortcuts.hpp), so tooltips, the terminal context menu and the key
// controller never disagree about a key.
namespace ombrix::ui {

struct ActionInfo {
    WindowAction action;
    const char* label;     // "New Tab"
    const char* icon_name; // for buttons and menu rows; null when the action has none
};

const ActionInfo& action_info(WindowAction action);

// "Ctrl+Shift+T": the action's primary binding in the map, as the user reads it.
std::string shortcut_text(const ShortcutMap& shortcuts, WindowAction action);

// "New Tab (Ctrl+Shift+T)".
std::string action_tooltip(const ShortcutMap& shortcuts, WindowAction action);

} // namespace ombrix::ui
