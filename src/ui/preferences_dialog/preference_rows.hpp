#pragma once
// Core library: toolkit-free.

#include "config/config.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the preferences dialog shows and how each row maps onto the configuration. The widget
// side (preferences_dialog.cpp) builds one row per entry of the layout and calls the read and
// write functions below; everything that decides a value lives here.
namespace ombrix::ui::prefs {

// The settings that have a row.
enum class Setting {
    theme,
    opacity,
    app_font_family,
    font_family,
    font_size,
    line_spacing,
    cursor_shape,
    cursor_blink,
    scrollback_lines,
    audible_bell,
    confirm_on_close,
    copy_on_select,
    shell,
    working_directory,
    restore_window_state,
    shell_integration,
    notify_after_seconds,
};

enum class RowKind { combo, spin, entry, toggle };

// A spin row's adjustment (page size 0) and its spin button.
struct SpinRange {
    double lower;
    double upper;
    double step;
    double page;
    double climb_rate;
    unsigned digits;
};

struct RowLayout {
    Setting setting;
    std::string_view title;
    RowKind kind;
    std::optional<SpinRange> range; // spin rows only
};

struct GroupLayout {
    std::string_view title;
    std::vector<RowLayout> rows;
};

struct PageLayout {
    std::string_view title;
    std::string_view icon_name;
    std::vector<GroupLayout> groups;
};

// Which fonts a row's font chooser offers: none for rows that name no font, every family for
// the window's font, fixed-width families for the terminal's.
enum class FontChoice { none, any, monospace };
FontChoice font_choice(Setting setting);

// Pages, groups and rows in the order they are shown.
const std::vector<PageLayout>& layout();

// The labels of a fixed combo row (cursor shape and blinking), in position order.
std::vector<std::string_view> combo_labels(Setting setting);

// The theme names (first) and display names (second), as the catalogue lists them.
using ThemeList = std::vector<std::pair<std::string, std::string>>;

// --- Initial values, read when the dialog is built ---

// The combo position of the configured value: the theme's first exact match (0 when none),
// the cursor shape and blinking compared after full Unicode lower-casing (0 when unknown).
unsigned combo_position(const config::Config& config, Setting setting, const ThemeList& themes);
double spin_value(const config::Config& config, Setting setting);
bool toggle_value(const config::Config& config, Setting setting);
// The key's text; an optional key that is not set shows as empty.
std::string entry_text(const config::Config& config, Setting setting);

// --- Changes. Each returns whether it wrote the configuration. ---

// A position beyond the list (the captured themes, or the three fixed values) writes nothing.
bool write_combo(config::Config& config, Setting setting, unsigned position,
                 const ThemeList& themes);
// A spin row's value is stored as the row shows it, rounded to its decimals: steps of 0.05 add
// up to 0.30000000000000004 in binary, which the file would otherwise keep.
bool write_spin(config::Config& config, Setting setting, double value);
// value rounded to so many decimals (as a spin button shows it); not-finite values unchanged.
double as_shown(double value, unsigned digits);
bool write_toggle(config::Config& config, Setting setting, bool active);
// Font families ignore an empty text (the last family stays in force); the shell and the
// working directory are unset by a text that is empty or only white space, and otherwise
// stored exactly as typed.
bool write_entry(config::Config& config, Setting setting, std::string_view text);

// A spin value as a line count: truncated toward zero, saturating at the int64 limits,
// 0 for a value that is not a number.
std::int64_t to_line_count(double value);

} // namespace ombrix::ui::prefs
