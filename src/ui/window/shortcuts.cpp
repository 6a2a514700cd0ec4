#include "ui/window/shortcuts.hpp"

#include "ui/window/key_layout.hpp"
#include "ui/window/key_names.hpp"

#include <algorithm>
#include <ranges>

namespace ombrix::ui {
namespace {

constexpr std::uint32_t S = shift_mask;
constexpr std::uint32_t C = control_mask;
constexpr std::uint32_t A = alt_mask;
constexpr std::uint32_t tested_modifiers = S | C | A;

constexpr std::array<KeyCombo, 1> next_tab_extras{{{keys::KP_Page_Down, C}}};
constexpr std::array<KeyCombo, 1> prev_tab_extras{{{keys::KP_Page_Up, C}}};
constexpr std::array<KeyCombo, 5> next_pane_extras{{{keys::Down, A},
                                                    {keys::KP_Right, A},
                                                    {keys::KP_Down, A},
                                                    {keys::Right, C | S},
                                                    {keys::KP_Right, C | S}}};
constexpr std::array<KeyCombo, 5> prev_pane_extras{{{keys::Up, A},
                                                    {keys::KP_Left, A},
                                                    {keys::KP_Up, A},
                                                    {keys::Left, C | S},
                                                    {keys::KP_Left, C | S}}};
constexpr std::array<KeyCombo, 1> sidebar_extras{{{'b', C | S}}};
constexpr std::array<KeyCombo, 2> zoom_in_extras{{{'=', C}, {keys::KP_Add, C}}};
constexpr std::array<KeyCombo, 1> zoom_out_extras{{{keys::KP_Subtract, C}}};
constexpr std::array<KeyCombo, 1> zoom_reset_extras{{{keys::KP_0, C}}};

using enum WindowAction;
using config::ShortcutsConfig;

const std::array<ActionDefinition, window_action_count> definitions{{
    {new_tab, "new_tab", &ShortcutsConfig::new_tab, {'t', C | S}, {}},
    {close_tab, "close_tab", &ShortcutsConfig::close_tab, {'w', C | S}, {}},
    {next_tab, "next_tab", &ShortcutsConfig::next_tab, {keys::Page_Down, C}, next_tab_extras},
    {prev_tab, "prev_tab", &ShortcutsConfig::prev_tab, {keys::Page_Up, C}, prev_tab_extras},
    {split_horizontal, "split_horizontal", &ShortcutsConfig::split_horizontal, {'e', C | S}, {}},
    {split_vertical, "split_vertical", &ShortcutsConfig::split_vertical, {'o', C | S}, {}},
    {close_pane, "close_pane", &ShortcutsConfig::close_pane, {'x', C | S}, {}},
    {focus_next_pane,
     "focus_next_pane",
     &ShortcutsConfig::focus_next_pane,
     {keys::Right, A},
     next_pane_extras},
    {focus_prev_pane,
     "focus_prev_pane",
     &ShortcutsConfig::focus_prev_pane,
     {keys::Left, A},
     prev_pane_extras},
    {toggle_sidebar,
     "toggle_sidebar",
     &ShortcutsConfig::toggle_sidebar,
     {keys::F9, 0},
     sidebar_extras},
    {search, "search", &ShortcutsConfig::search, {'f', C | S}, {}},
    {copy, "copy", &ShortcutsConfig::copy, {'c', C | S}, {}},
    {paste, "paste", &ShortcutsConfig::paste, {'v', C | S}, {}},
    {select_all, "select_all", &ShortcutsConfig::select_all, {'a', C | S}, {}},
    {zoom_in, "zoom_in", &ShortcutsConfig::zoom_in, {'+', C}, zoom_in_extras},
    {zoom_out, "zoom_out", &ShortcutsConfig::zoom_out, {'-', C}, zoom_out_extras},
    {zoom_reset, "zoom_reset", &ShortcutsConfig::zoom_reset, {'0', C}, zoom_reset_extras},
}};

std::size_t slot(WindowAction action) {
    return static_cast<std::size_t>(action);
}

// How well a binding fits a key press: 0 not at all, 1 by the allowances, 2 exactly.
int fit(KeyCombo binding, std::uint32_t keyval, std::uint32_t state) {
    if (binding.keyval != keyval) {
        return 0;
    }
    const std::uint32_t held = state & tested_modifiers;
    const std::uint32_t bound = binding.modifiers;
    if (held == bound) {
        return 2;
    }
    if ((held & C) != (bound & C)) {
        return 0;
    }
    // With Control bound, Shift is exact and Alt optional; without it, Alt is exact and
    // Shift optional. So Ctrl+Alt+Shift+T still opens a tab and Shift+F9 toggles the sidebar.
    const std::uint32_t exact = (bound & C) != 0 ? S : A;
    if ((held & exact) != (bound & exact)) {
        return 0;
    }
    return (held & bound) == bound ? 1 : 0;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::span<const ActionDefinition> action_definitions() {
    return definitions;
}

const ActionDefinition& definition_of(WindowAction action) {
    return definitions[slot(action)];
}

std::uint32_t keyval_to_lower(std::uint32_t keyval) {
    if (keyval >= 'A' && keyval <= 'Z') {
        return keyval + 0x20;
    }
    // Latin-1 capitals, except the multiplication sign.
    if (keyval >= 0xc0 && keyval <= 0xde && keyval != 0xd7) {
        return keyval + 0x20;
    }
    return keyval;
}

ShortcutMap::ShortcutMap() {
    for (const auto& definition : definitions) {
        primary_[slot(definition.action)] = definition.primary;
    }
}

KeyCombo ShortcutMap::primary(WindowAction action) const {
    return primary_[slot(action)];
}

void ShortcutMap::set_primary(WindowAction action, KeyCombo combo) {
    primary_[slot(action)] =
        KeyCombo{keyval_to_lower(combo.keyval), combo.modifiers & tested_modifiers};
}

std::optional<WindowAction> ShortcutMap::match(std::uint32_t keyval, std::uint32_t state) const {
    keyval = keyval_to_lower(keyval);
    // Scores: exact primary 4, exact extra 3, allowed primary 2, allowed extra 1.
    int best = 0;
    std::optional<WindowAction> found;
    auto consider = [&](KeyCombo binding, WindowAction action, bool primary) {
        int f = fit(binding, keyval, state);
        if (f == 0) {
            return;
        }
        int score = (f == 2 ? 3 : 1) + (primary ? 1 : 0);
        if (score > best) {
            best = score;
            found = action;
        }
    };
    for (const auto& definition : definitions) {
        consider(primary_[slot(definition.action)], definition.action, true);
    }
    for (const auto& definition : definitions) {
        for (KeyCombo extra : definition.extras) {
            consider(extra, definition.action, false);
        }
    }
    return found;
}

std::optional<WindowAction>
ShortcutMap::match_press(std::uint32_t keyval, std::uint32_t state, std::uint32_t keycode,
                         std::span<const std::uint32_t> other_group_keyvals) const {
    if (auto action = match(keyval, state)) {
        return action;
    }
    for (std::uint32_t candidate : fallback_keyvals(keyval, keycode, other_group_keyvals)) {
        if (auto action = match(candidate, state)) {
            return action;
        }
    }
    return std::nullopt;
}

ResolvedShortcuts resolve_shortcuts(const config::ShortcutsConfig& shortcuts,
                                    const AcceleratorParser& parse) {
    ResolvedShortcuts result;
    const config::ShortcutsConfig defaults;
    std::array<bool, window_action_count> custom{};

    for (const auto& definition : definitions) {
        const std::string& text = shortcuts.*definition.accelerator;
        const std::string& default_text = defaults.*definition.accelerator;
        std::optional<KeyCombo> combo = parse(text);
        if (!combo || combo->keyval == 0 || (combo->modifiers & ~tested_modifiers) != 0) {
            result.warnings.push_back(
                "Warning: shortcut " + quoted(text) + " for " + std::string(definition.name) +
                " is not a usable key combination; keeping " + quoted(default_text));
            continue;
        }
        result.map.set_primary(definition.action, *combo);
        custom[slot(definition.action)] =
            result.map.primary(definition.action) != definition.primary;
    }

    // Of two configured strings naming the same keys the earlier action keeps its binding.
    // Rejecting a string brings its action's default back, which can collide again, so
    // repeat until no two actions share a binding. Defaults never collide with each other,
    // so every round rejects at least one configured string and this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& definition : std::views::reverse(definitions)) {
            const std::size_t i = slot(definition.action);
            if (!custom[i]) {
                continue;
            }
            auto other = std::find_if(definitions.begin(), definitions.end(), [&](const auto& d) {
                return d.action != definition.action &&
                       result.map.primary(d.action) == result.map.primary(definition.action);
            });
            if (other == definitions.end()) {
                continue;
            }
            result.warnings.push_back(
                "Warning: shortcut " + quoted(shortcuts.*definition.accelerator) + " for " +
                std::string(definition.name) + " is also bound to " + std::string(other->name) +
                "; keeping " + quoted(defaults.*definition.accelerator));
            result.map.set_primary(definition.action, definition.primary);
            custom[i] = false;
            changed = true;
        }
    }
    return result;
}

std::string shortcut_label(KeyCombo combo, std::string_view key_label) {
    std::string label;
    if ((combo.modifiers & C) != 0) {
        label += "Ctrl+";
    }
    if ((combo.modifiers & S) != 0) {
        label += "Shift+";
    }
    if ((combo.modifiers & A) != 0) {
        label += "Alt+";
    }
    label += key_label;
    return label;
}

} // namespace ombrix::ui
