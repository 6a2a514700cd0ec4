/*
 * Maps each window action to a label and optional icon name through a constant table indexed
 * directly by the enum value, which a compile-time check enforces. Tooltips join that label with
 * the shortcut text binding_label gives.
 */
#include "ui/window/action_table.hpp"

#include "ui/window/shortcut_keys.hpp"

#include <array>

namespace ombrix::ui {
namespace {

using enum WindowAction;

// In WindowAction order.
constexpr std::array<ActionInfo, window_action_count> actions{{
    {new_tab, "New Tab", "list-add-symbolic"},
    {close_tab, "Close Tab", nullptr},
    {next_tab, "Next Tab", nullptr},
    {prev_tab, "Previous Tab", nullptr},
    {split_horizontal, "Split Horizontal", nullptr},
    {split_vertical, "Split Vertical", nullptr},
    {close_pane, "Close Pane", nullptr},
    {focus_next_pane, "Next Pane", nullptr},
    {focus_prev_pane, "Previous Pane", nullptr},
    {toggle_sidebar, "Toggle Sidebar", nullptr},
    {search, "Find", "edit-find-symbolic"},
    {copy, "Copy", "edit-copy-symbolic"},
    {paste, "Paste", "edit-paste-symbolic"},
    {select_all, "Select All", "edit-select-all-symbolic"},
    {zoom_in, "Zoom In", nullptr},
    {zoom_out, "Zoom Out", nullptr},
    {zoom_reset, "Reset Zoom", nullptr},
}};

// Fails if any row's action differs from its position, so a missing or swapped row stops the
// build.
constexpr bool in_enum_order() {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (static_cast<std::size_t>(actions[i].action) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_enum_order(), "action_info indexes the table by WindowAction");

} // namespace

// No bounds check: the action must be below window_action_count.
const ActionInfo& action_info(WindowAction action) {
    return actions[static_cast<std::size_t>(action)];
}

std::string shortcut_text(const ShortcutMap& shortcuts, WindowAction action) {
    return binding_label(shortcuts, action);
}

std::string action_tooltip(const ShortcutMap& shortcuts, WindowAction action) {
    // For search this gives "Find (" plus the shortcut text plus ")"; the parentheses are added
    // even when that text is empty.
    return std::string(action_info(action).label) + " (" + shortcut_text(shortcuts, action) + ")";
}

} // namespace ombrix::ui
