#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "config/config.hpp"
#include "ui/keys/action_table.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The key bindings in force once the configured accelerator strings have been read, and the
// matching of key presses against them. Toolkit-free: the toolkit's accelerator parser is
// passed in.
namespace ombrix::ui {

// The accelerator parser's view of one string: the combination, or none when the string does
// not parse or names modifiers the bindings cannot test.
using AcceleratorParser = std::function<std::optional<KeyCombo>(std::string_view)>;

// The bindings in force: one primary binding per action plus the fixed extras.
class ShortcutMap {
public:
    // The bindings of the default configuration.
    ShortcutMap();

    // The action bound to a key press. Only the Shift, Control and Alt bits of the state are
    // tested: Control must be as bound; with Control bound, Shift must be as bound and Alt is
    // required only when bound; without Control, Alt must be as bound and Shift is required
    // only when bound. A binding whose modifiers equal the state exactly wins over one that
    // matches by these allowances, and a configured binding over a fixed extra.
    std::optional<WindowAction> match(std::uint32_t keyval, std::uint32_t state) const;

    // As match, but when the active layout gives a key value that is not Latin (a Cyrillic or
    // Greek letter, say), the same hardware key's Latin key values from the keymap's other
    // groups are tried, or when none has one, the key at that position on a US keyboard.
    std::optional<WindowAction>
    match_press(std::uint32_t keyval, std::uint32_t state, std::uint32_t keycode,
                std::span<const std::uint32_t> other_group_keyvals) const;

    KeyCombo primary(WindowAction action) const;
    void set_primary(WindowAction action, KeyCombo combo);

private:
    std::array<KeyCombo, window_action_count> primary_;
};

struct ResolvedShortcuts {
    ShortcutMap map;
    // One line per rejected accelerator string, ready for standard error.
    std::vector<std::string> warnings;
};

// Reads the configured accelerator strings. A string that does not parse, or whose binding
// another action has too, is rejected with a warning naming the string and the action, and
// the action keeps its default binding (an action still on its default string is never the
// one rejected).
ResolvedShortcuts resolve_shortcuts(const config::ShortcutsConfig& shortcuts,
                                    const AcceleratorParser& parse);

// Whether a matched binding acts, or its key goes to the terminal. Keys without Control (F9,
// the Alt+arrows, and any such key set in the configuration) are keys that programs use too:
// they act only while the focused pane's shell is at its prompt, and the keys that move between
// panes act only when the tab has another pane to move to. Bindings with Control always act.
bool binding_acts(WindowAction action, std::uint32_t state, bool shell_at_prompt,
                  std::size_t panes_in_tab);

// What a matched binding does while a text entry (the search entry) has the keyboard: copy,
// paste and select all work on the entry's text instead of the terminal's, and the keys with
// Control that move between panes (Ctrl+Shift+Left/Right) are left to the entry, where they
// select by word. Everything else acts as anywhere.
enum class EntryBinding { act, act_on_text, leave_to_entry };
EntryBinding binding_in_text_entry(WindowAction action, std::uint32_t state);

// The modifiers as written in tooltips and menus, followed by the key's label:
// "Ctrl+Shift+T", "F9".
std::string shortcut_label(KeyCombo combo, std::string_view key_label);

// Letters in lower case (ASCII and Latin-1), every other key value unchanged.
std::uint32_t keyval_to_lower(std::uint32_t keyval);

// Control+comma opens the preferences, as the welcome banner tells; a window action bound to
// the same keys wins. Shift and Alt must be up.
bool opens_preferences(std::uint32_t keyval, std::uint32_t state);

} // namespace ombrix::ui
