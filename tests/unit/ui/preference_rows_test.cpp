// How the preferences rows read and write the configuration.
#include "ui/preferences_dialog/preference_rows.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace ombrix::ui::prefs {
namespace {

// The combo position of a theme is its index here: "nord" is 1 and "Nord" is 2, so names are
// matched case-sensitively, and a third entry makes position 3 out of range.
const ThemeList themes{{"kitty-dark", "Kitty Dark"}, {"nord", "Nord"}, {"Nord", "Nord (mine)"}};

// Walks every row of layout() and checks three things: no setting appears on two rows, only spin
// rows carry a range, and a value written through a row reads back through the same row.
TEST(PreferenceRows, EverySettingHasExactlyOneRowAndKeepsWhatItWrites) {
    std::set<Setting> seen;
    for (const auto& page : layout()) {
        for (const auto& group : page.groups) {
            for (const auto& row : group.rows) {
                // insert's second member is false for a setting already seen, so a duplicate row
                // fails here with its title.
                EXPECT_TRUE(seen.insert(row.setting).second) << row.title;
                EXPECT_EQ(row.range.has_value(), row.kind == RowKind::spin) << row.title;
                // Each row reads back what it wrote, so no row edits another row's key.
                config::Config config;
                switch (row.kind) {
                case RowKind::spin: {
                    // Not any key's default.
                    const double middle = (row.range->lower + row.range->upper) / 2;
                    ASSERT_TRUE(write_spin(config, row.setting, middle)) << row.title;
                    EXPECT_EQ(spin_value(config, row.setting), middle) << row.title;
                    break;
                }
                case RowKind::toggle: {
                    // Negating whatever a fresh config reads makes the written value differ from
                    // the default, so the check at 48 sees a change.
                    bool flipped = !toggle_value(config, row.setting);
                    ASSERT_TRUE(write_toggle(config, row.setting, flipped)) << row.title;
                    EXPECT_EQ(toggle_value(config, row.setting), flipped) << row.title;
                    break;
                }
                case RowKind::entry:
                    ASSERT_TRUE(write_entry(config, row.setting, "x y")) << row.title;
                    EXPECT_EQ(entry_text(config, row.setting), "x y") << row.title;
                    break;
                case RowKind::combo:
                    // Position 1 exists for every combo: cursor shape and blink each have three
                    // labels, and the theme list above has three entries.
                    ASSERT_TRUE(write_combo(config, row.setting, 1, themes)) << row.title;
                    EXPECT_EQ(combo_position(config, row.setting, themes), 1u) << row.title;
                    break;
                }
                config::Config untouched;
                // The written config must compare unequal to a default one; a write that returned
                // true but changed no field fails here.
                EXPECT_NE(config, untouched) << row.title << " wrote nothing";
            }
        }
    }
    // With the duplicate check above, this count requires one row for each Setting value from 0
    // through notify_after_seconds.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Setting::notify_after_seconds) + 1);
}

// Cursor shape and blink values match their choices regardless of case ("IBeam", "UNDERLINE",
// "ON"), theme names match case-sensitively, and unrecognized values fall back to position 0.
TEST(PreferenceRows, InitialComboPositions) {
    struct Case {
        Setting setting;
        const char* value;
        unsigned position;
    };
    const Case cases[] = {
        {Setting::cursor_shape, "IBeam", 1}, {Setting::cursor_shape, "UNDERLINE", 2},
        {Setting::cursor_shape, "block", 0}, {Setting::cursor_shape, "bar", 0},
        {Setting::cursor_blink, "ON", 1},    {Setting::cursor_blink, "Off", 2},
        {Setting::cursor_blink, "yes", 0},   {Setting::theme, "nord", 1},
        {Setting::theme, "Nord", 2},         {Setting::theme, "no-such-theme", 0},
    };
    for (const auto& c : cases) {
        // The conditional expression yields an lvalue, so one assignment fills whichever of the
        // three fields the case's setting names.
        config::Config config;
        (c.setting == Setting::theme          ? config.appearance.theme
         : c.setting == Setting::cursor_shape ? config.appearance.cursor_shape
                                              : config.appearance.cursor_blink) = c.value;
        EXPECT_EQ(combo_position(config, c.setting, themes), c.position) << c.value;
    }
}

TEST(PreferenceRows, ComboChoicesWriteStoredValues) {
    config::Config config;
    EXPECT_TRUE(write_combo(config, Setting::cursor_shape, 1, themes));
    EXPECT_EQ(config.appearance.cursor_shape, "ibeam");
    EXPECT_TRUE(write_combo(config, Setting::cursor_blink, 2, themes));
    EXPECT_EQ(config.appearance.cursor_blink, "off");
    // The theme's name is stored, never its display name.
    EXPECT_TRUE(write_combo(config, Setting::theme, 2, themes));
    EXPECT_EQ(config.appearance.theme, "Nord");

    // Positions beyond the choices change nothing.
    const config::Config before = config;
    // Position 3 is one past the last of the three choices, so every write returns false and the
    // config must still equal the copy.
    EXPECT_FALSE(write_combo(config, Setting::cursor_shape, 3, themes));
    EXPECT_FALSE(write_combo(config, Setting::cursor_blink, 3, themes));
    EXPECT_FALSE(write_combo(config, Setting::theme, 3, themes));
    EXPECT_EQ(config, before);
    // Labels are listed in position order, so position 1 shows "I-Beam" and stores "ibeam".
    EXPECT_EQ(combo_labels(Setting::cursor_shape),
              (std::vector<std::string_view>{"Block", "I-Beam", "Underline"}));
    EXPECT_EQ(combo_labels(Setting::cursor_blink),
              (std::vector<std::string_view>{"System Default", "Blinking On", "Blinking Off"}));
}

TEST(PreferenceRows, EntryTexts) {
    config::Config config;
    // A cleared family entry keeps the last family.
    EXPECT_TRUE(write_entry(config, Setting::font_family, "F"));
    // Clearing the family entry returns false and leaves the previous family in place.
    EXPECT_FALSE(write_entry(config, Setting::font_family, ""));
    EXPECT_EQ(config.appearance.font_family, "F");
    EXPECT_FALSE(write_entry(config, Setting::app_font_family, ""));
    // On a fresh config this field holds "Poppins", and an empty entry must leave it unchanged.
    EXPECT_EQ(config.appearance.app_font_family, "Poppins");

    struct Case {
        const char* text;
        std::optional<std::string> stored;
    };
    // Text that is entirely whitespace, including a tab, an em space and a no-break space, clears
    // the optional field while the write still returns true; any other text is stored without
    // trimming.
    const Case cases[] = {
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"\t\u2003\u00a0", std::nullopt}, // other White_Space characters
        {"/bin/zsh ", "/bin/zsh "},       // typed text is kept as it is
        {" /bin/fish", " /bin/fish"},
    };
    for (Setting setting : {Setting::shell, Setting::working_directory}) {
        for (const auto& c : cases) {
            // Both fields are reset before each case so that a value cleared by the previous case
            // cannot make the next check pass by accident.
            config.general.shell = "/bin/sh";
            config.general.working_directory = "/tmp";
            EXPECT_TRUE(write_entry(config, setting, c.text));
            const auto& stored =
                setting == Setting::shell ? config.general.shell : config.general.working_directory;
            EXPECT_EQ(stored, c.stored) << '"' << c.text << '"';
        }
    }
    config.general.shell.reset();
    // An unset shell is shown as an empty entry.
    EXPECT_EQ(entry_text(config, Setting::shell), "");
}

// Adjustments step in binary: 0.1 + 0.05 steps and the like leave tails the file would keep.
TEST(PreferenceRows, SpinValuesAreStoredAsTheRowShowsThem) {
    // Each case writes a value carrying a binary rounding tail and expects the value rounded to
    // the digits the row shows, e.g. 1.0 + 0.05 * 7 stored as 1.35 and 11.04 stored as 11.0.
    struct Case {
        Setting setting;
        double value;
        double stored;
    };
    const Case cases[] = {
        {Setting::opacity, 0.10000000000000002, 0.1},
        {Setting::opacity, 0.1 + 0.05 + 0.05 + 0.05, 0.25},
        {Setting::line_spacing, 1.3000000000000003, 1.3},
        {Setting::line_spacing, 1.0 + 0.05 * 7, 1.35},
        {Setting::font_size, 11.04, 11.0},
        {Setting::font_size, 12.000000000000002, 12.0},
    };
    for (const auto& c : cases) {
        config::Config config;
        ASSERT_TRUE(write_spin(config, c.setting, c.value));
        EXPECT_EQ(spin_value(config, c.setting), c.stored) << c.value;
    }
    config::Config config;
    ASSERT_TRUE(write_spin(config, Setting::opacity, 0.10000000000000002));
    ASSERT_TRUE(write_spin(config, Setting::line_spacing, 1.3000000000000003));
    // Serializing shows that the rounded values reach the TOML text in their short form, with no
    // tail of digits.
    auto text = config.to_toml();
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("opacity = 0.1\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("line_spacing = 1.3\n"), std::string::npos) << *text;
    // Rounding with as_shown keeps NaN as NaN.
    EXPECT_TRUE(std::isnan(as_shown(std::nan(""), 2)));
}

// to_line_count truncates toward zero (1000.9 gives 1000, -0.9 gives 0), maps NaN to 0, and clamps
// values beyond the int64 range, including infinity, to its limits.
TEST(PreferenceRows, LineCountsTruncateAndSaturate) {
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(to_line_count(1000.9), 1000);
    EXPECT_EQ(to_line_count(-0.9), 0);
    EXPECT_EQ(to_line_count(std::nan("")), 0);
    EXPECT_EQ(to_line_count(1e19), highest);
    EXPECT_EQ(to_line_count(std::numeric_limits<double>::infinity()), highest);
    EXPECT_EQ(to_line_count(-1e19), lowest);
    // The largest double below 2^63 converts exactly.
    EXPECT_EQ(to_line_count(std::nextafter(9223372036854775808.0, 0.0)), 9223372036854774784LL);

    config::Config config;
    config.terminal.scrollback_lines = 123456;
    // Scrollback is stored as an integer and read back by its spin row as the equal double.
    EXPECT_EQ(spin_value(config, Setting::scrollback_lines), 123456.0);
    EXPECT_TRUE(write_spin(config, Setting::scrollback_lines, 5000.7));
    // Writing 5000.7 stores 5000, the truncated count.
    EXPECT_EQ(config.terminal.scrollback_lines, 5000);
}

} // namespace
} // namespace ombrix::ui::prefs
