#include "ui/keys/shortcut_map.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace ombrix::ui {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using enum WindowAction;

constexpr std::uint32_t S = shift_mask;
constexpr std::uint32_t C = control_mask;
constexpr std::uint32_t A = alt_mask;
constexpr std::uint32_t super_mask = 0x4000000;

// Stands in for the toolkit's accelerator parser over the strings these tests use: modifier
// prefixes, then a single character or a key name from a short list.
std::optional<KeyCombo> parse(std::string_view text) {
    static const std::map<std::string, std::uint32_t, std::less<>> names{
        {"Page_Down", 0xff56}, {"Page_Up", 0xff55}, {"Right", 0xff53}, {"Left", 0xff51},
        {"Down", 0xff54},      {"Up", 0xff52},      {"F9", 0xffc6},    {"F5", 0xffc2},
        {"plus", '+'},         {"minus", '-'},      {"equal", '='},    {"0", '0'}};
    static const std::map<std::string, std::uint32_t, std::less<>> modifiers{
        {"<Primary>", C}, {"<Control>", C}, {"<Shift>", S}, {"<Alt>", A}, {"<Super>", super_mask}};
    KeyCombo combo;
    while (text.starts_with('<')) {
        auto end = text.find('>');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        auto modifier = modifiers.find(text.substr(0, end + 1));
        if (modifier == modifiers.end()) {
            return std::nullopt;
        }
        combo.modifiers |= modifier->second;
        text.remove_prefix(end + 1);
    }
    if (auto name = names.find(text); name != names.end()) {
        combo.keyval = name->second;
    } else if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]))) {
        combo.keyval = keyval_to_lower(static_cast<unsigned char>(text[0]));
    } else {
        return std::nullopt;
    }
    return combo;
}

ResolvedShortcuts resolve(void (*edit)(config::ShortcutsConfig&)) {
    config::ShortcutsConfig shortcuts;
    edit(shortcuts);
    return resolve_shortcuts(shortcuts, parse);
}

TEST(ShortcutsTest, DefaultStringsNameThePrimaryBindings) {
    config::ShortcutsConfig defaults;
    auto resolved = resolve_shortcuts(defaults, parse);
    EXPECT_THAT(resolved.warnings, IsEmpty());
    // A row's default text and its binding are written separately: they must name the same keys.
    for (const ActionRow& row : action_rows()) {
        EXPECT_EQ(defaults[row.action], row.default_accelerator) << row.config_key;
        EXPECT_EQ(parse(row.default_accelerator), row.primary) << row.config_key;
        EXPECT_EQ(resolved.map.primary(row.action), row.primary) << row.config_key;
    }
}

TEST(ShortcutsTest, RebindingMovesThePrimaryAndKeepsTheExtras) {
    auto resolved = resolve([](config::ShortcutsConfig& s) {
        s[new_tab] = "<Primary><Alt>n";
        s[zoom_in] = "<Primary>k";
        s[toggle_sidebar] = "<Shift>F5";
    });
    EXPECT_THAT(resolved.warnings, IsEmpty());
    const ShortcutMap& map = resolved.map;
    EXPECT_EQ(map.match('n', C | A), new_tab);
    EXPECT_EQ(map.match('N', C | A | S), std::nullopt); // Shift is exact under Control
    EXPECT_EQ(map.match('n', C), std::nullopt);         // a bound Alt is required
    EXPECT_EQ(map.match('t', C | S), std::nullopt);     // the old binding is gone
    EXPECT_EQ(map.match('k', C), zoom_in);
    EXPECT_EQ(map.match('+', C), std::nullopt);
    EXPECT_EQ(map.match('=', C), zoom_in); // extras stay
    EXPECT_EQ(map.match(0xffab, C), zoom_in);
    EXPECT_EQ(map.match(0xffc2, S), toggle_sidebar);
    EXPECT_EQ(map.match(0xffc2, 0), std::nullopt); // a bound Shift is required
    EXPECT_EQ(map.match(0xffc6, 0), std::nullopt);
    EXPECT_EQ(map.match('b', C | S), toggle_sidebar);
}

TEST(ShortcutsTest, ConfiguredBindingWinsOverAnotherActionsExtra) {
    auto resolved = resolve([](config::ShortcutsConfig& s) { s[new_tab] = "<Primary>equal"; });
    EXPECT_THAT(resolved.warnings, IsEmpty());
    EXPECT_EQ(resolved.map.match('=', C), new_tab);
    EXPECT_EQ(resolved.map.match('+', C), zoom_in);
}

TEST(ShortcutsTest, ExactModifiersWinOverAllowances) {
    auto resolved =
        resolve([](config::ShortcutsConfig& s) { s[search] = "<Primary><Shift><Alt>t"; });
    EXPECT_THAT(resolved.warnings, IsEmpty());
    EXPECT_EQ(resolved.map.match('T', C | S | A), search);
    EXPECT_EQ(resolved.map.match('T', C | S), new_tab);
}

TEST(ShortcutsTest, UnusableStringsKeepTheDefaultWithAWarning) {
    auto resolved = resolve([](config::ShortcutsConfig& s) {
        s[copy] = "<Ctrl+Shift>c";
        s[paste] = "";
        s[select_all] = "<Super>a";
    });
    EXPECT_THAT(resolved.warnings,
                ElementsAre(AllOf(HasSubstr("\"<Ctrl+Shift>c\""), HasSubstr("copy"),
                                  HasSubstr("\"<Primary><Shift>c\"")),
                            AllOf(HasSubstr("\"\""), HasSubstr("paste")),
                            AllOf(HasSubstr("\"<Super>a\""), HasSubstr("select_all"))));
    EXPECT_EQ(resolved.map.match('c', C | S), copy);
    EXPECT_EQ(resolved.map.match('v', C | S), paste);
    EXPECT_EQ(resolved.map.match('a', C | S), select_all);
}

TEST(ShortcutsTest, SharedBindingsKeepTheDefaultOfTheChangedAction) {
    // A string naming another action's default: the changed action gives way.
    auto taken = resolve([](config::ShortcutsConfig& s) { s[new_tab] = "<Primary><Shift>w"; });
    EXPECT_THAT(taken.warnings, ElementsAre(AllOf(HasSubstr("\"<Primary><Shift>w\""),
                                                  HasSubstr("new_tab"), HasSubstr("close_tab"))));
    EXPECT_EQ(taken.map.match('t', C | S), new_tab);
    EXPECT_EQ(taken.map.match('w', C | S), close_tab);

    // Two changed strings alike: the earlier action keeps it.
    auto both = resolve([](config::ShortcutsConfig& s) {
        s[close_tab] = "<Primary><Alt>q";
        s[search] = "<Primary><Alt>q";
    });
    EXPECT_THAT(both.warnings, ElementsAre(AllOf(HasSubstr("search"), HasSubstr("close_tab"))));
    EXPECT_EQ(both.map.match('q', C | A), close_tab);
    EXPECT_EQ(both.map.match('f', C | S), search);

    // Swapping two bindings is not sharing.
    auto swapped = resolve([](config::ShortcutsConfig& s) {
        s[new_tab] = "<Primary><Shift>w";
        s[close_tab] = "<Primary><Shift>t";
    });
    EXPECT_THAT(swapped.warnings, IsEmpty());
    EXPECT_EQ(swapped.map.match('w', C | S), new_tab);
    EXPECT_EQ(swapped.map.match('t', C | S), close_tab);

    // A rejected string's default can collide again: the chain gives way too.
    auto chain = resolve([](config::ShortcutsConfig& s) {
        s[new_tab] = "<Primary><Shift>w";   // close_tab's default, while close_tab moves on
        s[close_tab] = "<Primary><Shift>f"; // search's default: rejected, back to W
    });
    EXPECT_EQ(chain.warnings.size(), 2u);
    EXPECT_EQ(chain.map.match('t', C | S), new_tab);
    EXPECT_EQ(chain.map.match('w', C | S), close_tab);
    EXPECT_EQ(chain.map.match('f', C | S), search);
}

TEST(ShortcutsTest, LabelsNameTheModifiersInTooltipOrder) {
    EXPECT_EQ(shortcut_label({'t', C | S}, "T"), "Ctrl+Shift+T");
    EXPECT_EQ(shortcut_label({0xffc6, 0}, "F9"), "F9");
    EXPECT_EQ(shortcut_label({'n', C | S | A}, "N"), "Ctrl+Shift+Alt+N");
    EXPECT_EQ(shortcut_label({0xff53, A}, "Right"), "Alt+Right");
}

TEST(ShortcutsTest, NonLatinLayoutsFallBackToTheLatinKey) {
    const ShortcutMap map;
    constexpr std::uint32_t cyrillic_ie = 0x6c5, cyrillic_IE = 0x6e5, cyrillic_ef = 0x6c6;
    constexpr std::uint32_t key_t = 28, key_a = 38, key_q = 24, key_y = 29;
    // setxkbmap ru: no Latin group, so the US position of the key decides.
    EXPECT_EQ(map.match_press(cyrillic_IE, C | S, key_t, {}), new_tab);
    EXPECT_EQ(map.match_press(cyrillic_ef, C | S, key_a, {}), select_all);
    // setxkbmap -layout ru,us: the us group's key value of the same key.
    const std::uint32_t us_t[] = {'t', 'T'};
    EXPECT_EQ(map.match_press(cyrillic_ie, C | S, 0, us_t), new_tab);
    // Another group's Latin key value wins over the US position.
    const std::uint32_t dvorak_y[] = {'y'};
    EXPECT_EQ(map.match_press(cyrillic_ie, C | S, key_t, dvorak_y), std::nullopt);
    // A Latin key value of the active layout stays as it is: French A sits where US has Q,
    // German Z where US has Y.
    EXPECT_EQ(map.match_press('a', C | S, key_q, {}), select_all);
    EXPECT_EQ(map.match_press('z', C | S, key_y, {}), std::nullopt);
    const std::uint32_t latin_t[] = {'t'};
    EXPECT_EQ(map.match_press('z', C | S, key_t, latin_t), std::nullopt);
    // The fallback needs the modifiers like any binding.
    EXPECT_EQ(map.match_press(cyrillic_ie, C, key_t, {}), std::nullopt);
    EXPECT_EQ(map.match_press(cyrillic_ie, 0, key_t, {}), std::nullopt);
}

} // namespace
} // namespace ombrix::ui
