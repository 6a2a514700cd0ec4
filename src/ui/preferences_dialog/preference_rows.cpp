/*
 * Maps each preference setting to its place in the dialog's layout and to the configuration member
 * it reads and writes. Combo rows use fixed value and label tables for the cursor, or a theme list
 * passed in by the caller. Text, optional text, float and bool members are found through small
 * switches that return a member pointer or null, so each read or write function tries them in turn
 * and falls through to a default. Writers normalise input first: positions are range-checked,
 * floats are rounded to the row's decimals, counts are clamped or saturated, and family names
 * refuse empty text.
 */
#include "ui/preferences_dialog/preference_rows.hpp"

#include "util/translation.hpp"
#include "util/unicode.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ombrix::ui::prefs {
namespace {

// Stored value and label of each position of the fixed combo rows.
struct Choice {
    // Compared against the lower-cased stored value, so these must stay lower case.
    std::string_view value;
    // Only marked for translation here; the dialog translates it when it builds the row.
    std::string_view label;
};

// Block is position 0, so a stored shape that matches nothing shows as Block.
constexpr std::array<Choice, 3> cursor_shapes{
    {{"block", N_("Block")}, {"ibeam", N_("I-Beam")}, {"underline", N_("Underline")}}};
// An unrecognised blink value shows as the system default.
constexpr std::array<Choice, 3> cursor_blinks{
    {{"system", N_("System Default")}, {"on", N_("Blinking On")}, {"off", N_("Blinking Off")}}};

// Null for the theme and every other setting, whose choices come from elsewhere or do not exist.
const std::array<Choice, 3>* choices_of(Setting setting) {
    switch (setting) {
    case Setting::cursor_shape:
        return &cursor_shapes;
    case Setting::cursor_blink:
        return &cursor_blinks;
    default:
        return nullptr;
    }
}

// Position 0 is what any unknown value shows, so only the other positions are compared.
unsigned choice_position(const std::array<Choice, 3>& choices, std::string_view value) {
    // Example: "IBeam" lowers to "ibeam" and returns 1, while "bar" matches no later entry and
    // returns 0.
    const std::string lowered = util::to_lower(value);
    for (unsigned i = 1; i < choices.size(); ++i) {
        if (lowered == choices[i].value) {
            return i;
        }
    }
    return 0;
}

// The member a setting names, const when the configuration is.
template <class C> auto* text_key(C& config, Setting setting) {
    using Result = decltype(&config.appearance.font_family);
    switch (setting) {
    case Setting::app_font_family:
        return &config.appearance.app_font_family;
    case Setting::font_family:
        return &config.appearance.font_family;
    default:
        // The null is cast to Result so that every return has one pointer type, which the auto*
        // deduction requires.
        return Result{nullptr};
    }
}

// Shell and working directory, which may be unset; entry_text and write_entry use value_or and
// reset on them.
template <class C> auto* optional_text_key(C& config, Setting setting) {
    using Result = decltype(&config.general.shell);
    switch (setting) {
    case Setting::shell:
        return &config.general.shell;
    case Setting::working_directory:
        return &config.general.working_directory;
    default:
        return Result{nullptr};
    }
}

// Only the double-valued spin settings; scrollback lines and notify seconds are integers that
// spin_value and write_spin handle before calling this.
template <class C> auto* float_key(C& config, Setting setting) {
    using Result = decltype(&config.appearance.opacity);
    switch (setting) {
    case Setting::opacity:
        return &config.appearance.opacity;
    case Setting::font_size:
        return &config.appearance.font_size;
    case Setting::line_spacing:
        return &config.appearance.line_spacing;
    default:
        return Result{nullptr};
    }
}

// The toggle rows' booleans, spread over the general and terminal sections.
template <class C> auto* bool_key(C& config, Setting setting) {
    using Result = decltype(&config.terminal.audible_bell);
    switch (setting) {
    case Setting::audible_bell:
        return &config.terminal.audible_bell;
    case Setting::confirm_on_close:
        return &config.general.confirm_on_close;
    case Setting::copy_on_select:
        return &config.terminal.copy_on_select;
    case Setting::restore_window_state:
        return &config.general.restore_window_state;
    case Setting::shell_integration:
        return &config.terminal.shell_integration;
    default:
        return Result{nullptr};
    }
}

} // namespace

// Only the two family rows get a chooser button.
FontChoice font_choice(Setting setting) {
    switch (setting) {
    case Setting::app_font_family:
        return FontChoice::any;
    case Setting::font_family:
        return FontChoice::monospace;
    default:
        return FontChoice::none;
    }
}

const std::vector<PageLayout>& layout() {
    // Built once on first call and kept for the program's life, so the returned reference stays
    // valid. spin_digits reads the digits here, so a row's decimals also decide how write_spin
    // rounds it. SpinRange fields run lower, upper, step, page, climb rate, digits, so opacity
    // goes from 0.1 to 1.0 in steps of 0.05 and shows two decimals.
    static const std::vector<PageLayout> pages{
        {N_("Appearance"),
         "preferences-desktop-appearance-symbolic",
         {{N_("Theme"),
           {{Setting::theme, N_("Color Theme"), RowKind::combo, std::nullopt},
            {Setting::opacity, N_("Window Opacity"), RowKind::spin,
             SpinRange{0.1, 1.0, 0.05, 0.1, 0.05, 2}}}},
          {N_("Font"),
           {{Setting::app_font_family, N_("App Font Family"), RowKind::entry, std::nullopt},
            {Setting::font_family, N_("Terminal Font Family"), RowKind::entry, std::nullopt},
            {Setting::font_size, N_("Font Size (pt)"), RowKind::spin, SpinRange{6, 72, 1, 2, 1, 1}},
            // VTE's cell-height scale takes 1.0 to 2.0; the row offers no value it would refuse.
            {Setting::line_spacing, N_("Line Spacing"), RowKind::spin,
             SpinRange{1.0, 2.0, 0.05, 0.25, 0.05, 2}}}},
          {N_("Cursor"),
           {{Setting::cursor_shape, N_("Cursor Shape"), RowKind::combo, std::nullopt},
            {Setting::cursor_blink, N_("Cursor Blinking"), RowKind::combo, std::nullopt}}}}},
        {N_("Terminal"),
         "utilities-terminal-symbolic",
         {{N_("Buffer and Bell"),
           {{Setting::scrollback_lines, N_("Scrollback Lines"), RowKind::spin,
             SpinRange{100, 1000000, 1000, 5000, 1000, 0}},
            {Setting::audible_bell, N_("Audible Bell"), RowKind::toggle, std::nullopt},
            {Setting::confirm_on_close, N_("Confirm Closing Running Processes"), RowKind::toggle,
             std::nullopt},
            {Setting::copy_on_select, N_("Copy on Select"), RowKind::toggle, std::nullopt}}},
          {N_("General"),
           {{Setting::shell, N_("Default Shell Path (empty for auto-detect)"), RowKind::entry,
             std::nullopt},
            {Setting::working_directory, N_("Default Working Directory (empty for home)"),
             RowKind::entry, std::nullopt},
            {Setting::restore_window_state, N_("Restore Session"), RowKind::toggle, std::nullopt}}},
          {N_("Shell Integration"),
           {{Setting::shell_integration, N_("Mark Prompts and Report Commands"), RowKind::toggle,
             std::nullopt},
            {Setting::notify_after_seconds, N_("Notify After Long Commands (seconds, 0 for never)"),
             RowKind::spin, SpinRange{0, 86400, 1, 10, 1, 0}}}}}},
    };
    return pages;
}

std::vector<std::string_view> combo_labels(Setting setting) {
    std::vector<std::string_view> labels;
    // The theme gets no labels here; its display names come from the theme list.
    if (const auto* choices = choices_of(setting)) {
        for (const auto& choice : *choices) {
            labels.push_back(choice.label);
        }
    }
    return labels;
}

unsigned combo_position(const config::Config& config, Setting setting, const ThemeList& themes) {
    if (setting == Setting::theme) {
        for (std::size_t i = 0; i < themes.size(); ++i) {
            // The index matches the order of the themes the row was filled from, so a position
            // means the same theme in both directions.
            if (themes[i].first == config.appearance.theme) {
                return static_cast<unsigned>(i);
            }
        }
        return 0;
    }
    if (setting == Setting::cursor_shape) {
        return choice_position(cursor_shapes, config.appearance.cursor_shape);
    }
    if (setting == Setting::cursor_blink) {
        return choice_position(cursor_blinks, config.appearance.cursor_blink);
    }
    // Any other setting is not a combo and reads as position 0.
    return 0;
}

double spin_value(const config::Config& config, Setting setting) {
    if (setting == Setting::scrollback_lines) {
        // The integer settings are widened to double; a setting with no spin member reads as 0.0.
        return static_cast<double>(config.terminal.scrollback_lines);
    }
    if (setting == Setting::notify_after_seconds) {
        return static_cast<double>(config.terminal.notify_after_seconds);
    }
    const double* key = float_key(config, setting);
    return key ? *key : 0.0;
}

bool toggle_value(const config::Config& config, Setting setting) {
    const bool* key = bool_key(config, setting);
    // A setting without a boolean member reads as off.
    return key && *key;
}

std::string entry_text(const config::Config& config, Setting setting) {
    // Family keys are tried before optional keys; a setting in neither yields empty text.
    if (const std::string* key = text_key(config, setting)) {
        return *key;
    }
    if (const auto* key = optional_text_key(config, setting)) {
        return key->value_or("");
    }
    return {};
}

bool write_combo(config::Config& config, Setting setting, unsigned position,
                 const ThemeList& themes) {
    if (setting == Setting::theme) {
        // Example: with four themes, position 4 and beyond write nothing and the configured theme
        // stays.
        if (position >= themes.size()) {
            return false;
        }
        config.appearance.theme = themes[position].first;
        return true;
    }
    const auto* choices = choices_of(setting);
    if (choices == nullptr || position >= choices->size()) {
        return false;
    }
    // choices_of returned a table, so the setting is one of the two cursor rows, and anything
    // other than the shape is the blinking.
    std::string& key = setting == Setting::cursor_shape ? config.appearance.cursor_shape
                                                        : config.appearance.cursor_blink;
    // The canonical value is stored, e.g. position 2 of the shapes writes "underline" whatever
    // case the file had.
    key = std::string((*choices)[position].value);
    return true;
}

namespace {

// The decimals the setting's row shows.
unsigned spin_digits(Setting setting) {
    // A linear scan on every write; the first matching row with a range wins, and a setting
    // without one rounds to whole numbers.
    for (const auto& page : layout()) {
        for (const auto& group : page.groups) {
            for (const auto& row : group.rows) {
                if (row.setting == setting && row.range) {
                    return row.range->digits;
                }
            }
        }
    }
    return 0;
}

} // namespace

double as_shown(double value, unsigned digits) {
    if (!std::isfinite(value)) {
        return value;
    }
    // Example: 0.30000000000000004 with 2 digits scales to 30.000000000000004, rounds to 30, and
    // divides back to 0.3.
    const double scale = std::pow(10.0, static_cast<double>(digits));
    return std::round(value * scale) / scale;
}

bool write_spin(config::Config& config, Setting setting, double value) {
    if (setting == Setting::scrollback_lines) {
        // No clamping to the row's range here; to_line_count only saturates at the integer limits.
        config.terminal.scrollback_lines = to_line_count(value);
        return true;
    }
    if (setting == Setting::notify_after_seconds) {
        // Rounded to the nearest second and kept within the row's 0 to 86400, e.g. 12.6 stores 13
        // and -3 stores 0; a value that is not finite stores 10.
        config.terminal.notify_after_seconds =
            std::isfinite(value) ? std::clamp<std::int64_t>(std::llround(value), 0, 86400) : 10;
        return true;
    }
    double* key = float_key(config, setting);
    if (key == nullptr) {
        return false;
    }
    *key = as_shown(value, spin_digits(setting));
    return true;
}

bool write_toggle(config::Config& config, Setting setting, bool active) {
    bool* key = bool_key(config, setting);
    if (key == nullptr) {
        return false;
    }
    *key = active;
    return true;
}

bool write_entry(config::Config& config, Setting setting, std::string_view text) {
    if (std::string* key = text_key(config, setting)) {
        // Clearing the entry on the way to another name must not leave the terminal (or the
        // file) without a family.
        if (text.empty()) {
            return false;
        }
        *key = std::string(text);
        return true;
    }
    if (auto* key = optional_text_key(config, setting)) {
        // Blank text unsets the key; other text is stored as typed, with no trimming of
        // surrounding white space.
        if (util::is_blank(text)) {
            key->reset();
        } else {
            *key = std::string(text);
        }
        return true;
    }
    // The setting has no text member, so nothing is written.
    return false;
}

std::int64_t to_line_count(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (value >= 9223372036854775808.0) {
        return highest;
    }
    // The int64 minimum, -2^63, is exactly representable, so anything at or below it saturates.
    if (value <= static_cast<double>(lowest)) {
        return lowest;
    }
    // Between the bounds the cast is defined and truncates toward zero, e.g. 1999.99 gives 1999
    // and -2.7 gives -2.
    return static_cast<std::int64_t>(value);
}

} // namespace ombrix::ui::prefs
