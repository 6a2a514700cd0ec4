#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The window's actions, one row each: the key of the configuration's shortcuts section, the
// default accelerator and the binding it names, the further fixed bindings, the label and icon
// buttons and menus show, and where the action is offered. The key bindings, the shortcuts
// section's defaults and reader, the tooltips, the terminal's context menu and the window's
// dispatch all read this table; adding an action is a row here and its case in the dispatch
// (window_actions.cpp, or pane_actions.cpp for an action on one pane).
//
// Key values are GDK key values and modifiers GDK's bits: the core cannot include GDK, and the
// toolkit side checks the values it names (key_events.cpp).
namespace ombrix::ui {

// In table order, which is also the order of the shortcuts section in config.toml. A new action
// goes at the end (the count below follows the last one).
enum class WindowAction {
    new_tab,
    close_tab,
    next_tab,
    prev_tab,
    split_horizontal,
    split_vertical,
    close_pane,
    focus_next_pane,
    focus_prev_pane,
    toggle_sidebar,
    search,
    copy,
    paste,
    select_all,
    zoom_in,
    zoom_out,
    zoom_reset,
    previous_prompt,
    next_prompt,
    focus_sidebar,
};

inline constexpr std::size_t window_action_count =
    static_cast<std::size_t>(WindowAction::focus_sidebar) + 1;

inline constexpr std::uint32_t shift_mask = 0x1;
inline constexpr std::uint32_t control_mask = 0x4;
inline constexpr std::uint32_t alt_mask = 0x8;

// One key combination: a GDK key value (letters in lower case) and any of shift_mask,
// control_mask and alt_mask.
struct KeyCombo {
    std::uint32_t keyval = 0;
    std::uint32_t modifiers = 0;
    bool operator==(const KeyCombo&) const = default;
};

struct ActionRow {
    WindowAction action;
    // The action's key in the configuration's shortcuts section.
    std::string_view config_key;
    // The accelerator string the configuration starts with, and the binding it names.
    std::string_view default_accelerator;
    KeyCombo primary;
    // Further bindings that no accelerator string names (keypad and Alt variants and the
    // like); they stay whatever the configuration says.
    std::span<const KeyCombo> extras;
    const char* label;     // "New Tab"
    const char* icon_name; // for buttons and menu rows; null when the action has none
    // Acts on one pane's terminal (pane_actions.hpp) rather than on the window.
    bool on_pane = false;
    // Offered in the terminal's right-click menu, in table order.
    bool in_context_menu = false;
};

// Every action, in WindowAction order.
std::span<const ActionRow> action_rows();
const ActionRow& action_row(WindowAction action);

// The accelerator strings the configuration starts with, in table order.
std::array<std::string, window_action_count> default_accelerators();

} // namespace ombrix::ui
