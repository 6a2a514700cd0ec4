// The terminal view over a real VteTerminal: settings, colours, font, zoom, title and
// directory tracking, and search, as the widget reports them.
#include "terminal_test_support.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ombrix::test {
namespace {

using terminal::PaneRef;

class TerminalViewTest : public ::testing::Test {
protected:
    // Creates the pane with no values for the two optional arguments and wraps it in a PaneWindow.
    // It then pumps the main loop until the terminal widget is mapped or the 3000 limit runs out,
    // so later calls act on a widget that is shown. The result of pump_until is not checked here.
    PaneRef make_pane(const config::Config& config, const theme::Theme& theme = sample_theme()) {
        pane_ = terminal::create_terminal_pane(config, theme, std::nullopt, std::nullopt);
        window_ = std::make_unique<PaneWindow>(pane_);
        pump_until([&] { return gtk_widget_get_mapped(pane_->backend().widget()); }, 3000);
        return pane_;
    }
    // Same as above, with the stock configuration and the default theme argument, sample_theme().
    PaneRef make_pane() { return make_pane(config::Config::defaults()); }

    void feed(const std::string& text) {
        // The length is passed explicitly, so the bytes go in exactly as given, escape sequences
        // included. The widget then parses them as if the child process had written them.
        vte_terminal_feed(pane_->terminal(), text.data(), static_cast<gssize>(text.size()));
    }
    // Feeds plain lines and waits until the terminal shows them.
    void feed_lines(const std::string& first_line, const std::string& rest = "") {
        // Only first_line is waited for; rest is fed in the same call, after it. The "\r\n" ends
        // the first line, so its whole text can appear on screen.
        feed(first_line + "\r\n" + rest);
        // An ASSERT inside a void helper returns only from this helper, so the calling test goes
        // on after a timeout.
        ASSERT_TRUE(pump_until(
            [&] { return terminal_text(pane_->terminal()).find(first_line) != std::string::npos; },
            3000));
    }

    std::string selected_text() {
        // VTE returns an allocated string, or null when nothing is selected. Null becomes "", and
        // the copy is made before the g_free.
        char* text = vte_terminal_get_text_selected(pane_->terminal(), VTE_FORMAT_TEXT);
        std::string result = text ? text : "";
        g_free(text);
        return result;
    }

    void TearDown() override {
        // The window is released before the pane it was built from. Pending events then run, so
        // the destruction finishes inside this test and does not reach the next one.
        window_.reset();
        pane_.reset();
        pump_pending();
    }

    // Declared first, so home_ is constructed before pane_ and window_ and destroyed after both.
    TempHome home_;
    PaneRef pane_;
    std::unique_ptr<PaneWindow> window_;
};

// Reads the background colour the widget reports for drawing; the theme and opacity tests compare
// this, not the theme strings.
GdkRGBA background_for_draw(VteTerminal* terminal) {
    GdkRGBA color{};
    vte_terminal_get_color_background_for_draw(terminal, &color);
    return color;
}

// Two values move away from the defaults (2345 lines, audible bell on) to prove the configuration
// reaches the widget. The other checks pin what a pane gets with the default configuration.
TEST_F(TerminalViewTest, NewTerminalCarriesTheConfiguredSettings) {
    auto config = config::Config::defaults();
    config.terminal.scrollback_lines = 2345;
    config.terminal.audible_bell = true;
    auto pane = make_pane(config);
    VteTerminal* vte = pane->terminal();

    // g_object_get writes a gboolean, so the out variable has to be a gboolean and not a bool.
    gboolean autohide = FALSE;
    g_object_get(vte, "pointer-autohide", &autohide, nullptr);
    EXPECT_TRUE(autohide);
    EXPECT_TRUE(vte_terminal_get_scroll_on_keystroke(vte));
    EXPECT_FALSE(vte_terminal_get_scroll_on_output(vte));
    // Only builds of VTE with SIXEL support keep the setting.
    const bool sixel_built = (vte_get_feature_flags() & VTE_FEATURE_FLAG_SIXEL) != 0;
    EXPECT_EQ(vte_terminal_get_enable_sixel(vte) != FALSE, sixel_built);
    EXPECT_TRUE(vte_terminal_search_get_wrap_around(vte));
    EXPECT_EQ(vte_terminal_get_scrollback_lines(vte), 2345);
    EXPECT_TRUE(vte_terminal_get_audible_bell(vte));
    // Compared exactly: a new pane starts at a factor of 1.0.
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 1.0);

    // The pane's container is a vertical box whose only child is the overlay holding the
    // terminal (the window lays its scrollbar there).
    GtkWidget* container = pane->container();
    ASSERT_TRUE(GTK_IS_BOX(container));
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(container)), GTK_ORIENTATION_VERTICAL);
    EXPECT_EQ(gtk_widget_get_first_child(container), pane->overlay());
    EXPECT_EQ(gtk_widget_get_last_child(container), pane->overlay());
    ASSERT_TRUE(GTK_IS_OVERLAY(pane->overlay()));
    EXPECT_EQ(gtk_overlay_get_child(GTK_OVERLAY(pane->overlay())), GTK_WIDGET(vte));
    EXPECT_TRUE(gtk_widget_get_hexpand(GTK_WIDGET(vte)));
    EXPECT_TRUE(gtk_widget_get_vexpand(GTK_WIDGET(vte)));

    // Before any title sequence arrives, the pane's title is the shell name. The child pid reads
    // 0, and a pane that was never given focus reports itself unfocused.
    EXPECT_EQ(pane->title(), pane->shell_name());
    EXPECT_EQ(pane->child_pid(), 0u);
    EXPECT_FALSE(pane->focused());
}

// Panes made without a window still get ids. The first id is at least 1 and a later pane's id is
// larger, whatever ids earlier tests used.
TEST_F(TerminalViewTest, PaneIdsIncrease) {
    auto config = config::Config::defaults();
    auto first = terminal::create_terminal_pane(config, sample_theme(), std::nullopt, std::nullopt);
    auto second =
        terminal::create_terminal_pane(config, sample_theme(), std::nullopt, std::nullopt);
    EXPECT_GE(first->id(), 1u);
    EXPECT_GT(second->id(), first->id());
}

// One row of the cursor table: the two configuration strings and the VTE enums they should map to.
struct CursorCase {
    const char* shape;
    const char* blink;
    VteCursorShape expected_shape;
    VteCursorBlinkMode expected_blink;
};

class CursorMappingTest : public TerminalViewTest,
                          public ::testing::WithParamInterface<CursorCase> {};

// Each case checks the mapping when the pane is created. It then re-applies the defaults to the
// same pane, which shows that apply_terminal_settings replaces both values rather than only
// setting them once.
TEST_P(CursorMappingTest, WidgetReportsMappedCursor) {
    const auto& c = GetParam();
    auto config = config::Config::defaults();
    config.appearance.cursor_shape = c.shape;
    config.appearance.cursor_blink = c.blink;
    auto pane = make_pane(config);
    EXPECT_EQ(vte_terminal_get_cursor_shape(pane->terminal()), c.expected_shape);
    EXPECT_EQ(vte_terminal_get_cursor_blink_mode(pane->terminal()), c.expected_blink);

    // Re-applying the defaults goes back to a blinking-as-system block.
    terminal::apply_terminal_settings(*pane, config::Config::defaults());
    EXPECT_EQ(vte_terminal_get_cursor_shape(pane->terminal()), VTE_CURSOR_SHAPE_BLOCK);
    EXPECT_EQ(vte_terminal_get_cursor_blink_mode(pane->terminal()), VTE_CURSOR_BLINK_SYSTEM);
}

// Matching ignores case ("IBeam", "ON"). Unknown words ("bar", "sometimes") fall back to the same
// block shape and system blink mode that the defaults give.
INSTANTIATE_TEST_SUITE_P(
    Mapping, CursorMappingTest,
    ::testing::Values(
        CursorCase{"ibeam", "on", VTE_CURSOR_SHAPE_IBEAM, VTE_CURSOR_BLINK_ON},
        CursorCase{"underline", "off", VTE_CURSOR_SHAPE_UNDERLINE, VTE_CURSOR_BLINK_OFF},
        CursorCase{"IBeam", "ON", VTE_CURSOR_SHAPE_IBEAM, VTE_CURSOR_BLINK_ON},
        CursorCase{"Underline", "Off", VTE_CURSOR_SHAPE_UNDERLINE, VTE_CURSOR_BLINK_OFF},
        CursorCase{"bar", "sometimes", VTE_CURSOR_SHAPE_BLOCK, VTE_CURSOR_BLINK_SYSTEM}));

// background is the theme string, opacity the configuration value, and expected_alpha the alpha
// the widget should draw with.
struct AlphaCase {
    const char* background;
    double opacity;
    float expected_alpha;
};

class BackgroundAlphaTest : public TerminalViewTest,
                            public ::testing::WithParamInterface<AlphaCase> {};

// The rule under test: an opacity below 1 becomes the alpha, and at 1 the theme's own alpha stays.
// For example, "#1e1e2e80" at 1.0 keeps 0x80, which is 128/255, while at 0.85 it draws with 0.85.
TEST_P(BackgroundAlphaTest, OpacityReplacesAlphaOnlyBelowOne) {
    const auto& c = GetParam();
    auto config = config::Config::defaults();
    config.appearance.opacity = c.opacity;
    auto theme = sample_theme();
    theme.background = c.background;
    auto pane = make_pane(config, theme);

    GdkRGBA color = background_for_draw(pane->terminal());
    // The colour channels stay the same whatever the alpha; 0x1e and 0x2e are the red and blue
    // digits of the theme string.
    EXPECT_FLOAT_EQ(color.red, 0x1e / 255.0f);
    EXPECT_FLOAT_EQ(color.blue, 0x2e / 255.0f);
    EXPECT_FLOAT_EQ(color.alpha, c.expected_alpha);

    // The window stylesheet path: a new opacity in the cell, then the theme again.
    pane->backend().set_opacity(0.5);
    pane->backend().apply_theme(theme);
    EXPECT_FLOAT_EQ(background_for_draw(pane->terminal()).alpha, 0.5f);
}

// Covers an opacity below 1 and at 1, each for a colour with alpha digits and without.
INSTANTIATE_TEST_SUITE_P(Alpha, BackgroundAlphaTest,
                         ::testing::Values(AlphaCase{"#1e1e2e", 0.85, 0.85f},
                                           AlphaCase{"#1e1e2e", 1.0, 1.0f},
                                           AlphaCase{"#1e1e2e80", 1.0, 128 / 255.0f},
                                           AlphaCase{"#1e1e2e80", 0.85, 0.85f}));

// Each broken theme goes to the same pane, and the drawn background must equal the one from
// before. One bad colour rejects the whole theme, even when the background itself (#ff0000)
// parses.
TEST_F(TerminalViewTest, ThemeWithAnUnparsableColourChangesNothing) {
    auto pane = make_pane();
    const GdkRGBA before = background_for_draw(pane->terminal());

    auto bad_palette = sample_theme();
    bad_palette.background = "#ff0000";
    bad_palette.palette[7] = "#12345g";
    auto bad_background = sample_theme();
    bad_background.background = "red";
    auto bad_foreground = sample_theme();
    bad_foreground.background = "#ff0000";
    bad_foreground.foreground = "#12";
    // VTE accepts only certain palette sizes; a theme that was never validated must not
    // trip its checks.
    auto odd_palette = sample_theme();
    odd_palette.background = "#ff0000";
    odd_palette.palette.resize(10);

    // The loop runs over copies of the four themes; the background streamed with a failure names
    // the case.
    for (const auto& theme : {bad_palette, bad_background, bad_foreground, odd_palette}) {
        pane->backend().apply_theme(theme);
        const GdkRGBA after = background_for_draw(pane->terminal());
        EXPECT_TRUE(gdk_rgba_equal(&before, &after)) << theme.background;
    }

    // Missing or unparsable cursor and selection colours restore the widget's defaults
    // (passing none); the main colours still apply.
    auto no_extras = sample_theme();
    no_extras.background = "#102030";
    no_extras.cursor.reset();
    no_extras.cursor_foreground = "not a colour";
    no_extras.selection_background.reset();
    no_extras.selection_foreground.reset();
    pane->backend().apply_theme(no_extras);
    // Only red is checked: 0x10 from "#102030" shows the main colours applied despite the removed
    // and unparsable extras.
    EXPECT_FLOAT_EQ(background_for_draw(pane->terminal()).red, 0x10 / 255.0f);
}

// Pins that the configured size goes into the font description in points, while zoom changes only
// the separate scale factor.
TEST_F(TerminalViewTest, FontIsSetInPointsAndZoomOnlyScales) {
    auto config = config::Config::defaults();
    config.appearance.font_family = "DejaVu Sans Mono";
    config.appearance.font_size = 14.5;
    auto pane = make_pane(config);

    // For a boxed property, g_object_get returns a copy the caller owns, so each call is wrapped
    // to be freed with pango_font_description_free.
    auto font_desc = [&] {
        PangoFontDescription* desc = nullptr;
        g_object_get(pane->terminal(), "font-desc", &desc, nullptr);
        return std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>(
            desc, &pango_font_description_free);
    };
    auto desc = font_desc();
    ASSERT_TRUE(desc);
    EXPECT_STREQ(pango_font_description_get_family(desc.get()), "DejaVu Sans Mono");
    // 14.5 points × PANGO_SCALE (1024) = 14848. The size is not absolute, so Pango reads it in
    // points and not in device units.
    EXPECT_EQ(pango_font_description_get_size(desc.get()), 14848);
    EXPECT_FALSE(pango_font_description_get_size_is_absolute(desc.get()));

    // Five steps of zoom, then a new size from the preferences: the size is the configured
    // one and the factor is kept, so the text shows at about 21 points.
    for (int i = 0; i < 5; ++i) {
        pane->backend().zoom_in();
    }
    config.appearance.font_size = 14.0;
    terminal::apply_terminal_settings(*pane, config);
    desc = font_desc();
    // The description holds the newly configured 14 points, untouched by zoom.
    EXPECT_EQ(pango_font_description_get_size(desc.get()), 14 * PANGO_SCALE);
    // Five zoom steps from 1.0 give 1.5, and 1.5 × 14 = 21. A tolerance is used because the factor
    // is built from repeated double steps.
    EXPECT_NEAR(vte_terminal_get_font_scale(pane->terminal()) * 14.0, 21.0, 1e-9);
    // The backend's own record of the factor agrees with the widget's.
    EXPECT_EQ(pane->backend().font_scale(), vte_terminal_get_font_scale(pane->terminal()));
}

// The expected factors are what repeatedly adding 0.1 to a double gives (1.1, then
// 1.2000000000000002), so they are compared exactly. The bounds are 3.0 and 0.4.
TEST_F(TerminalViewTest, ZoomStepsAreExactAndClamped) {
    auto pane = make_pane();
    auto& view = pane->backend();
    VteTerminal* vte = pane->terminal();

    view.zoom_in();
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 1.1);
    view.zoom_in();
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 1.2000000000000002);
    // Seventeen more steps bring the total to 19, which gives 2.9000000000000017.
    for (int i = 2; i < 19; ++i) {
        view.zoom_in();
    }
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 2.9000000000000017);
    view.zoom_in();
    // The twentieth step gives exactly 3.0, and the next one stays there: 3.0 is the ceiling.
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 3.0);
    view.zoom_in();
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 3.0);
    EXPECT_EQ(view.font_scale(), 3.0);

    view.zoom_reset();
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 1.0);
    // Six steps down from 1.0 give 0.40000000000000013. A seventh would drop below 0.4, so it
    // lands on exactly 0.4, the floor, and any further step keeps it there.
    for (int i = 0; i < 6; ++i) {
        view.zoom_out();
    }
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 0.40000000000000013);
    view.zoom_out();
    EXPECT_EQ(vte_terminal_get_font_scale(vte), 0.4);
    view.zoom_out();
    EXPECT_EQ(view.font_scale(), 0.4);

    // Copies of the view share the factor.
    terminal::VteBackend copy = view;
    copy.zoom_reset();
    EXPECT_EQ(view.font_scale(), 1.0);
}

// OSC 0 sets the window title. The pane title follows it, but an empty title leaves the pane title
// as it was, while window_title reports "".
TEST_F(TerminalViewTest, PaneTitleFollowsNonEmptyWindowTitles) {
    auto pane = make_pane();
    const std::string initial = pane->title();
    EXPECT_FALSE(initial.empty());

    // ESC ] 0 ; text BEL is the set-title control sequence.
    feed("\033]0;build: make -j2\007");
    EXPECT_TRUE(pump_until([&] { return pane->title() == "build: make -j2"; }, 3000));
    EXPECT_EQ(pane->backend().window_title(), std::optional<std::string>("build: make -j2"));

    feed("\033]0;\007");
    EXPECT_TRUE(pump_until([&] { return pane->backend().window_title() == ""; }, 3000));
    EXPECT_EQ(pane->title(), "build: make -j2");
}

TEST_F(TerminalViewTest, CwdFollowsReportedDirectoryAsLocalPath) {
    auto pane = make_pane();
    const std::string initial = pane->cwd();

    // Debian's bash integration and fish report the host name and escape the path.
    feed("\033]7;file://some-host/tmp/with%20space/%C3%A9t%C3%A9\033\\");
    EXPECT_TRUE(
        pump_until([&] { return pane->cwd() == "/tmp/with space/\xC3\xA9t\xC3\xA9"; }, 3000))
        << pane->cwd();
    EXPECT_EQ(pane->backend().current_directory(),
              std::optional<std::string>("/tmp/with space/\xC3\xA9t\xC3\xA9"));

    // Same report with an empty host and a BEL terminator.
    feed("\033]7;file:///var/tmp\007");
    EXPECT_TRUE(pump_until([&] { return pane->cwd() == "/var/tmp"; }, 3000)) << pane->cwd();

    // Anything but a file URI leaves the directory as it was.
    // The terminal reads what it is fed in order: once the line after it shows, so has the
    // sequence been read.
    feed("\033]7;https://example.com/elsewhere\007");
    feed_lines("after-the-uri");
    EXPECT_EQ(pane->cwd(), "/var/tmp");
}

// The second argument of search makes matching case-sensitive, and the third makes the pattern a
// regex.
TEST_F(TerminalViewTest, SearchMatchesLiterallyUnlessRegex) {
    auto pane = make_pane();
    auto& view = pane->backend();
    feed_lines("axb Hello");

    // As literal text, "a.b" is absent from "axb Hello"; as a regex, the dot matches the x.
    EXPECT_FALSE(view.search("a.b", false, false));
    EXPECT_TRUE(view.search("a.b", false, true));
    EXPECT_EQ(selected_text(), "axb");
    // The installed regex was accepted (multi-line mode is what VTE asks for).
    EXPECT_NE(vte_terminal_search_get_regex(pane->terminal()), nullptr);

    // Without case sensitivity "hello" finds "Hello"; with it, only the exact case matches.
    EXPECT_TRUE(view.search("hello", false, false));
    EXPECT_EQ(selected_text(), "Hello");
    EXPECT_FALSE(view.search("hello", true, false));
    EXPECT_TRUE(view.search("Hello", true, false));
}

TEST_F(TerminalViewTest, LiteralSearchEscapesEverySpecialCharacter) {
    auto pane = make_pane();
    // Regex metacharacters; a literal search has to escape each one to find the run as plain text.
    const std::string specials = "#$&()*+-.?[\\]^{|}~";
    feed_lines("before " + specials + " after");
    EXPECT_TRUE(pane->backend().search(specials, true, false));
    EXPECT_EQ(selected_text(), specials);
    // A lone "(" would not compile as a regex, so finding it shows the escaping.
    EXPECT_TRUE(pane->backend().search("(", true, false));
    EXPECT_EQ(selected_text(), "(");
}

// A pattern that backtracks without end on some lines (nested repeats) is cut short there,
// and still finds the lines it really matches; the user's own start-of-pattern settings
// still apply.
TEST_F(TerminalViewTest, RunawayPatternsStillFindRealMatches) {
    auto pane = make_pane();
    auto& view = pane->backend();
    vte_terminal_set_scrollback_lines(pane->terminal(), 5000);
    // Each line is 79 'a' followed by '!', 80 characters. Patterns like "(a+)+$" fail on these
    // lines only after heavy backtracking. A scrollback of 5000 keeps all 2000 lines.
    std::string hostile(79, 'a');
    hostile += "!\r\n";
    std::string lines;
    for (int i = 0; i < 2000; ++i) {
        lines += hostile;
    }
    vte_terminal_feed(pane->terminal(), lines.data(), static_cast<gssize>(lines.size()));
    // The real targets come after the runaway lines: "xaab" and a line of four a's.
    feed_lines("xaab", "aaaa\r\n");

    // "(a+)+$" has to get through the 2000 failing lines and still select the all-a line.
    EXPECT_TRUE(view.search("(a+)+$", false, true));
    EXPECT_EQ(selected_text(), "aaaa");
    EXPECT_TRUE(view.search("(a|a)+b", false, true));
    EXPECT_EQ(selected_text(), "aab");
    // The pattern starts with its own settings, and the search adds its own. The anchored four-a
    // line still matches with case sensitivity on.
    EXPECT_TRUE(view.search("(*LIMIT_MATCH=100000)(*UCP)^a{4}$", true, true));
    EXPECT_EQ(selected_text(), "aaaa");
    // No line has a q: the search returns false and leaves no selection.
    EXPECT_FALSE(view.search("(a+)+q", false, true));
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
}

// A terminal out of any window (a pane on its way out) finds nothing instead of crashing.
TEST_F(TerminalViewTest, ATerminalOutOfItsWindowFindsNothing) {
    auto pane = make_pane();
    feed_lines("needle");
    ASSERT_TRUE(pane->backend().search("needle", false, false));
    // Dropping the window unrealizes the widget, while the fixture's pane_ keeps the pane itself
    // alive.
    window_.reset();
    pump_pending();
    ASSERT_FALSE(gtk_widget_get_realized(pane->backend().widget()));
    EXPECT_FALSE(pane->backend().search("needle", false, false));
    EXPECT_FALSE(pane->backend().search_next());
    EXPECT_FALSE(pane->backend().search_previous());
}

TEST_F(TerminalViewTest, InvalidPatternIsReportedAndKeepsTheCurrentSearch) {
    auto pane = make_pane();
    auto& view = pane->backend();
    VteTerminal* vte = pane->terminal();
    feed_lines("one (two) three");

    // A successful search installs a regex and leaves search_error empty.
    ASSERT_TRUE(view.search("two", false, false));
    VteRegex* current = vte_terminal_search_get_regex(vte);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(view.search_error().empty());
    // "(" does not compile as a regex. The reported error mentions the parenthesis, and the regex
    // installed before stays in place.
    EXPECT_FALSE(view.search("(", false, true));
    EXPECT_NE(view.search_error().find("parenthesis"), std::string::npos) << view.search_error();
    EXPECT_EQ(vte_terminal_search_get_regex(vte), current);

    // An empty pattern is no search: it returns false, clears the error and removes the regex.
    EXPECT_FALSE(view.search("", false, false));
    EXPECT_TRUE(view.search_error().empty());
    EXPECT_EQ(vte_terminal_search_get_regex(vte), nullptr);

    ASSERT_TRUE(view.search("three", false, false));
    // clear_search also removes the installed regex.
    view.clear_search();
    EXPECT_EQ(vte_terminal_search_get_regex(vte), nullptr);
}

TEST_F(TerminalViewTest, NextAndPreviousWrapAround) {
    auto pane = make_pane();
    auto& view = pane->backend();
    feed_lines("match one", "match two\r\nmatch three\r\n");
    // "match \w+" as a regex matches each of the three fed lines once.
    ASSERT_TRUE(view.search("match \\w+", false, true));
    // Three matches; stepping four times in one direction comes back round.
    std::string first = selected_text();
    // The initial search already selected one match, so three steps through three matches come
    // back to it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view.search_next());
    }
    EXPECT_EQ(selected_text(), first);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view.search_previous());
    }
    EXPECT_EQ(selected_text(), first);
}

// With one match, next and previous must keep that match selected instead of failing.
TEST_F(TerminalViewTest, SingleMatchStaysFoundOnEveryStep) {
    auto pane = make_pane();
    auto& view = pane->backend();
    feed_lines("alpha beta", "gamma\r\n");
    // Typing over the current match: the longer pattern is on the same row.
    ASSERT_TRUE(view.search("b", false, false));
    // Each longer pattern still matches on the row of the current match, so every step returns
    // true.
    EXPECT_TRUE(view.search("be", false, false));
    EXPECT_TRUE(view.search("bet", false, false));
    EXPECT_EQ(selected_text(), "bet");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view.search_next());
        EXPECT_EQ(selected_text(), "bet");
        EXPECT_TRUE(view.search_previous());
        EXPECT_EQ(selected_text(), "bet");
    }
    // A pattern absent from the terminal returns false.
    EXPECT_FALSE(view.search("delta", false, false));
}

} // namespace
} // namespace ombrix::test
