// The preferences dialog: its rows, what opening it does (nothing), and what each change
// writes, saves and applies.
#include "config/storage.hpp"
#include "terminal/shell.hpp"
#include "ui/adw_compat.hpp"
#include "ui/keys/text_entry_keys.hpp"
#include "ui/preferences_dialog/font_chooser.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ombrix::test {
namespace {

namespace compat = ui::compat;

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

class PreferencesTest : public WindowTest {
protected:
    void TearDown() override {
        for (auto& dialog : dialogs_) {
            if (auto alive = dialog.get()) {
                compat::preferences_close(alive.get());
            }
        }
        pump_pending();
        WindowTest::TearDown();
    }

    // Every preferences dialog shown: a window of its own, or a dialog inside a window.
    static std::vector<GtkWidget*> shown_dialogs() {
        std::vector<GtkWidget*> found;
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
            auto* toplevel = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
            g_object_unref(toplevel);
            for (GtkWidget* widget : find_widgets(toplevel, [](GtkWidget* w) {
                     return gtk_widget_has_css_class(w, "ombrix-preferences");
                 })) {
                found.push_back(widget);
            }
        }
        return found;
    }

    // Clicks the header's Preferences button; returns the dialog it opened.
    GtkWidget* open_dialog() {
        auto before = shown_dialogs();
        auto buttons = find_widgets(widget(window_->header_bar), [](GtkWidget* widget) {
            const char* tooltip = gtk_widget_get_tooltip_text(widget);
            return GTK_IS_BUTTON(widget) && tooltip != nullptr &&
                   std::string(tooltip) == "Preferences";
        });
        if (buttons.size() != 1) {
            ADD_FAILURE() << buttons.size() << " preferences buttons";
            return nullptr;
        }
        g_signal_emit_by_name(buttons.front(), "clicked");
        pump_until([&] { return shown_dialogs().size() > before.size(); });
        for (GtkWidget* dialog : shown_dialogs()) {
            if (std::find(before.begin(), before.end(), dialog) == before.end()) {
                dialogs_.emplace_back(dialog);
                return dialog;
            }
        }
        ADD_FAILURE() << "no new dialog";
        return nullptr;
    }

    std::string config_file() { return home_.config_dir() + "/config.toml"; }
    bool config_file_exists() {
        struct stat info {};
        return stat(config_file().c_str(), &info) == 0;
    }

    static std::string title_of(GtkWidget* row) {
        return adw_preferences_row_get_title(ADW_PREFERENCES_ROW(row));
    }

    // The row with this title in the dialog.
    static GtkWidget* row(GtkWidget* dialog, const std::string& title) {
        auto found = find_widgets(dialog, [&](GtkWidget* widget) {
            return ADW_IS_PREFERENCES_ROW(widget) && title_of(widget) == title;
        });
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " rows titled " << title;
            return nullptr;
        }
        return found.front();
    }

    static void set_spin(GtkWidget* dialog, const std::string& title, double value) {
        gtk_adjustment_set_value(compat::spin_row_get_adjustment(row(dialog, title)), value);
    }
    static void set_text(GtkWidget* dialog, const std::string& title, const char* text) {
        gtk_editable_set_text(GTK_EDITABLE(row(dialog, title)), text);
    }
    static void choose(GtkWidget* dialog, const std::string& title, guint position) {
        adw_combo_row_set_selected(ADW_COMBO_ROW(row(dialog, title)), position);
    }
    static guint selected(GtkWidget* dialog, const std::string& title) {
        return adw_combo_row_get_selected(ADW_COMBO_ROW(row(dialog, title)));
    }
    // Flips the switch as a click on it does.
    static void flip(GtkWidget* dialog, const std::string& title) {
        GtkWidget* widget = row(dialog, title);
        compat::switch_row_set_active(widget, !compat::switch_row_get_active(widget));
    }

    config::Config saved() { return config::load_config(home_.config_dir()); }
    // Lets a text row's typing pause long enough to be saved; only for showing that nothing
    // more was written.
    static void pause_typing() { pump_for(static_cast<int>(config::settle_delay.count()) + 200); }
    // Waits for a text row's save, which comes once the typing has paused: on a loaded machine
    // later than the pause itself.
    bool saved_when(const std::function<bool(const config::Config&)>& holds) {
        return pump_until([&] { return holds(saved()); });
    }

    std::vector<GWeakPtr<GtkWidget>> dialogs_;
};

// The button at the end of a font row that opens the font chooser.
GtkWidget* font_chooser_button(GtkWidget* row) {
    auto found = find_widgets(row, [](GtkWidget* w) {
        const char* tooltip = gtk_widget_get_tooltip_text(w);
        return GTK_IS_BUTTON(w) && tooltip != nullptr && std::string(tooltip) == "Choose a Font";
    });
    return found.size() == 1 ? found.front() : nullptr;
}

// The kind of a row as the user sees it, and a spin row's numbers.
std::string describe(GtkWidget* row) {
    std::string text = adw_preferences_row_get_title(ADW_PREFERENCES_ROW(row));
    if (GtkAdjustment* adjustment = compat::spin_row_get_adjustment(row)) {
        char numbers[160];
        g_snprintf(
            numbers, sizeof numbers, " spin %g..%g step %g page %g size %g climb %g digits %u",
            gtk_adjustment_get_lower(adjustment), gtk_adjustment_get_upper(adjustment),
            gtk_adjustment_get_step_increment(adjustment),
            gtk_adjustment_get_page_increment(adjustment), gtk_adjustment_get_page_size(adjustment),
            compat::spin_row_get_climb_rate(row), compat::spin_row_get_digits(row));
        return text + numbers;
    }
    if (compat::switch_row_state(row) != nullptr) {
        return text + " switch";
    }
    if (ADW_IS_COMBO_ROW(row)) {
        std::string labels;
        GListModel* model = adw_combo_row_get_model(ADW_COMBO_ROW(row));
        for (guint i = 0; i < g_list_model_get_n_items(model); ++i) {
            labels +=
                std::string(i ? "|" : " ") + gtk_string_list_get_string(GTK_STRING_LIST(model), i);
        }
        return text + " combo" + labels;
    }
    if (ADW_IS_ENTRY_ROW(row)) {
        return text + " entry" + (font_chooser_button(row) != nullptr ? " with font chooser" : "");
    }
    return text + " ?";
}

TEST_F(PreferencesTest, PagesGroupsAndRowsAsShown) {
    open_window();
    GtkWidget* dialog = open_dialog();
    EXPECT_TRUE(gtk_widget_has_css_class(dialog, "ombrix-preferences"));
    EXPECT_TRUE(gtk_widget_has_css_class(dialog, "ombrix-preferences-dialog"));
    if (GTK_IS_WINDOW(dialog)) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Preferences");
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), window());
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
        EXPECT_TRUE(gtk_window_get_destroy_with_parent(GTK_WINDOW(dialog)));
    } else {
        EXPECT_EQ(gtk_widget_get_root(dialog), GTK_ROOT(window()));
    }

    std::vector<std::string> shown;
    // (The container's own search-results page has no title.)
    for (GtkWidget* page : find_widgets(dialog, [](GtkWidget* w) {
             if (!ADW_IS_PREFERENCES_PAGE(w)) {
                 return false;
             }
             const char* title = adw_preferences_page_get_title(ADW_PREFERENCES_PAGE(w));
             return title != nullptr && *title != '\0';
         })) {
        const char* title = adw_preferences_page_get_title(ADW_PREFERENCES_PAGE(page));
        const char* icon = adw_preferences_page_get_icon_name(ADW_PREFERENCES_PAGE(page));
        shown.push_back(std::string("page ") + (title ? title : "(none)") + " (" +
                        (icon ? icon : "none") + ")");
        for (GtkWidget* group :
             find_widgets(page, [](GtkWidget* w) { return ADW_IS_PREFERENCES_GROUP(w); })) {
            const char* heading = adw_preferences_group_get_title(ADW_PREFERENCES_GROUP(group));
            shown.push_back(std::string("group ") + (heading ? heading : "(none)"));
            for (GtkWidget* r :
                 find_widgets(group, [](GtkWidget* w) { return ADW_IS_PREFERENCES_ROW(w); })) {
                shown.push_back(describe(r));
            }
        }
    }
    // The theme row lists every theme of the catalogue by display name, in order.
    std::string theme_row = "Color Theme combo";
    const char* separator = " ";
    for (const auto& [name, display_name] : catalogue_->list()) {
        theme_row += separator + display_name;
        separator = "|";
    }
    const std::vector<std::string> expected{
        "page Appearance (preferences-desktop-appearance-symbolic)",
        "group Theme",
        theme_row,
        "Window Opacity spin 0.1..1 step 0.05 page 0.1 size 0 climb 0.05 digits 2",
        "group Font",
        "App Font Family entry with font chooser",
        "Terminal Font Family entry with font chooser",
        "Font Size (pt) spin 6..72 step 1 page 2 size 0 climb 1 digits 1",
        "Line Spacing spin 1..2 step 0.05 page 0.25 size 0 climb 0.05 digits 2",
        "group Cursor",
        "Cursor Shape combo Block|I-Beam|Underline",
        "Cursor Blinking combo System Default|Blinking On|Blinking Off",
        "page Terminal (utilities-terminal-symbolic)",
        "group Buffer and Bell",
        "Scrollback Lines spin 100..1e+06 step 1000 page 5000 size 0 climb 1000 digits 0",
        "Audible Bell switch",
        "Confirm Closing Running Processes switch",
        "Copy on Select switch",
        "group General",
        "Default Shell Path (empty for auto-detect) entry",
        "Default Working Directory (empty for home) entry",
        "Restore Session switch",
        "group Shell Integration",
        "Mark Prompts and Report Commands switch",
        "Notify After Long Commands (seconds, 0 for never) spin 0..86400 step 1 page 10 size 0 "
        "climb 1 digits 0",
    };
    EXPECT_THAT(shown, ElementsAreArray(expected));
}

// A name the icon theme lacks falls back to a coloured picture among the monochrome ones.
TEST_F(PreferencesTest, PageIconsAreSymbolicIconsTheIconThemeHas) {
    open_window();
    GtkWidget* dialog = open_dialog();
    GtkIconTheme* icons = gtk_icon_theme_get_for_display(gtk_widget_get_display(dialog));
    int pages = 0;
    for (GtkWidget* page : find_widgets(dialog, [](GtkWidget* w) {
             return ADW_IS_PREFERENCES_PAGE(w) &&
                    adw_preferences_page_get_icon_name(ADW_PREFERENCES_PAGE(w)) != nullptr;
         })) {
        const std::string icon = adw_preferences_page_get_icon_name(ADW_PREFERENCES_PAGE(page));
        EXPECT_TRUE(icon.ends_with("-symbolic")) << icon;
        EXPECT_TRUE(gtk_icon_theme_has_icon(icons, icon.c_str())) << icon;
        ++pages;
    }
    EXPECT_EQ(pages, 2);
}

TEST_F(PreferencesTest, OpeningShowsTheConfigurationAndSavesNothing) {
    configure([](config::Config& c) {
        c.appearance.theme = "nord";
        c.appearance.cursor_shape = "IBeam";
        c.appearance.cursor_blink = "OFF";
        c.appearance.opacity = 0.85;
        c.appearance.font_family = "DejaVu Sans Mono";
        c.appearance.line_spacing = 1.25;
        c.terminal.scrollback_lines = 2500;
        c.terminal.audible_bell = true;
        c.general.confirm_on_close = false;
        c.general.working_directory.reset();
    });
    open_window();
    const config::Config before = *config_;
    ASSERT_FALSE(config_file_exists());

    GtkWidget* dialog = open_dialog();
    auto listed = catalogue_->list();
    ASSERT_LT(selected(dialog, "Color Theme"), listed.size());
    EXPECT_EQ(listed[selected(dialog, "Color Theme")].first, "nord");
    EXPECT_EQ(selected(dialog, "Cursor Shape"), 1u); // "IBeam" selects "I-Beam"
    EXPECT_EQ(selected(dialog, "Cursor Blinking"), 2u);
    auto spin = [&](const char* title) {
        return gtk_adjustment_get_value(compat::spin_row_get_adjustment(row(dialog, title)));
    };
    EXPECT_DOUBLE_EQ(spin("Window Opacity"), 0.85);
    EXPECT_DOUBLE_EQ(spin("Line Spacing"), 1.25);
    EXPECT_DOUBLE_EQ(spin("Scrollback Lines"), 2500);
    EXPECT_DOUBLE_EQ(spin("Font Size (pt)"), 11);
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(row(dialog, "Terminal Font Family"))),
                 "DejaVu Sans Mono");
    EXPECT_STREQ(gtk_editable_get_text(
                     GTK_EDITABLE(row(dialog, "Default Shell Path (empty for auto-detect)"))),
                 "/bin/sh");
    EXPECT_STREQ(gtk_editable_get_text(
                     GTK_EDITABLE(row(dialog, "Default Working Directory (empty for home)"))),
                 "");
    EXPECT_TRUE(compat::switch_row_get_active(row(dialog, "Audible Bell")));
    EXPECT_FALSE(compat::switch_row_get_active(row(dialog, "Confirm Closing Running Processes")));
    EXPECT_TRUE(compat::switch_row_get_active(row(dialog, "Restore Session")));
    EXPECT_FALSE(compat::switch_row_get_active(row(dialog, "Copy on Select")));

    // Saves happen as a setting changes, not later.
    pump_pending();
    EXPECT_FALSE(config_file_exists());
    EXPECT_EQ(*config_, before);

    // The mixed-case form stays until another shape is chosen; I-Beam then writes "ibeam".
    choose(dialog, "Cursor Shape", 2);
    EXPECT_EQ(saved().appearance.cursor_shape, "underline");
    choose(dialog, "Cursor Shape", 1);
    EXPECT_EQ(saved().appearance.cursor_shape, "ibeam");
    EXPECT_EQ(vte_terminal_get_cursor_shape(focused()->terminal()), VTE_CURSOR_SHAPE_IBEAM);
}

TEST_F(PreferencesTest, EachClickOfTheButtonOpensANewDialog) {
    open_window();
    GtkWidget* first = open_dialog();
    GtkWidget* second = open_dialog();
    EXPECT_NE(first, second);
    // Each reads the configuration as it was when it was built.
    set_spin(second, "Font Size (pt)", 20);
    EXPECT_DOUBLE_EQ(
        gtk_adjustment_get_value(compat::spin_row_get_adjustment(row(first, "Font Size (pt)"))),
        11);
}

TEST_F(PreferencesTest, SpinRowsSaveAndApplyToEveryTerminal) {
    open_window();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    GtkWidget* dialog = open_dialog();

    set_spin(dialog, "Font Size (pt)", 14);
    EXPECT_DOUBLE_EQ(config_->appearance.font_size, 14.0);
    EXPECT_DOUBLE_EQ(saved().appearance.font_size, 14.0);
    for (const auto& pane : tabs().all_panes()) {
        const PangoFontDescription* font = vte_terminal_get_font(pane->terminal());
        EXPECT_EQ(pango_font_description_get_size(font), 14 * PANGO_SCALE);
    }

    // Opacity recolours: the terminals' background is drawn with the new alpha.
    set_spin(dialog, "Window Opacity", 0.5);
    EXPECT_DOUBLE_EQ(saved().appearance.opacity, 0.5);
    for (const auto& pane : tabs().all_panes()) {
        GdkRGBA background{};
        vte_terminal_get_color_background_for_draw(pane->terminal(), &background);
        EXPECT_NEAR(background.alpha, 0.5, 1e-6);
    }

    set_spin(dialog, "Scrollback Lines", 4000);
    EXPECT_EQ(saved().terminal.scrollback_lines, 4000);
    for (const auto& pane : tabs().all_panes()) {
        EXPECT_EQ(vte_terminal_get_scrollback_lines(pane->terminal()), 4000);
    }

    // Line spacing is the terminals' cell-height scale.
    set_spin(dialog, "Line Spacing", 1.5);
    EXPECT_DOUBLE_EQ(saved().appearance.line_spacing, 1.5);
    for (const auto& pane : tabs().all_panes()) {
        EXPECT_DOUBLE_EQ(vte_terminal_get_cell_height_scale(pane->terminal()), 1.5);
    }
    // A new terminal starts with it.
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    EXPECT_DOUBLE_EQ(vte_terminal_get_cell_height_scale(focused()->terminal()), 1.5);
}

TEST_F(PreferencesTest, ThemeRowRecoloursAndTheSidebarFollows) {
    open_window();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    GtkWidget* dialog = open_dialog();
    auto listed = catalogue_->list();
    guint dracula = 0;
    for (guint i = 0; i < listed.size(); ++i) {
        if (listed[i].first == "dracula") {
            dracula = i;
        }
    }
    ASSERT_NE(dracula, 0u);
    GtkDropDown* sidebar_themes = window_->sidebar->theme_dropdown();

    choose(dialog, "Color Theme", dracula);
    EXPECT_EQ(saved().appearance.theme, "dracula"); // the name, not the display name
    for (const auto& pane : tabs().all_panes()) {
        GdkRGBA background{};
        vte_terminal_get_color_background_for_draw(pane->terminal(), &background);
        EXPECT_NEAR(background.red, 0x28 / 255.0, 1e-6);
        EXPECT_NEAR(background.green, 0x2a / 255.0, 1e-6);
        EXPECT_NEAR(background.blue, 0x36 / 255.0, 1e-6);
    }
    EXPECT_EQ(gtk_drop_down_get_selected(sidebar_themes), dracula);

    // The sidebar's chooser changes the theme: the dialog's row shows it.
    gtk_drop_down_set_selected(sidebar_themes, 0);
    EXPECT_EQ(saved().appearance.theme, listed[0].first);
    EXPECT_EQ(selected(dialog, "Color Theme"), 0u);
}

TEST_F(PreferencesTest, FontFamilyTypedLetterByLetterIsAppliedAtOnceAndSavedOnce) {
    open_window();
    GtkWidget* dialog = open_dialog();
    GtkEditable* entry = GTK_EDITABLE(row(dialog, "Terminal Font Family"));
    gtk_editable_set_text(entry, "");
    EXPECT_EQ(config_->appearance.font_family, "Monospace"); // an empty text is no family
    std::string typed;
    for (char letter : std::string("Serif")) {
        int position = -1;
        // The "insert-text" signal copies its text as a C string, so it must be terminated.
        const char text[] = {letter, '\0'};
        gtk_editable_insert_text(entry, text, 1, &position);
        typed += letter;
        EXPECT_EQ(config_->appearance.font_family, typed);
        const PangoFontDescription* font = vte_terminal_get_font(focused()->terminal());
        EXPECT_STREQ(pango_font_description_get_family(font), typed.c_str());
    }
    // Written once the typing pauses, not letter by letter.
    EXPECT_FALSE(config_file_exists());
    ASSERT_TRUE(pump_until([&] { return config_file_exists(); }));
    EXPECT_EQ(saved().appearance.font_family, "Serif");
    ASSERT_EQ(unlink(config_file().c_str()), 0);
    pause_typing();
    EXPECT_FALSE(config_file_exists()) << "written again";

    // Clearing leaves the last family in force and in the file.
    gtk_editable_set_text(entry, "");
    EXPECT_STREQ(pango_font_description_get_family(vte_terminal_get_font(focused()->terminal())),
                 "Serif");
    gtk_editable_set_text(entry, "Sans");
    EXPECT_TRUE(
        saved_when([](const config::Config& c) { return c.appearance.font_family == "Sans"; }));
}

// The family names a font chooser lists while its search holds this text.
std::vector<std::string> listed_families(GtkWidget* chooser, const char* search) {
    auto entries = find_widgets(chooser, [](GtkWidget* w) { return GTK_IS_SEARCH_ENTRY(w); });
    if (entries.empty()) {
        ADD_FAILURE() << "no search entry in the font chooser";
        return {};
    }
    gtk_editable_set_text(GTK_EDITABLE(entries.front()), search);
    auto shown = [&] {
        std::vector<std::string> names;
        for (GtkWidget* label : find_widgets(chooser, [](GtkWidget* w) {
                 return GTK_IS_LABEL(w) && gtk_widget_get_mapped(w);
             })) {
            names.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
        }
        return names;
    };
    // The chooser fills and filters its list after the search changed; on a loaded machine
    // that takes a while. Once the first family matching the search shows, the rest follow
    // within the same filtering.
    pump_until([&] {
        const auto names = shown();
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return name.find(search) != std::string::npos;
        });
    });
    pump_for(300);
    return shown();
}

// The fonts are those the setup installs (DejaVu Sans Mono, DejaVu Serif).
TEST_F(PreferencesTest, TheFontChooserOffersFixedWidthFamiliesAndPutsTheChoiceInTheRow) {
    open_window();
    GtkWidget* dialog = open_dialog();
    auto open_chooser = [&](GtkWidget* row) -> GtkWidget* {
        GtkWidget* button = font_chooser_button(row);
        EXPECT_NE(button, nullptr);
        if (button == nullptr) {
            return nullptr;
        }
        g_signal_emit_by_name(button, "clicked");
        GtkWidget* chooser = ui::open_font_chooser(row);
        EXPECT_TRUE(chooser != nullptr && GTK_IS_FONT_CHOOSER(chooser));
        if (chooser != nullptr) {
            EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
            EXPECT_EQ(gtk_font_chooser_get_level(GTK_FONT_CHOOSER(chooser)),
                      GTK_FONT_CHOOSER_LEVEL_FAMILY);
        }
        return chooser;
    };
    using ::testing::Contains;

    // The terminal's chooser lists the fixed-width family, not the proportional one.
    GtkWidget* terminal_row = row(dialog, "Terminal Font Family");
    GtkWidget* chooser = open_chooser(terminal_row);
    ASSERT_NE(chooser, nullptr);
    const auto terminal_fonts = listed_families(chooser, "DejaVu");
    EXPECT_THAT(terminal_fonts, Contains("DejaVu Sans Mono"));
    EXPECT_THAT(terminal_fonts, Not(Contains("DejaVu Serif")));

    // The family chosen goes into the row, the configuration and the file.
    gtk_font_chooser_set_font(GTK_FONT_CHOOSER(chooser), "DejaVu Sans Mono 11");
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_OK);
    ASSERT_TRUE(pump_until([&] { return ui::open_font_chooser(terminal_row) == nullptr; }));
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(terminal_row)), "DejaVu Sans Mono");
    EXPECT_EQ(config_->appearance.font_family, "DejaVu Sans Mono");
    EXPECT_STREQ(pango_font_description_get_family(vte_terminal_get_font(focused()->terminal())),
                 "DejaVu Sans Mono");
    ASSERT_TRUE(pump_until([&] { return saved().appearance.font_family == "DejaVu Sans Mono"; }));

    // The interface font's chooser lists both; cancelled, it changes nothing.
    GtkWidget* app_row = row(dialog, "App Font Family");
    GtkWidget* app_chooser = open_chooser(app_row);
    ASSERT_NE(app_chooser, nullptr);
    const auto app_fonts = listed_families(app_chooser, "DejaVu");
    EXPECT_THAT(app_fonts, Contains("DejaVu Sans Mono"));
    EXPECT_THAT(app_fonts, Contains("DejaVu Serif"));
    gtk_dialog_response(GTK_DIALOG(app_chooser), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(pump_until([&] { return ui::open_font_chooser(app_row) == nullptr; }));
    EXPECT_EQ(config_->appearance.app_font_family, "Poppins");
}

// The clipboard bindings work on the text of the dialog's fields, whether the dialog is a window
// of its own or lies inside the main window.
TEST_F(PreferencesTest, ClipboardKeysPasteIntoTheDialogsTextFields) {
    open_window();
    GtkWidget* dialog = open_dialog();
    GtkWidget* shell_row = row(dialog, "Default Shell Path (empty for auto-detect)");
    GtkWindow* holder = GTK_WINDOW(gtk_widget_get_root(dialog));
    gdk_clipboard_set_text(gtk_widget_get_clipboard(shell_row), "/usr/bin/zsh");
    ASSERT_TRUE(focus_window(holder));
    ASSERT_TRUE(gtk_widget_grab_focus(shell_row));
    ASSERT_TRUE(pump_until([&] { return ui::focused_text(GTK_WIDGET(holder)) != nullptr; }));
    ASSERT_TRUE(press_keys("ctrl+shift+v"));
    EXPECT_TRUE(pump_until([&] {
        return std::string(gtk_editable_get_text(GTK_EDITABLE(shell_row))) == "/usr/bin/zsh";
    })) << gtk_editable_get_text(GTK_EDITABLE(shell_row));
}

// What was typed is written as soon as the row loses the keyboard or the dialog closes,
// before the typing's pause ends.
TEST_F(PreferencesTest, LeavingTheRowOrClosingTheDialogSavesWhatWasTyped) {
    open_window();
    GtkWidget* dialog = open_dialog();
    GtkWidget* family = row(dialog, "Terminal Font Family");
    ASSERT_TRUE(gtk_widget_grab_focus(family));
    pump_for(50);
    gtk_editable_set_text(GTK_EDITABLE(family), "Serif");
    ASSERT_FALSE(config_file_exists());
    // (To a row that is no text, so closing below takes no text row's keyboard away.)
    ASSERT_TRUE(gtk_widget_grab_focus(row(dialog, "Cursor Shape")));
    EXPECT_EQ(saved().appearance.font_family, "Serif");

    gtk_editable_set_text(GTK_EDITABLE(family), "Sans");
    GWeakPtr<GtkWidget> weak_dialog(dialog);
    compat::preferences_close(dialog);
    ASSERT_TRUE(pump_until([&] {
        auto alive = weak_dialog.get();
        return !alive || !gtk_widget_get_realized(alive.get());
    }));
    EXPECT_EQ(saved().appearance.font_family, "Sans");
}

TEST_F(PreferencesTest, BlankShellPathIsSavedAsNotSet) {
    open_window();
    GtkWidget* dialog = open_dialog();
    const std::string title = "Default Shell Path (empty for auto-detect)";

    set_text(dialog, title, "/bin/sh ");
    EXPECT_TRUE(saved_when([](const config::Config& c) { return c.general.shell == "/bin/sh "; }));

    set_text(dialog, title, "  ");
    EXPECT_EQ(config_->general.shell, std::nullopt);
    EXPECT_TRUE(pump_until([&] {
        return read_file(config_file()).find("shell =") == std::string::npos;
    })) << read_file(config_file());
    // The next tab's shell is chosen automatically again.
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(focused()->shell(), terminal::resolve_shell(std::nullopt, std::nullopt).shell);

    set_text(dialog, "Default Working Directory (empty for home)", "/tmp");
    EXPECT_TRUE(
        saved_when([](const config::Config& c) { return c.general.working_directory == "/tmp"; }));
    set_text(dialog, "Default Working Directory (empty for home)", "");
    EXPECT_TRUE(saved_when([](const config::Config& c) { return !c.general.working_directory; }));
}

TEST_F(PreferencesTest, ClosingABusyTabAsksOnlyWhenConfirmationIsOn) {
    open_window();
    GtkWidget* dialog = open_dialog();
    flip(dialog, "Confirm Closing Running Processes");
    EXPECT_FALSE(config_->general.confirm_on_close);
    EXPECT_FALSE(saved().general.confirm_on_close);
    compat::preferences_close(dialog);
    pump_pending();

    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto busy = focused();
    type(busy, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(busy));
    const pid_t shell = static_cast<pid_t>(busy->child_pid());
    busy.reset();
    tabs().close_tab();
    // Closed without a question, its shell hung up.
    EXPECT_TRUE(pump_until([&] { return page_count() == 1; }));
    EXPECT_TRUE(pump_until([&] { return all_ended({shell}); }));
}

TEST_F(PreferencesTest, WindowSizeIsRestoredOnlyWhenAsked) {
    configure([](config::Config& c) {
        c.window.width = 700;
        c.window.height = 500;
        c.window.is_maximized = true;
    });
    open_window();
    GtkWidget* dialog = open_dialog();
    flip(dialog, "Restore Session");
    EXPECT_FALSE(saved().general.restore_window_state);
    compat::preferences_close(dialog);
    gtk_window_destroy(window());
    window_ = {};
    pump_pending();

    configure([](config::Config& c) {
        c.window.width = 700;
        c.window.height = 500;
        c.window.is_maximized = true;
    });
    open_window();
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window(), &width, &height);
    EXPECT_EQ(width, config::Config{}.window.width);
    EXPECT_EQ(height, config::Config{}.window.height);
    EXPECT_FALSE(gtk_window_is_maximized(window()));
    // Sizes are still recorded, for when restoring is turned back on: the size the window
    // settles at after a resize (the display may answer with another size than the one
    // asked for; a size is written once it has settled).
    gtk_window_set_default_size(window(), 810, 610);
    EXPECT_TRUE(pump_until([&] {
        int settled_width = 0;
        int settled_height = 0;
        gtk_window_get_default_size(window(), &settled_width, &settled_height);
        const auto recorded = saved().window;
        return recorded.width == settled_width && recorded.height == settled_height &&
               recorded.width != 700 && recorded.height != 500;
    })) << saved().window.width
        << "x" << saved().window.height;
}

TEST_F(PreferencesTest, CopyOnSelectIsSaved) {
    open_window();
    GtkWidget* dialog = open_dialog();
    flip(dialog, "Copy on Select");
    EXPECT_TRUE(config_->terminal.copy_on_select);
    EXPECT_TRUE(saved().terminal.copy_on_select);
    flip(dialog, "Copy on Select");
    EXPECT_FALSE(saved().terminal.copy_on_select);
}

// The shell integration's rows: the switch is saved and new shells follow it (the shells
// running keep theirs); the notification threshold is saved as whole seconds.
TEST_F(PreferencesTest, ShellIntegrationRowsAreSavedAndNewShellsFollow) {
    configure([](config::Config& c) { c.general.shell = "/bin/bash"; });
    open_window();
    auto first = focused();
    ASSERT_TRUE(pump_until([&] { return first->reports_commands(); }));
    GtkWidget* dialog = open_dialog();
    flip(dialog, "Mark Prompts and Report Commands");
    EXPECT_FALSE(saved().terminal.shell_integration);
    set_spin(dialog, "Notify After Long Commands (seconds, 0 for never)", 25);
    EXPECT_EQ(saved().terminal.notify_after_seconds, 25);

    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    EXPECT_FALSE(focused()->reports_commands());
    EXPECT_TRUE(first->reports_commands());
}

} // namespace
} // namespace ombrix::test
