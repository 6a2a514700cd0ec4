#include "ui/keys/shortcut_map.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace ombrix::ui {
namespace {

constexpr std::uint32_t S = shift_mask;
constexpr std::uint32_t C = control_mask;
constexpr std::uint32_t A = alt_mask;

struct KeyCase {
    std::uint32_t keyval;
    std::uint32_t state;
    std::optional<WindowAction> action;
};

class KeyBindingsTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyBindingsTest, MatchesTheFixedTable) {
    const auto& c = GetParam();
    EXPECT_EQ(ShortcutMap{}.match(c.keyval, c.state), c.action)
        << std::hex << "keyval 0x" << c.keyval << " state 0x" << c.state;
}

using enum WindowAction;
INSTANTIATE_TEST_SUITE_P(
    Table, KeyBindingsTest,
    testing::Values(
        // Control+Shift, letters in both cases.
        KeyCase{'T', C | S, new_tab}, KeyCase{'t', C | S, new_tab}, KeyCase{'W', C | S, close_tab},
        KeyCase{'e', C | S, split_horizontal}, KeyCase{'O', C | S, split_vertical},
        KeyCase{'x', C | S, close_pane}, KeyCase{0xff53, C | S, focus_next_pane},
        KeyCase{0xff96, C | S, focus_prev_pane}, KeyCase{'B', C | S, toggle_sidebar},
        KeyCase{'F', C | S, search}, KeyCase{'C', C | S, copy}, KeyCase{'v', C | S, paste},
        KeyCase{'A', C | S, select_all},
        // Alt is not tested under Control.
        KeyCase{'T', C | S | A, new_tab},
        // Control alone.
        KeyCase{0xff56, C, next_tab}, KeyCase{0xff9b, C, next_tab}, KeyCase{0xff55, C, prev_tab},
        KeyCase{0xff9a, C, prev_tab}, KeyCase{'+', C, zoom_in}, KeyCase{'=', C, zoom_in},
        // "Ctrl +" typed where + needs Shift.
        KeyCase{'+', C | S, zoom_in}, KeyCase{0xffab, C, zoom_in}, KeyCase{'-', C, zoom_out},
        KeyCase{0xffad, C, zoom_out}, KeyCase{'0', C, zoom_reset}, KeyCase{0xffb0, C, zoom_reset},
        // Alt arrows, Shift not tested.
        KeyCase{0xff53, A, focus_next_pane}, KeyCase{0xff54, A | S, focus_next_pane},
        KeyCase{0xff99, A, focus_next_pane}, KeyCase{0xff52, A, focus_prev_pane},
        KeyCase{0xff97, A, focus_prev_pane}, KeyCase{0xff51, A, focus_prev_pane},
        // F9 with or without Shift; other modifier bits are ignored.
        KeyCase{0xffc6, 0, toggle_sidebar}, KeyCase{0xffc6, S, toggle_sidebar},
        KeyCase{0xffc6, 0x10 | 0x4000000, toggle_sidebar},
        // Ctrl+F9 takes the keyboard into the sidebar.
        KeyCase{0xffc6, C, focus_sidebar},
        // Combinations that match nothing.
        KeyCase{'t', C, std::nullopt}, KeyCase{'t', S, std::nullopt},
        KeyCase{0xff56, C | S, std::nullopt}, KeyCase{'-', C | S, std::nullopt},
        KeyCase{0xff53, C, std::nullopt}, KeyCase{0xffc6, A, std::nullopt},
        KeyCase{'T', A | S, std::nullopt}, KeyCase{0xff53, 0, std::nullopt}));

// Keys without Control belong to a program running in the foreground; moving between panes
// needs a second pane.
TEST(BindingActsTest, KeysWithoutControlActOnlyAtThePrompt) {
    struct Case {
        WindowAction action;
        std::uint32_t state;
        bool at_prompt;
        std::size_t panes;
        bool acts;
    };
    for (const Case& c : {
             Case{toggle_sidebar, 0, true, 1, true},       // F9 at the prompt
             Case{toggle_sidebar, 0, false, 1, false},     // F9 in htop
             Case{toggle_sidebar, S, false, 1, false},     // Shift+F9 too
             Case{toggle_sidebar, C | S, false, 1, true},  // Ctrl+Shift+B always
             Case{focus_next_pane, A, true, 2, true},      // Alt+Right between two panes
             Case{focus_next_pane, A, true, 1, false},     // one pane: the shell's word move
             Case{focus_prev_pane, A | S, true, 1, false}, //
             Case{focus_prev_pane, A, false, 3, false},    // tmux in one of three panes
             Case{focus_next_pane, C | S, true, 1, true},  // Ctrl+Shift+Right acts as before
             Case{focus_next_pane, C | S, false, 2, true}, //
             Case{new_tab, C | S, false, 1, true},         //
             Case{new_tab, A, false, 1, false},            // a binding set to Alt+T
             Case{new_tab, A, true, 1, true},              //
         }) {
        EXPECT_EQ(binding_acts(c.action, c.state, c.at_prompt, c.panes), c.acts)
            << static_cast<int>(c.action) << " state " << c.state << " prompt " << c.at_prompt
            << " panes " << c.panes;
    }
}

TEST(BindingInTextEntryTest, EditingKeysBelongToTheEntry) {
    EXPECT_EQ(binding_in_text_entry(paste, C | S), EntryBinding::act_on_text);
    EXPECT_EQ(binding_in_text_entry(copy, C | S), EntryBinding::act_on_text);
    EXPECT_EQ(binding_in_text_entry(select_all, C | S), EntryBinding::act_on_text);
    EXPECT_EQ(binding_in_text_entry(focus_next_pane, C | S), EntryBinding::leave_to_entry);
    EXPECT_EQ(binding_in_text_entry(focus_prev_pane, C | S), EntryBinding::leave_to_entry);
    EXPECT_EQ(binding_in_text_entry(focus_prev_pane, A), EntryBinding::act);
    EXPECT_EQ(binding_in_text_entry(new_tab, C | S), EntryBinding::act);
    EXPECT_EQ(binding_in_text_entry(search, C | S), EntryBinding::act);
    EXPECT_EQ(binding_in_text_entry(zoom_in, C), EntryBinding::act);
}

TEST(PreferencesKeyTest, ControlCommaAlone) {
    EXPECT_TRUE(opens_preferences(',', C));
    EXPECT_TRUE(opens_preferences(',', C | 0x10 | 0x4000000)); // Num Lock and the like ignored
    EXPECT_FALSE(opens_preferences(',', C | S));
    EXPECT_FALSE(opens_preferences(',', C | A));
    EXPECT_FALSE(opens_preferences(',', 0));
    EXPECT_FALSE(opens_preferences('.', C));
}

} // namespace
} // namespace ombrix::ui
