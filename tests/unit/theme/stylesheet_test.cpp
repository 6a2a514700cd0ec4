/*
 * Each test builds the stylesheet from a theme and a font name, parses the generated text back
 * into rules with parse_rules, and checks selectors and declarations exactly as the toolkit will
 * receive them. Most tests start from test_theme, so colours such as "#102030" and "#e0d0c0"
 * appear word for word in the expected declarations. Others load the built-in catalogue from a
 * directory that does not exist. The colour helpers focus_mark_color, accent_text_color,
 * sidebar_background and interface_font are also called directly, with worked values.
 */
#include "theme/catalogue.hpp"
#include "theme/color.hpp"
#include "theme/contrast.hpp"
#include "theme/css_rules.hpp"
#include "theme/stylesheet.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ombrix::theme {
namespace {

using namespace css_rules;

// Background and foreground are distinct, recognisable hex values, and all 16 palette entries are
// black, which lies too close to the dark background to serve as an accent. Only `dark` differs
// between callers.
Theme test_theme(bool dark) {
    Theme theme;
    theme.name = "probe";
    theme.display_name = "Probe";
    theme.dark = dark;
    theme.background = "#102030";
    theme.foreground = "#e0d0c0";
    theme.palette.assign(16, "#000000");
    return theme;
}

// Both the dark and the light stylesheet are checked, and failures name each rule counting from
// one. The font check uses rfind at position 0, which only matches at the start of the
// declaration.
TEST(Stylesheet, EveryRuleHasSelectorsAndDeclarations) {
    for (bool dark : {true, false}) {
        auto rules = parse_rules(build_stylesheet(test_theme(dark), "Cantarell"));
        ASSERT_FALSE(rules.empty());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            EXPECT_FALSE(rules[i].selectors.empty()) << "rule " << i + 1;
            for (const auto& selector : rules[i].selectors) {
                EXPECT_FALSE(selector.empty()) << "rule " << i + 1;
            }
            EXPECT_FALSE(rules[i].declarations.empty()) << "rule " << i + 1;
        }
        // The font rule comes first, so that every later rule can refine what it sets.
        EXPECT_EQ(rules.front().declarations.front().rfind("font-family: ", 0), 0u);
    }
}

TEST(Stylesheet, WindowsAgainstTheScreenEdgesAreNotRounded) {
    // The general window rule rounds; the later rule undoes it for every state in which an
    // edge lies against the screen or a neighbour, with at least the same specificity.
    auto rules = parse_rules(build_stylesheet(test_theme(true), ""));
    ASSERT_FALSE(rules.empty());
    // "window" appears in more than one rule (the font rule lists it too), so the property picks
    // the general window rule that sets the background.
    const Rule& rounded = find_rule(rules, "window", "background-color");
    const Rule& square = find_rule(rules, "window.maximized");
    EXPECT_NE(
        std::find(rounded.declarations.begin(), rounded.declarations.end(), "border-radius: 4px"),
        rounded.declarations.end());
    // The undoing rule must hold exactly one declaration, so it cannot override anything else the
    // general rule sets.
    EXPECT_EQ(square.declarations, std::vector<std::string>{"border-radius: 0"});
    // The match is on the whole selector string, so every state must be spelled exactly as
    // "window." followed by its name.
    const auto has_selector = [&](const std::string& selector) {
        return std::find(square.selectors.begin(), square.selectors.end(), selector) !=
               square.selectors.end();
    };
    for (const char* state : {"maximized", "fullscreen", "tiled", "tiled-top", "tiled-bottom",
                              "tiled-left", "tiled-right"}) {
        EXPECT_TRUE(has_selector(std::string("window.") + state)) << state;
    }
    // Without a compositor only the contents lose their clip; the frame keeps its radius.
    EXPECT_TRUE(has_selector("window.solid-csd > contents"));
    EXPECT_FALSE(has_selector("window.solid-csd"));
}

TEST(Stylesheet, DialogsInsideAWindowPaintOnlyTheirSheet) {
    // Inside a window a dialog's node spans the whole window. Every selector that paints a
    // dialog like a window (rules 2 and 61) has a more specific counterpart inside the dialog
    // host that takes the background away again; the sheet wears the theme instead.
    auto rules = parse_rules(build_stylesheet(test_theme(true), ""));
    ASSERT_FALSE(rules.empty());
    const Rule& cleared = find_rule(rules, "dialog-host > dialog");
    const Rule& sheet = find_rule(rules, "dialog-host > dialog sheet");
    // Example: "dialog.preferences" in a painting rule requires "dialog-host > dialog.preferences"
    // in the cleared rule. The added "dialog-host > " is what makes the cleared selector more
    // specific.
    for (const Rule* painted : {&find_rule(rules, "window", "background-color"),
                                &find_rule(rules, "dialog.preferences")}) {
        // This makes sure the rule found really paints the theme background before its selectors
        // are compared.
        ASSERT_TRUE(has(*painted, "background-color: #102030"));
        for (const std::string& selector : painted->selectors) {
            if (selector == "dialog" || selector.starts_with("dialog.") ||
                selector.starts_with(".ombrix-preferences") || selector == "preferencesdialog") {
                EXPECT_NE(std::find(cleared.selectors.begin(), cleared.selectors.end(),
                                    "dialog-host > " + selector),
                          cleared.selectors.end())
                    << selector;
            }
        }
    }
    EXPECT_TRUE(has(cleared, "background-color: transparent"));
    EXPECT_TRUE(has(cleared, "background-image: none"));
    // The sheet has a single selector, so the theme colours reach only the sheet and nothing else
    // inside the host.
    EXPECT_EQ(sheet.selectors, std::vector<std::string>{"dialog-host > dialog sheet"});
    EXPECT_TRUE(has(sheet, "background-color: #102030"));
    EXPECT_TRUE(has(sheet, "color: #e0d0c0"));
}

TEST(Stylesheet, ExpandsSelectorAndDeclarationShorthands) {
    auto rules = parse_rules(build_stylesheet(test_theme(true), "Fira Sans"));
    ASSERT_FALSE(rules.empty());

    // The configured family comes first and is quoted, followed by "Poppins" and the generic
    // sans-serif. The rule spreads over 25 selectors, and "preferencesdialog" is the last of them.
    EXPECT_EQ(find_rule(rules, "window", "font-family").selectors.size(), 25u);
    EXPECT_EQ(find_rule(rules, "window", "font-family").selectors.back(), "preferencesdialog");
    EXPECT_EQ(find_rule(rules, "window", "font-family").declarations,
              (std::vector<std::string>{"font-family: \"Fira Sans\", \"Poppins\", sans-serif"}));

    // These comparisons are between whole vectors, so the order of the expanded declarations
    // counts. Each shorthand such as padding or margin is followed by its left and right
    // longhands.
    EXPECT_EQ(
        find_rule(rules, "headerbar > windowhandle").declarations,
        (std::vector<std::string>{"min-height: 32px", "padding: 0", "padding-left: 0",
                                  "padding-right: 0", "margin: 0", "margin-left: 0",
                                  "margin-right: 0", "border-radius: 0", "box-shadow: none"}));

    EXPECT_EQ(find_rule(rules, "entry").selectors,
              (std::vector<std::string>{"entry", "searchentry", "passwordentry", "spinbutton"}));
    // The trailing "color" takes the theme foreground; the border is the translucent line colour
    // of a dark theme.
    EXPECT_EQ(
        find_rule(rules, "entry").declarations,
        (std::vector<std::string>{"border-radius: 4px", "min-height: 32px", "padding: 0 8px",
                                  "border: 1px solid rgba(255, 255, 255, 0.08)", "box-shadow: none",
                                  "background: transparent", "background-color: transparent",
                                  "background-image: none", "color: #e0d0c0"}));

    // Declarations GTK cannot parse with "!important" are written without it.
    EXPECT_EQ(find_rule(rules, "popover").selectors,
              (std::vector<std::string>{"popover", "popover.menu", "dropdown popover",
                                        ".ombrix-theme-dropdown popover", ".ombrix-context-menu"}));
    EXPECT_EQ(find_rule(rules, "popover").declarations,
              (std::vector<std::string>{"background: transparent", "background-color: transparent",
                                        "background-image: none", "border: none",
                                        "box-shadow: none", "padding: 0", "margin: 0"}));

    EXPECT_EQ(find_rule(rules, "dialog.preferences").selectors,
              (std::vector<std::string>{"dialog.preferences", "preferencesdialog",
                                        ".ombrix-preferences", ".ombrix-preferences-dialog"}));

    // Each descendant is repeated for the four dialog hosts, in the order of the
    // dialog.preferences rule. Index 0 and index 3 are the first and the fourth host with ">
    // contents", and index 4 starts the "sheet" group. A fixed index therefore pins down both the
    // descendant and the host.
    const auto& contents = find_rule(rules, "dialog.preferences > contents").selectors;
    ASSERT_EQ(contents.size(), 18u);
    EXPECT_EQ(contents[0], "dialog.preferences > contents");
    EXPECT_EQ(contents[3], ".ombrix-preferences-dialog > contents");
    EXPECT_EQ(contents[4], "dialog.preferences sheet");
    EXPECT_EQ(contents[11], ".ombrix-preferences-dialog preferencespage");
    EXPECT_EQ(contents[12], "dialog.preferences viewport");
    EXPECT_EQ(contents[17], ".ombrix-preferences-dialog scrolledwindow");

    // The buttons are grouped by kind and then by host: index 5 = 1 × 4 + 1, which is the second
    // kind (togglebutton) with the second host. Index 23 = 5 × 4 + 3 is the sixth kind with the
    // fourth host.
    const auto& buttons = find_rule(rules, "dialog.preferences button").selectors;
    ASSERT_EQ(buttons.size(), 24u);
    EXPECT_EQ(buttons[5], "preferencesdialog togglebutton");
    EXPECT_EQ(buttons[23], ".ombrix-preferences-dialog button.close");

    // After the four hosts comes one more selector, ".ombrix-theme-dropdown > button", which takes
    // the same transparent look outside the dialog.
    EXPECT_EQ(find_rule(rules, "dialog.preferences dropdown > button").selectors,
              (std::vector<std::string>{"dialog.preferences dropdown > button",
                                        "preferencesdialog dropdown > button",
                                        ".ombrix-preferences dropdown > button",
                                        ".ombrix-preferences-dialog dropdown > button",
                                        ".ombrix-theme-dropdown > button"}));
    EXPECT_EQ(
        find_rule(rules, "dialog.preferences dropdown > button").declarations,
        (std::vector<std::string>{"min-width: 32px", "border: none", "background: transparent",
                                  "background-color: transparent"}));

    // Only the radius is set here; the dialog's background comes from the window-like rules and
    // their cleared counterparts.
    EXPECT_EQ(find_rule(rules, "dialog").selectors,
              (std::vector<std::string>{"dialog", "dialog > contents"}));
    EXPECT_EQ(find_rule(rules, "dialog").declarations,
              (std::vector<std::string>{"border-radius: 4px"}));
}

TEST(Stylesheet, LeavesNoMarkersOrImportantBehind) {
    // These checks run on the raw text rather than on parsed rules. Any '!' at all fails the test,
    // so no "!important" can remain in any form.
    for (bool dark : {true, false}) {
        std::string css = build_stylesheet(test_theme(dark), "Cantarell");
        EXPECT_EQ(css.find('['), std::string::npos);
        EXPECT_EQ(css.find('!'), std::string::npos);
        EXPECT_EQ(css.find("  ;"), std::string::npos);
    }
}

// The expected text for each colour slot in one mode. `line` is checked both as the header's
// bottom border and as the checked tab's border.
struct SlotCase {
    bool dark;
    std::string line, hover, pressed, selected_tab, sidebar;
};

TEST(Stylesheet, FillsTheSlotsForDarkAndLightThemes) {
    // Dark themes overlay white and light themes overlay black, and the light line is stronger
    // (0.12 against 0.08). The sidebar is the background scaled per channel: dark 0x30 × 0.88 =
    // 42.24 → 0x2a, light 0x30 × 0.94 = 45.12 → 0x2d. The factor follows the `dark` flag, even
    // though both cases use the same dark background.
    const SlotCase cases[] = {
        {true, "rgba(255, 255, 255, 0.08)", "rgba(255, 255, 255, 0.08)",
         "rgba(255, 255, 255, 0.12)", "rgba(255, 255, 255, 0.04)", "#0e1c2a"},
        {false, "rgba(0, 0, 0, 0.12)", "rgba(0, 0, 0, 0.08)", "rgba(0, 0, 0, 0.12)",
         "rgba(0, 0, 0, 0.04)", "#0f1e2d"},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        auto rules = parse_rules(build_stylesheet(test_theme(c.dark), ""));
        ASSERT_FALSE(rules.empty());
        EXPECT_TRUE(
            has(find_rule(rules, "window", "background-color"), "background-color: #102030"));
        EXPECT_TRUE(has(find_rule(rules, "window", "background-color"), "color: #e0d0c0"));
        EXPECT_TRUE(has(find_rule(rules, "headerbar"), "border-bottom: 1px solid " + c.line));
        EXPECT_TRUE(has(find_rule(rules, "button:hover"), "background-color: " + c.hover));
        EXPECT_TRUE(has(find_rule(rules, "button:active"), "background-color: " + c.pressed));
        EXPECT_TRUE(
            has(find_rule(rules, "tabbar tab:checked"), "background-color: " + c.selected_tab));
        EXPECT_TRUE(has(find_rule(rules, "tabbar tab:checked"), "border: 1px solid " + c.line));
        EXPECT_TRUE(has(find_rule(rules, ".ombrix-sidebar"), "background-color: " + c.sidebar));
        EXPECT_TRUE(has(find_rule(rules, ".ombrix-searchbar"), "background-color: " + c.sidebar));
        // The test theme's palette is black: the mark falls back to its foreground.
        EXPECT_TRUE(
            has(find_rule(rules, "paned > .ombrix-pane-focused"), "outline: 1px solid #e0d0c0"));
        EXPECT_TRUE(has(find_rule(rules, "popover > contents"), "background-color: #102030"));
        EXPECT_TRUE(has(find_rule(rules, "switch:checked"), "background-color: #e0d0c0"));
    }
}

// The focus mark sits on the terminal's background; it must stand out there (3:1) in every
// theme a user can pick, and in any theme file, however badly its colours are chosen.
TEST(FocusMarkColor, StandsOutInEveryBuiltInTheme) {
    // The theme directory does not exist, so the catalogue holds only the built-in themes, and
    // their count is pinned at 12.
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    ASSERT_EQ(catalogue.list().size(), 12u);
    for (const auto& [name, display_name] : catalogue.list()) {
        const Theme theme = catalogue.get(name);
        const std::string mark = focus_mark_color(theme);
        // 3:1 is measured against the theme background alone, where the mark is drawn; the theme's
        // other surfaces are covered by the focus contrast test.
        EXPECT_GE(contrast_ratio(*parse_hex_color(mark), *parse_hex_color(theme.background)), 3.0)
            << theme.name << ": " << mark;
    }
    // Where the theme's blue stands out, it is the mark.
    EXPECT_EQ(focus_mark_color(catalogue.get("kitty-dark")), "#89b4fa");
}

// The accent also fills the empty window's "New Tab" button: its label must read on it.
TEST(AccentTextColor, ReadsOnTheAccentInEveryBuiltInTheme) {
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    for (const auto& [name, display_name] : catalogue.list()) {
        const Theme theme = catalogue.get(name);
        const auto accent = *parse_hex_color(focus_mark_color(theme));
        const auto text = *parse_hex_color(accent_text_color(theme));
        // 4.5:1 is the usual threshold for text, stricter than the 3:1 required of the mark.
        EXPECT_GE(contrast_ratio(text, accent), 4.5) << name;
    }
    // A deep blue on white stands out, so it becomes the accent, and only white text reaches 4.5:1
    // on it.
    Theme dark_blue;
    dark_blue.background = "#ffffff";
    dark_blue.foreground = "#000000";
    dark_blue.palette.assign(16, "#000000");
    dark_blue.palette[4] = "#1a237e";
    EXPECT_EQ(accent_text_color(dark_blue), "#ffffff");
    // The empty window's suggested-action button must carry the same text colour the function
    // returns, so the stylesheet and the function cannot drift apart.
    auto rules = parse_rules(build_stylesheet(catalogue.get("kitty-dark"), ""));
    EXPECT_TRUE(has(find_rule(rules, ".ombrix-empty-window button.suggested-action"),
                    "color: " + accent_text_color(catalogue.get("kitty-dark"))));
}

// Candidates are tried in order: palette[4], palette[12], then the foreground, and otherwise black
// or white. The fields are listed in a different order from the one in which they are assigned
// below. Example: on #808080 (relative luminance about 0.216) black gives (0.216 + 0.05) / 0.05 ≈
// 5.3 and white gives 1.05 / 0.266 ≈ 3.9, so the result is black.
TEST(FocusMarkColor, FallsBackWhereTheThemesColoursDoNotStandOut) {
    struct Case {
        const char* background;
        const char* blue;
        const char* bright_blue;
        const char* foreground;
        const char* expected;
    };
    const Case cases[] = {
        {"#1e1e2e", "#89b4fa", "#000000", "#ffffff", "#89b4fa"},
        // A blue too close to the background: the bright blue, else the foreground.
        {"#1e1e2e", "#202040", "#8aadf4", "#ffffff", "#8aadf4"},
        {"#1e1e2e", "#202040", "#202040", "#cdd6f4", "#cdd6f4"},
        {"#fafafa", "#e0e0ff", "#d0d0f0", "#202020", "#202020"},
        // Nothing stands out, or nothing parses: black or white, whichever does more.
        {"#808080", "#808081", "#7f7f7f", "#888888", "#000000"},
        {"#101010", "nope", "", "#121212", "#ffffff"},
        {"garbage", "#000001", "#000002", "#000003", "#ffffff"},
    };
    for (const Case& c : cases) {
        Theme theme = test_theme(true);
        theme.background = c.background;
        theme.foreground = c.foreground;
        theme.palette[4] = c.blue;
        theme.palette[12] = c.bright_blue;
        EXPECT_EQ(focus_mark_color(theme), c.expected) << c.background << " " << c.blue;
    }
    // An empty palette has no blue to try, so the foreground #e0d0c0 is chosen, which stands out
    // on #102030.
    Theme short_palette = test_theme(true);
    short_palette.palette.clear();
    EXPECT_EQ(focus_mark_color(short_palette), "#e0d0c0");
}

TEST(SidebarBackground, DarkensTheBackground) {
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    EXPECT_EQ(sidebar_background(catalogue.get("kitty-dark")), "#151521");
    EXPECT_EQ(sidebar_background(catalogue.get("nord")), "#282e38");

    // Each channel is scaled and rounded to the nearest integer: light 255 × 0.94 = 239.7 → 0xf0,
    // dark 255 × 0.88 = 224.4 → 0xe0.
    Theme theme = test_theme(false);
    theme.background = "#ffffff";
    EXPECT_EQ(sidebar_background(theme), "#f0f0f0");
    theme.dark = true;
    EXPECT_EQ(sidebar_background(theme), "#e0e0e0");
    // Alpha is ignored; white space, a missing "#" and upper case are read as usual.
    theme.background = " FFFFFF00 ";
    EXPECT_EQ(sidebar_background(theme), "#e0e0e0");
    theme.background = "#000000";
    EXPECT_EQ(sidebar_background(theme), "#000000");
    // 0xAB * 0.88 = 150.48 -> 0x96; 0x10 * 0.88 = 14.08 -> 0x0e; 0xF5 * 0.88 = 215.6 -> 0xd8.
    theme.background = "#AB10F5";
    EXPECT_EQ(sidebar_background(theme), "#960ed8");
    // What does not parse is passed on as written.
    theme.background = "#fff";
    EXPECT_EQ(sidebar_background(theme), "#fff");
}

TEST(InterfaceFont, TrimsAndReplacesTheMisspeltDefault) {
    // Trimming removes Unicode spaces as well (no-break, ideographic, em space) and a trailing
    // newline. "poppines" is replaced whatever its case, but only when the trimmed text is exactly
    // that word; an extra letter or an inner space leaves the name as written.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Poppins"},
        {"   ", "Poppins"},
        {"\t\u00a0\u3000", "Poppins"},
        {"poppines", "Poppins"},
        {"Poppines", "Poppins"},
        {"POPPINES", "Poppins"},
        {"  pOpPiNeS ", "Poppins"},
        {"Poppins", "Poppins"},
        {"Poppinesx", "Poppinesx"},
        {"popp ines", "popp ines"},
        {"  Fira Sans  ", "Fira Sans"},
        {"\u2003DejaVu Sans Mono\n", "DejaVu Sans Mono"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(interface_font(input), expected) << '"' << input << '"';
    }
    // After replacement the configured family and the fixed fallback are both "Poppins", so the
    // name appears twice.
    auto rules = parse_rules(build_stylesheet(test_theme(true), " POPPINES "));
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ(find_rule(rules, "window", "font-family").declarations.front(),
              "font-family: \"Poppins\", \"Poppins\", sans-serif");
}

TEST(Stylesheet, EscapesTheFontFamilyAsACssString) {
    // The number of rules without a family serves as the baseline. A family that closed or opened
    // a block would change that count.
    const std::size_t plain_rules = parse_rules(build_stylesheet(test_theme(true), "")).size();
    // Quotes and backslashes get a backslash in front. Control characters become a hex escape
    // ended by a space ("\a ", "\9 "), so that following characters are not read as part of the
    // escape. An invalid UTF-8 byte becomes U+FFFD. Braces and semicolons stay as they are,
    // because they sit inside the quoted string.
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b", "a\\\"b"},
        {"back\\slash", "back\\\\slash"},
        {"x}y{z;w", "x}y{z;w"},
        {"two\nlines", "two\\a lines"},
        {"tab\there", "tab\\9 here"},
        {"unit\x1fsep\x7f", "unit\\1f sep\\7f "},
        {"caf\u00e9 \u732b", "caf\u00e9 \u732b"},
        {"bad\xff", "bad\\fffd "},
        {"\" } window { color: red; } label { font-family: \"",
         "\\\" } window { color: red; } label { font-family: \\\""},
    };
    for (const auto& [family, escaped] : cases) {
        std::string css = build_stylesheet(test_theme(true), family);
        auto rules = parse_rules(css);
        // Whatever the family holds, it neither ends a rule nor starts one.
        ASSERT_EQ(rules.size(), plain_rules) << family;
        EXPECT_EQ(
            find_rule(rules, "window", "font-family").declarations,
            (std::vector<std::string>{"font-family: \"" + escaped + "\", \"Poppins\", sans-serif"}))
            << family;
        // The first selector of the window rule is still "window", which shows that the injected
        // text did not start a rule of its own.
        EXPECT_EQ(find_rule(rules, "window", "background-color").selectors.front(), "window");
    }
}

TEST(Stylesheet, WritesValidThemeColoursInAFormCssReads) {
    const std::size_t plain_rules = parse_rules(build_stylesheet(test_theme(true), "")).size();
    // Forms the colour parser accepts but CSS does not are normalised; valid CSS is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"#181825", "#181825"},
        {"#ABCDEF", "#ABCDEF"},
        {"181825", "#181825"},
        {"  #FFFFFF  ", "#FFFFFF"},
        {"\u00a0#123456\u3000", "#123456"},
        {"#1818257f", "#1818257f"},
        {"#+f+f+f", "#0f0f0f"},
        // Not a theme colour at all: harmless words pass, anything that could leave the
        // declaration does not.
        {"red", "red"},
        {"rgba(1, 2, 3, 0.5)", "rgba(1, 2, 3, 0.5)"},
        {"#000; } window { background-image: none", "transparent"},
        {"red /* x", "transparent"},
        {"", "transparent"},
    };
    // Background and foreground receive the same text, so both the "background-color" and "color"
    // declarations of the window rule show the written form. Input that could close the
    // declaration or open a comment, and empty input, become "transparent".
    for (const auto& [written, css] : cases) {
        Theme theme = test_theme(true);
        theme.background = written;
        theme.foreground = written;
        auto rules = parse_rules(build_stylesheet(theme, ""));
        ASSERT_EQ(rules.size(), plain_rules) << written;
        EXPECT_TRUE(has(find_rule(rules, "window", "background-color"), "background-color: " + css))
            << written;
        EXPECT_TRUE(has(find_rule(rules, "window", "background-color"), "color: " + css))
            << written;
    }
}

} // namespace
} // namespace ombrix::theme
