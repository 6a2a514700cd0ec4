#include "ui/keys/shortcut_map.hpp"

#include "ui/keys/key_layout.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <ranges>

namespace ombrix::ui {
namespace {

constexpr std::uint32_t S = shift_mask;
constexpr std::uint32_t C = control_mask;
constexpr std::uint32_t A = alt_mask;
constexpr std::uint32_t tested_modifiers = S | C | A;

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
    for (const ActionRow& row : action_rows()) {
        primary_[slot(row.action)] = row.primary;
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
    for (const ActionRow& row : action_rows()) {
        consider(primary_[slot(row.action)], row.action, true);
    }
    for (const ActionRow& row : action_rows()) {
        for (KeyCombo extra : row.extras) {
            consider(extra, row.action, false);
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
    std::array<bool, window_action_count> custom{};

    for (const ActionRow& row : action_rows()) {
        const std::string& text = shortcuts[row.action];
        std::optional<KeyCombo> combo = parse(text);
        if (!combo || combo->keyval == 0 || (combo->modifiers & ~tested_modifiers) != 0) {
            result.warnings.push_back(util::format(
                _("Warning: shortcut %s for %s is not a usable key combination; keeping %s"),
                quoted(text).c_str(), std::string(row.config_key).c_str(),
                quoted(row.default_accelerator).c_str()));
            continue;
        }
        result.map.set_primary(row.action, *combo);
        custom[slot(row.action)] = result.map.primary(row.action) != row.primary;
    }

    // Of two configured strings naming the same keys the earlier action keeps its binding.
    // Rejecting a string brings its action's default back, which can collide again, so
    // repeat until no two actions share a binding. Defaults never collide with each other,
    // so every round rejects at least one configured string and this ends.
    for (bool changed = true; changed;) {
        changed = false;
        const std::span<const ActionRow> rows = action_rows();
        for (const ActionRow& row : std::views::reverse(rows)) {
            const std::size_t i = slot(row.action);
            if (!custom[i]) {
                continue;
            }
            auto other = std::find_if(rows.begin(), rows.end(), [&](const auto& d) {
                return d.action != row.action &&
                       result.map.primary(d.action) == result.map.primary(row.action);
            });
            if (other == rows.end()) {
                continue;
            }
            result.warnings.push_back(util::format(
                _("Warning: shortcut %s for %s is also bound to %s; keeping %s"),
                quoted(shortcuts[row.action]).c_str(), std::string(row.config_key).c_str(),
                std::string(other->config_key).c_str(), quoted(row.default_accelerator).c_str()));
            result.map.set_primary(row.action, row.primary);
            custom[i] = false;
            changed = true;
        }
    }
    return result;
}

bool binding_acts(WindowAction action, std::uint32_t state, bool shell_at_prompt,
                  std::size_t panes_in_tab) {
    if ((state & C) != 0) {
        return true;
    }
    if (!shell_at_prompt) {
        return false;
    }
    const bool moves_between_panes =
        action == WindowAction::focus_next_pane || action == WindowAction::focus_prev_pane;
    return !moves_between_panes || panes_in_tab > 1;
}

EntryBinding binding_in_text_entry(WindowAction action, std::uint32_t state) {
    switch (action) {
    case WindowAction::copy:
    case WindowAction::paste:
    case WindowAction::select_all:
        return EntryBinding::act_on_text;
    case WindowAction::focus_next_pane:
    case WindowAction::focus_prev_pane:
        return (state & C) != 0 ? EntryBinding::leave_to_entry : EntryBinding::act;
    default:
        return EntryBinding::act;
    }
}

bool opens_preferences(std::uint32_t keyval, std::uint32_t state) {
    constexpr std::uint32_t comma = 0x2c;
    return keyval == comma && (state & tested_modifiers) == control_mask;
}

std::string shortcut_label(KeyCombo combo, std::string_view key_label) {
    std::string label;
    if ((combo.modifiers & C) != 0) {
        label += std::string(C_("keyboard label", "Ctrl")) + "+";
    }
    if ((combo.modifiers & S) != 0) {
        label += std::string(C_("keyboard label", "Shift")) + "+";
    }
    if ((combo.modifiers & A) != 0) {
        label += std::string(C_("keyboard label", "Alt")) + "+";
    }
    label += key_label;
    return label;
}

} // namespace ombrix::ui
