/*
 * Checks that the stylesheets built from themes parse in a real GTK CSS provider and, once added
 * to the display, take effect on widgets. ProviderLoad collects every parsing error the provider
 * reports; tests require the count to be zero and print the collected messages when it is not.
 * Tests that check the applied style add the provider to the default display at user priority,
 * create a window, and compare its style colour or its Pango font with the theme. The provider is
 * removed when ProviderLoad is destroyed, so later tests do not inherit it.
 */
#include "gui_fixture.hpp"
#include "theme/catalogue.hpp"
#include "theme/color.hpp"
#include "theme/stylesheet.hpp"
#include "ui/adw_compat.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>
#include <vector>

namespace ombrix::theme {
namespace {

// Loads CSS into a real provider and keeps every parsing error GTK reports.
class ProviderLoad {
public:
    // The handler keeps a pointer to errors_ and formats each error with its section location.
    ProviderLoad() : provider_(adopt(gtk_css_provider_new())) {
        connect<void(GtkCssProvider*, GtkCssSection*, const GError*)>(
            provider_.get(), "parsing-error",
            [errors = &errors_](GtkCssProvider*, GtkCssSection* section, const GError* error) {
                GCharPtr where(gtk_css_section_to_string(section));
                errors->push_back(std::string(where.get()) + ": " + error->message);
            });
    }
    // Not copyable, because the signal handler holds a pointer to this object's errors_; a copy
    // would leave it pointing at the original's vector.
    ProviderLoad(const ProviderLoad&) = delete;
    ProviderLoad& operator=(const ProviderLoad&) = delete;
    // Removing the provider only when it was added keeps one test's styles from reaching the next.
    ~ProviderLoad() {
        if (added_) {
            gtk_style_context_remove_provider_for_display(gdk_display_get_default(),
                                                          GTK_STYLE_PROVIDER(provider_.get()));
        }
    }

    void load(const std::string& css) { ui::compat::css_provider_load(provider_.get(), css); }
    void add_to_display() {
        gtk_style_context_add_provider_for_display(gdk_display_get_default(),
                                                   GTK_STYLE_PROVIDER(provider_.get()),
                                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
        added_ = true;
    }
    std::string errors() const {
        std::string all;
        for (const auto& e : errors_) {
            all += e + "\n";
        }
        return all;
    }
    std::size_t error_count() const { return errors_.size(); }

private:
    // Declared before provider_, so errors_ is destroyed after the provider whose handler writes
    // into it.
    std::vector<std::string> errors_;
    GObjectPtr<GtkCssProvider> provider_;
    bool added_ = false;
};

// A theme parsed from TOML with the light flag and a full 16-colour palette, checked for both
// parsing and validation.
Theme light_theme() {
    auto theme = Theme::from_toml(R"(name = "paper"
display_name = "Paper"
dark = false
background = "#ffffff"
foreground = "#202020"
palette = ["#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa",
           "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff",
           "#55ffff", "#ffffff"]
)");
    EXPECT_TRUE(theme.has_value());
    EXPECT_TRUE(theme->validate().has_value());
    return *theme;
}

GdkRGBA color_of(GtkWidget* widget) {
    GdkRGBA color{};
    // The style context colour API is deprecated in GTK 4, so the warning is silenced around the
    // one call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), &color);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return color;
}

void expect_color(GtkWidget* widget, const std::string& hex) {
    auto want = parse_hex_color(hex);
    ASSERT_TRUE(want.has_value());
    GdkRGBA got = color_of(widget);
    // A tolerance of 1e-3 per channel allows for float rounding in CSS colour parsing.
    EXPECT_NEAR(got.red, want->red, 1e-3) << hex;
    EXPECT_NEAR(got.green, want->green, 1e-3) << hex;
    EXPECT_NEAR(got.blue, want->blue, 1e-3) << hex;
    EXPECT_NEAR(got.alpha, want->alpha, 1e-3) << hex;
}

TEST(StylesheetProvider, EveryBuiltInThemeParsesWithoutAnError) {
    // A themes directory that does not exist leaves only the built-in themes, of which exactly 12
    // are expected.
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    auto list = catalogue.list();
    ASSERT_EQ(list.size(), 12u);
    for (const auto& [name, display_name] : list) {
        ProviderLoad load;
        load.load(build_stylesheet(catalogue.get(name), "Poppins"));
        EXPECT_EQ(load.error_count(), 0u) << name << ":\n" << load.errors();
    }
}

TEST(StylesheetProvider, LightThemeParsesWithoutAnError) {
    ProviderLoad load;
    // The family has spaces on both sides, and the stylesheet must still parse.
    load.load(build_stylesheet(light_theme(), "  Cantarell  "));
    EXPECT_EQ(load.error_count(), 0u) << load.errors();
}

TEST(StylesheetProvider, ThemeColoursWrittenWithoutHashStillApply) {
    // "cdd6f4" and "+f+f+f" are valid theme colours; the stylesheet must give GTK a form it
    // reads, or the window silently keeps the toolkit's colours.
    Theme theme = light_theme();
    // The surrounding spaces and the missing hash must both pass validation and reach GTK in a
    // form it parses.
    theme.background = " 181825 ";
    theme.foreground = "cdd6f4";
    ASSERT_TRUE(theme.validate().has_value());
    ProviderLoad load;
    load.load(build_stylesheet(theme, ""));
    EXPECT_EQ(load.error_count(), 0u) << load.errors();
    load.add_to_display();

    GtkWidget* window = gtk_window_new();
    g_object_ref_sink(window);
    // The window's style colour equals the hex-less foreground, so the rule reached GTK.
    expect_color(window, "#cdd6f4");
    gtk_window_destroy(GTK_WINDOW(window));
    g_object_unref(window);
}

TEST(StylesheetProvider, FontFamilyCannotBreakOutOfItsString) {
    // The family holds a quote, braces, a backslash and a line feed, each of which could end the
    // CSS string if it were copied raw.
    const std::string family = "Evil\" } window { color: #ff0000; } label { x: \"\\}\nEnd";
    auto catalogue = ThemeCatalogue::load_from("/nonexistent/ombrix/themes");
    Theme nord = catalogue.get("nord");

    ProviderLoad load;
    load.load(build_stylesheet(nord, family));
    EXPECT_EQ(load.error_count(), 0u) << load.errors();
    load.add_to_display();

    GtkWidget* window = gtk_window_new();
    g_object_ref_sink(window);
    GtkWidget* label = gtk_label_new("text");
    gtk_window_set_child(GTK_WINDOW(window), label);

    // Rule 2, right after the font rule, still colours the window with the theme.
    expect_color(window, nord.foreground);
    // The whole family, quote, backslash, brace and line feed included, reached Pango.
    const PangoFontDescription* font =
        pango_context_get_font_description(gtk_widget_get_pango_context(label));
    ASSERT_NE(font, nullptr);
    const char* families = pango_font_description_get_family(font);
    ASSERT_NE(families, nullptr);
    // The stylesheet lists the configured family, then Poppins and sans-serif as fallbacks.
    EXPECT_EQ(std::string(families), family + ",Poppins,sans-serif");

    gtk_window_destroy(GTK_WINDOW(window));
    g_object_unref(window);
}

} // namespace
} // namespace ombrix::theme
