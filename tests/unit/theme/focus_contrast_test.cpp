// The keyboard focus must be visible wherever a keyboard user needs it: every focus indication
// the stylesheet draws stands out at least 3:1 against every background it is drawn on or
// next to. The colours are read back from the generated text, so what is measured is what the
// toolkit is given.

#include "theme/catalogue.hpp"
#include "theme/color.hpp"
#include "theme/contrast.hpp"
#include "theme/css_rules.hpp"
#include "theme/stylesheet.hpp"
#include "theme/theme.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::theme {
namespace {

using namespace css_rules;

constexpr double wanted_contrast = 3.0;

// A colour as the stylesheet writes it: "#rrggbb", "#rrggbbaa" or "rgba(r, g, b, a)".
std::optional<Rgba> read_css_color(std::string_view text) {
    if (auto hex = parse_hex_color(text)) {
        return *hex;
    }
    if (!text.starts_with("rgba(") || !text.ends_with(")")) {
        return std::nullopt;
    }
    text = text.substr(5, text.size() - 6);
    std::array<float, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        while (!text.empty() && (text.front() == ' ' || text.front() == ',')) {
            text.remove_prefix(1);
        }
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), values[i]);
        if (error != std::errc()) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return Rgba{values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3]};
}

// Where a colour comes from: the value of `property` in the last rule that lists `selector`
// (the one that wins), as its last word ("outline: 1px solid #89b4fa"), scaled by `alpha`.
struct Paint {
    std::string selector;
    std::string property;
    float alpha = 1.0f;
};

std::optional<Rgba> painted(const std::vector<Rule>& rules, const Paint& paint) {
    std::optional<std::string> value;
    for (const Rule& rule : rules) {
        if (std::find(rule.selectors.begin(), rule.selectors.end(), paint.selector) ==
            rule.selectors.end()) {
            continue;
        }
        for (const std::string& declaration : rule.declarations) {
            if (declaration.starts_with(paint.property + ": ")) {
                value = declaration.substr(paint.property.size() + 2);
            }
        }
    }
    if (!value) {
        return std::nullopt;
    }
    const std::size_t word = value->ends_with(")") ? value->rfind("rgba(") : value->rfind(' ') + 1;
    auto color = read_css_color(std::string_view(*value).substr(word));
    if (color) {
        color->alpha *= paint.alpha;
    }
    return color;
}

// The backgrounds the window paints.
const Paint window{"window", "background-color"};
const Paint sidebar{".ombrix-sidebar", "background-color"};
const Paint hover{"button:hover", "background-color"};
const Paint pressed{"button:active", "background-color"};
const Paint selected_row{".ombrix-sidebar-row:selected", "background-color"};
const Paint selected_tab{"tabbar tab:checked", "background-color"};
const Paint checked_page{"dialog.preferences viewswitcher button:checked", "background-color"};
const Paint separator{"paned > separator", "background-color"};
const Paint header_line{"headerbar", "border-bottom"};
// The toolkit's own fill of a button, and of a checked flat one (the sidebar's toggle), which
// the stylesheet leaves in place: the text colour at 10%.
const Paint button_fill{"window", "color", 0.1f};

struct FocusCase {
    std::string what;
    Paint focus;
    // Each background from the bottom up.
    std::vector<std::vector<Paint>> backgrounds;
};

// clang-format off
const std::vector<FocusCase> focus_cases = {
    {"the focused pane's mark", {"paned > .ombrix-pane-focused", "outline"},
     {{window}, {window, separator}, {window, header_line}}},
    {"a sidebar button", {"button:focus:focus-visible", "outline-color"},
     {{sidebar}, {sidebar, button_fill}, {sidebar, hover}, {sidebar, pressed}}},
    {"a sidebar session row", {"row:focus:focus-visible", "outline-color"},
     {{sidebar}, {sidebar, hover}, {sidebar, selected_row}}},
    {"the search entry", {"entry:focus-within:not(.error)", "outline-color"},
     {{sidebar}}},
    {"an entry's border where the entry holds the focus", {"entry:focus", "border-color"},
     {{sidebar}, {window}}},
    {"a header button", {"button:focus:focus-visible", "outline-color"},
     {{window}, {window, button_fill}, {window, hover}, {window, pressed}}},
    {"a tab", {"tabbar tabbox > tabboxchild:focus:focus-visible", "outline-color"},
     {{window}, {window, hover}, {window, selected_tab}}},
    {"a menu or preferences row", {"row:focus:focus-visible", "outline-color"},
     {{window}, {window, hover}}},
    {"a preferences page button", {"button:focus:focus-visible", "outline-color"},
     {{window}, {window, checked_page}}},
    {"a preferences switch", {"switch:focus:focus-visible", "outline-color"},
     {{window}, {window, hover}}},
    {"a preferences spin button", {"spinbutton:focus-within:not(.error)", "outline-color"},
     {{window}}},
    {"a preferences text row", {"row.entry.focused:not(.error)", "outline-color"},
     {{window}, {window, hover}}},
};
// clang-format on

std::string describe(const std::vector<Paint>& layers) {
    std::string text;
    for (const Paint& layer : layers) {
        text += (text.empty() ? "" : " + ") + layer.selector + " " + layer.property;
    }
    return text;
}

// Checks every focus indication of the theme's stylesheet against every background it lies on.
void expect_focus_stands_out(const Theme& theme) {
    const auto rules = parse_rules(build_stylesheet(theme, ""));
    for (const FocusCase& c : focus_cases) {
        SCOPED_TRACE(theme.name + ": " + c.what);
        const auto focus = painted(rules, c.focus);
        ASSERT_TRUE(focus) << "no " << c.focus.property << " for " << c.focus.selector;
        EXPECT_EQ(focus->alpha, 1.0f) << "a translucent mark would fade into what lies below";
        for (const auto& layers : c.backgrounds) {
            std::optional<Rgba> surface;
            for (const Paint& layer : layers) {
                const auto color = painted(rules, layer);
                ASSERT_TRUE(color) << "no " << layer.property << " for " << layer.selector;
                surface = surface ? composite_over(*color, *surface) : composite_over(*color, {});
            }
            EXPECT_GE(contrast_ratio(*focus, *surface), wanted_contrast)
                << "on " << describe(layers);
        }
    }
}

// Every built-in theme by name, so that one that went missing from the catalogue is noticed.
constexpr std::array<const char*, 12> builtin_theme_names{
    "kitty-dark",  "nord",     "dracula",   "solarized-dark", "gruvbox-dark",    "catppuccin-mocha",
    "tokyo-night", "one-dark", "rose-pine", "monokai-pro",    "everforest-dark", "kanagawa"};

TEST(FocusContrast, StandsOutInEveryBuiltInTheme) {
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    ASSERT_EQ(catalogue.list().size(), builtin_theme_names.size());
    for (const char* name : builtin_theme_names) {
        const Theme theme = catalogue.get(name);
        ASSERT_EQ(theme.name, name);
        expect_focus_stands_out(theme);
    }
}

// A user's theme file, read and validated as the catalogue does it.
Theme user_theme(bool dark, const char* background, const char* foreground, const char* blue,
                 const char* bright_blue) {
    std::string palette;
    for (int i = 0; i < 16; ++i) {
        palette += std::string("  \"") +
                   (i == 4    ? blue
                    : i == 12 ? bright_blue
                              : "#808080") +
                   "\",\n";
    }
    const std::string text = std::string("name = \"mine\"\ndisplay_name = \"Mine\"\n") +
                             "dark = " + (dark ? "true" : "false") + "\nbackground = \"" +
                             background + "\"\nforeground = \"" + foreground + "\"\npalette = [\n" +
                             palette + "]\n";
    auto theme = Theme::from_toml(text);
    EXPECT_TRUE(theme) << (theme ? "" : theme.error());
    if (!theme) {
        return Theme{};
    }
    EXPECT_TRUE(theme->validate()) << text;
    return *theme;
}

// Where the theme's own colours lie too close to its background, the focus falls back to the
// next of them that stands out, and to black or white when none does.
TEST(FocusContrast, FallsBackInUserThemesWhoseAccentIsNearlyTheBackground) {
    struct Case {
        const char* what;
        bool dark;
        const char* background;
        const char* foreground;
        const char* blue;
        const char* bright_blue;
        const char* mark;
        const char* ring;
    };
    // clang-format off
    const Case cases[] = {
        {"dark, every colour near the background", true, "#1e1e2e", "#2e2e44", "#23233a", "#262640", "#ffffff", "#ffffff"},
        {"light, every colour near the background", false, "#fdf6e3", "#f4ecd6", "#f5efdc", "#eee8d5", "#000000", "#000000"},
        {"light, pale blues but a dark text", false, "#ffffff", "#333333", "#d0e0ff", "#c0d0ff", "#333333", "#333333"},
        // The blue stands out next to the terminal, not on a pressed control: only the ring
        // gives it up.
        {"dark, blue short on the pressed shade", true, "#002b36", "#eee8d5", "#268bd2", "#93a1a1", "#268bd2", "#93a1a1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Theme theme = user_theme(c.dark, c.background, c.foreground, c.blue, c.bright_blue);
        expect_focus_stands_out(theme);
        EXPECT_EQ(focus_mark_color(theme), c.mark);
        EXPECT_EQ(focus_ring_color(theme), c.ring);
    }
}

} // namespace
} // namespace ombrix::theme
