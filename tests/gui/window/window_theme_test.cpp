// The configured theme styles the window and recolours every terminal of it.
#include "pixels.hpp"
#include "ui/window/window_theme.hpp"
#include "window_fixture.hpp"

#include <string_view>
#include <vector>

namespace ombrix::test {
namespace {

using WindowThemeTest = WindowTest;

TEST_F(WindowThemeTest, ApplyingAnotherThemeRecoloursEveryTerminalAndTheChrome) {
    open_window();
    tabs().split_vertical();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    GtkWidget* terminal = GTK_WIDGET(tabs().all_panes()[2]->terminal());
    Pixel before = pixel_of(terminal, 5, gtk_widget_get_height(terminal) - 5);
    EXPECT_EQ(before.red, 0x18);
    EXPECT_EQ(before.green, 0x18);
    EXPECT_EQ(before.blue, 0x25);

    configure([](config::Config& c) {
        c.appearance.theme = "dracula"; // background #282a36
        c.appearance.opacity = 0.85;
    });
    ui::apply_window_theme(*window_);
    for (const auto& pane : tabs().all_panes()) {
        GdkRGBA background{};
        vte_terminal_get_color_background_for_draw(pane->terminal(), &background);
        EXPECT_NEAR(background.red, 0x28 / 255.0, 1e-6);
        EXPECT_NEAR(background.green, 0x2a / 255.0, 1e-6);
        EXPECT_NEAR(background.blue, 0x36 / 255.0, 1e-6);
        EXPECT_NEAR(background.alpha, 0.85, 1e-6);
        EXPECT_DOUBLE_EQ(pane->backend().opacity(), 0.85);
    }
    configure([](config::Config& c) { c.appearance.opacity = 1.0; });
    ui::apply_window_theme(*window_);
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    Pixel after = pixel_of(terminal, 5, gtk_widget_get_height(terminal) - 5);
    EXPECT_EQ(after.red, 0x28);
    EXPECT_EQ(after.green, 0x2a);
    EXPECT_EQ(after.blue, 0x36);

    // The header bar follows the theme's background too.
    Pixel header = pixel_of(widget(window_->header_bar), 3, 3);
    EXPECT_EQ(header.red, 0x28);
    EXPECT_EQ(header.green, 0x2a);
    EXPECT_EQ(header.blue, 0x36);
}

// No compositor draws the test display's windows: the frame's band is the theme's background,
// not the toolkit's own grey, and its edge an opaque line mixed from the theme's colours.
TEST_F(WindowThemeTest, AFrameWithoutACompositorWearsTheTheme) {
    open_window();
    GtkWidget* window_widget = GTK_WIDGET(window());
    ASSERT_TRUE(gtk_widget_has_css_class(window_widget, "solid-csd"));
    const int middle = gtk_widget_get_height(window_widget) / 2;
    // Newer renderers blend the band's inner edge by a step; the toolkit's grey is far off.
    const auto expect_near = [&](int x, Pixel expected) {
        const Pixel drawn = pixel_of(window_widget, x, middle);
        EXPECT_NEAR(drawn.red, expected.red, 2) << x;
        EXPECT_NEAR(drawn.green, expected.green, 2) << x;
        EXPECT_NEAR(drawn.blue, expected.blue, 2) << x;
    };
    for (int x : {1, 2, 4}) {
        expect_near(x, Pixel{0x18, 0x18, 0x25});
    }
    // A tenth of the way from the background (#181825) to the foreground (#cdd6f4).
    expect_near(0, Pixel{0x2a, 0x2b, 0x3a});
}

TEST_F(WindowThemeTest, ConfigChangesReachEveryTerminalAndKeepTheZoom) {
    open_window();
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto zoomed = focused();
    for (int i = 0; i < 5; ++i) {
        zoomed->backend().zoom_in();
    }
    configure([](config::Config& c) {
        c.appearance.font_size = 14.0;
        c.appearance.cursor_shape = "underline";
        c.terminal.scrollback_lines = 500;
    });
    ui::apply_config_to_terminals(*window_);
    for (const auto& pane : tabs().all_panes()) {
        const PangoFontDescription* font = vte_terminal_get_font(pane->terminal());
        EXPECT_EQ(pango_font_description_get_size(font), 14 * PANGO_SCALE);
        EXPECT_EQ(vte_terminal_get_cursor_shape(pane->terminal()), VTE_CURSOR_SHAPE_UNDERLINE);
        EXPECT_EQ(vte_terminal_get_scrollback_lines(pane->terminal()), 500);
    }
    EXPECT_NEAR(vte_terminal_get_font_scale(zoomed->terminal()), 1.5, 1e-9);
}

} // namespace
} // namespace ombrix::test

namespace ombrix::test {
namespace {

TEST_F(WindowThemeTest, TheToolkitColourSchemeFollowsTheThemesDarkness) {
    open_window();
    AdwStyleManager* style = adw_style_manager_get_default();
    EXPECT_EQ(adw_style_manager_get_color_scheme(style), ADW_COLOR_SCHEME_FORCE_DARK);
    EXPECT_TRUE(pump_until([&] { return adw_style_manager_get_dark(style); }));

    theme::Theme light = catalogue_->get("nord");
    light.name = "paper";
    light.dark = false;
    light.background = "#ffffff";
    catalogue_->insert(light);
    configure([](config::Config& c) { c.appearance.theme = "paper"; });
    ui::apply_window_theme(*window_);
    EXPECT_EQ(adw_style_manager_get_color_scheme(style), ADW_COLOR_SCHEME_FORCE_LIGHT);
    EXPECT_TRUE(pump_until([&] { return !adw_style_manager_get_dark(style); }));

    configure([](config::Config& c) { c.appearance.theme = "kitty-dark"; });
    ui::apply_window_theme(*window_);
    EXPECT_EQ(adw_style_manager_get_color_scheme(style), ADW_COLOR_SCHEME_FORCE_DARK);
    EXPECT_TRUE(pump_until([&] { return adw_style_manager_get_dark(style); }));
}

} // namespace
} // namespace ombrix::test

namespace ombrix::test {
namespace {

// How often the directory is on the icon theme's search path.
int search_path_count(const char* directory) {
    GtkIconTheme* icons = gtk_icon_theme_get_for_display(gdk_display_get_default());
    char** paths = gtk_icon_theme_get_search_path(icons);
    int count = 0;
    for (char** path = paths; path != nullptr && *path != nullptr; ++path) {
        count += std::string_view(*path) == directory ? 1 : 0;
    }
    g_strfreev(paths);
    return count;
}

// Opening more windows adds nothing to the display; one re-theme restyles every window's chrome
// (a provider per window let the newest window's stale rules win), and closing a window
// leaves the others styled.
TEST_F(WindowThemeTest, WindowsShareOneStylesheetAndTheIconPaths) {
    open_window();
    std::vector<ui::MainWindowRef> others;
    for (int i = 0; i < 2; ++i) {
        others.push_back(ui::build_main_window(application(), store_, catalogue_));
        gtk_window_present(widget(others.back()->window));
    }
    EXPECT_EQ(search_path_count("resources/icons"), 1);
    EXPECT_EQ(search_path_count("assets"), 1);
    for (const auto& other : others) {
        EXPECT_EQ(other->provider, window_->provider);
    }

    configure([](config::Config& c) {
        c.appearance.theme = "dracula"; // background #282a36
    });
    ui::apply_window_theme(*window_);
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    for (const auto& other : others) {
        ASSERT_TRUE(wait_for_frames(GTK_WIDGET(widget(other->window))));
    }
    const Pixel dracula{0x28, 0x2a, 0x36};
    EXPECT_EQ(pixel_of(widget(window_->header_bar), 3, 3), dracula);
    for (const auto& other : others) {
        EXPECT_EQ(pixel_of(widget(other->header_bar), 3, 3), dracula);
    }

    for (auto& other : others) {
        gtk_window_destroy(widget(other->window));
    }
    others.clear();
    pump_pending();
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    EXPECT_EQ(pixel_of(widget(window_->header_bar), 3, 3), dracula);
}

} // namespace
} // namespace ombrix::test
