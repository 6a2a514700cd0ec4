// Real keys and pointer on a real window: layouts, keys that belong to the terminal, rebound
// keys, header buttons that must not keep the keyboard, and selections made by dragging.
#include "ui/adw_compat.hpp"
#include "ui/pane/context_menu.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

class RealInputTest : public WindowTest {
protected:
    void TearDown() override {
        if (changed_layout_) {
            EXPECT_EQ(std::system("setxkbmap us"), 0);
        }
        WindowTest::TearDown();
    }

    void layout(const char* arguments) {
        changed_layout_ = true;
        ASSERT_EQ(std::system((std::string("setxkbmap ") + arguments).c_str()), 0);
        // The toolkit reloads its keymap from the server's notification, which comes before
        // any key pressed after the change.
        ASSERT_TRUE(wait_for_input(window()));
    }

    void press(const std::string& keys) { ASSERT_TRUE(press_keys(keys)); }

    // The header button with this tooltip.
    GtkWidget* header_button(const char* tooltip) {
        auto found = find_widgets(widget(window_->header_bar), [tooltip](GtkWidget* widget) {
            const char* text = gtk_widget_get_tooltip_text(widget);
            return GTK_IS_BUTTON(widget) && text != nullptr && std::string(text) == tooltip;
        });
        if (found.empty()) {
            ADD_FAILURE() << "no header button " << tooltip;
            return nullptr;
        }
        return found.front();
    }

    // A real pointer click in the middle of a widget, handled by the time this returns.
    void click_and_wait(GtkWidget* widget, int button = 1) {
        ASSERT_TRUE(click(widget, button));
        ASSERT_TRUE(wait_for_input(window()));
    }

    // The row of the terminal's screen (0 at the top) whose text starts with word.
    static std::optional<int> screen_row_starting_with(VteTerminal* terminal,
                                                       const std::string& word) {
        GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal));
        const auto top = static_cast<glong>(gtk_adjustment_get_value(scroll));
        const glong columns = vte_terminal_get_column_count(terminal);
        for (glong row = 0; row < vte_terminal_get_row_count(terminal); ++row) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            char* text = vte_terminal_get_text_range(terminal, top + row, 0, top + row, columns,
                                                     nullptr, nullptr, nullptr);
            G_GNUC_END_IGNORE_DEPRECATIONS
            const bool starts = text != nullptr && std::string(text).rfind(word, 0) == 0;
            g_free(text);
            if (starts) {
                return static_cast<int>(row);
            }
        }
        return std::nullopt;
    }

    // A real drag with the primary button along one row of the terminal's screen, from its
    // left edge to the given column, in small pointer steps as a hand makes them. Returns
    // whether the terminal then holds a selection.
    bool drag_along_row(const terminal::PaneRef& pane, int row, int to_column) {
        VteTerminal* terminal = pane->terminal();
        const auto cell_width = static_cast<float>(vte_terminal_get_char_width(terminal));
        const auto cell_height = static_cast<float>(vte_terminal_get_char_height(terminal));
        const float row_y = cell_height * (static_cast<float>(row) + 0.5f);
        // The press must land where the toolkit thinks it does: the pointer is moved to the
        // start until the terminal itself reports it there, so a frame still settling after
        // the focus change cannot shift the drag onto another row. Each later step, too, is
        // seen by the terminal before the next one is made, as a hand's moves are.
        struct Seen {
            double x = -1, y = -1;
        } seen;
        GtkEventController* motion = gtk_event_controller_motion_new();
        auto record = +[](GtkEventControllerMotion*, double x, double y, gpointer data) {
            auto* where = static_cast<Seen*>(data);
            where->x = x;
            where->y = y;
        };
        g_signal_connect(motion, "motion", G_CALLBACK(record), &seen);
        gtk_widget_add_controller(GTK_WIDGET(terminal), motion);
        auto seen_at = [&](float x, int timeout_ms) {
            return pump_until(
                [&] { return std::abs(seen.x - x) < 2 && std::abs(seen.y - row_y) < 2; },
                timeout_ms);
        };
        const float start_x = cell_width / 2;
        bool placed = false;
        for (int attempt = 0; attempt < 20 && !placed; ++attempt) {
            EXPECT_TRUE(pointer_at(GTK_WIDGET(terminal), {start_x, row_y}));
            placed = seen_at(start_x, 150);
        }
        EXPECT_TRUE(placed) << "pointer seen at " << seen.x << "," << seen.y << ", wanted "
                            << start_x << "," << row_y;

        EXPECT_TRUE(pointer_at(GTK_WIDGET(terminal), {start_x, row_y}, "mousedown 1"));
        const int steps = 6;
        for (int step = 1; step <= steps; ++step) {
            const float x = cell_width * static_cast<float>(to_column) * step / steps;
            EXPECT_TRUE(pointer_at(GTK_WIDGET(terminal), {x, row_y}));
            EXPECT_TRUE(seen_at(x, 3000)) << "step " << step;
        }
        gtk_widget_remove_controller(GTK_WIDGET(terminal), motion);
        EXPECT_TRUE(xdotool("mouseup 1"));
        // The release ends the selection; the copy, where switched on, follows when the loop
        // is next idle.
        EXPECT_TRUE(wait_for_input(window()));
        pump_pending();
        return vte_terminal_get_has_selection(terminal);
    }

    bool changed_layout_ = false;
};

TEST_F(RealInputTest, LetterShortcutsWorkOnRussianAndGermanLayouts) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    // Russian alone: the key's US position decides (Cyrillic_ie sits on T, Cyrillic_u on E).
    layout("ru");
    press("ctrl+shift+Cyrillic_ie");
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    press("ctrl+shift+Cyrillic_u");
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    // Russian with a US group: that group's letter decides.
    layout("-layout ru,us");
    press("ctrl+shift+Cyrillic_ie");
    ASSERT_TRUE(pump_until([&] { return page_count() == 3; }));
    ASSERT_TRUE(wait_for_shells());
    // German: its own letters count, so T is still T.
    layout("de");
    press("ctrl+shift+t");
    ASSERT_TRUE(pump_until([&] { return page_count() == 4; }));
    ASSERT_TRUE(wait_for_shells());
    // Keys without a binding still reach the terminal on a non-Latin layout.
    layout("ru");
    auto pane = focused();
    type(pane, "cat > /dev/null\n");
    ASSERT_TRUE(wait_for_child_program(pane, "cat"));
    press("ctrl+Cyrillic_ie");
    ASSERT_TRUE(wait_for_input(window()));
    EXPECT_EQ(page_count(), 4);
}

// Ctrl+comma opens the preferences on a Latin layout and, found by the key's place like the
// bindings, on a Russian one.
TEST_F(RealInputTest, ControlCommaOpensThePreferencesOnEveryLayout) {
    open_window();
    for (const char* arguments : {"us", "ru", "-layout ru,us"}) {
        SCOPED_TRACE(arguments);
        layout(arguments);
        ASSERT_TRUE(focus_window(window()));
        press(std::string(arguments) == "us" ? "ctrl+comma" : "ctrl+Cyrillic_be");
        ASSERT_TRUE(pump_until([&] { return shown_anywhere("ombrix-preferences") != nullptr; }));
        ui::compat::preferences_close(shown_anywhere("ombrix-preferences"));
        ASSERT_TRUE(pump_until([&] { return shown_anywhere("ombrix-preferences") == nullptr; }));
    }
}

// F9 and the Alt+arrows are the program's while one runs in the foreground (htop's F9 Kill, a
// shell's or tmux's Alt+arrows). At the prompt F9 toggles the sidebar, and the Alt+arrows move
// between panes when there is another pane; keys with Control act whatever runs.
TEST_F(RealInputTest, KeysWithoutControlBelongToTheProgramInTheForeground) {
    open_window();
    ASSERT_TRUE(wait_for_shells());
    auto upper = focused();
    auto* toggle = widget(window_->sidebar_toggle);
    ASSERT_TRUE(focus_window(window()));

    // A single pane: Alt+Left reaches the shell even at its prompt.
    press("alt+Left");
    EXPECT_TRUE(comes_to_show(upper, "^[[1;3D"));
    press("ctrl+u");
    press("F9");
    ASSERT_TRUE(pump_until([&] { return gtk_toggle_button_get_active(toggle) != FALSE; }));
    press("F9");
    ASSERT_TRUE(pump_until([&] { return gtk_toggle_button_get_active(toggle) == FALSE; }));

    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto lower = focused();
    ASSERT_NE(lower, upper);
    type(lower, "cat -v\n");
    ASSERT_TRUE(wait_for_child_program(lower, "cat"));
    press("F9 alt+Up Return");
    EXPECT_TRUE(comes_to_show(lower, "^[[20~^[[1;3A"));
    EXPECT_FALSE(gtk_toggle_button_get_active(toggle));
    EXPECT_EQ(focused(), lower);
    press("ctrl+shift+b");
    ASSERT_TRUE(pump_until([&] { return gtk_toggle_button_get_active(toggle) != FALSE; }));
    press("ctrl+shift+b");
    ASSERT_TRUE(pump_until([&] { return gtk_toggle_button_get_active(toggle) == FALSE; }));

    // Back at the prompt, Alt+Up moves to the other pane.
    press("ctrl+c");
    ASSERT_TRUE(pump_until([&] { return lower->shell_holds_terminal(); }));
    press("alt+Up");
    EXPECT_TRUE(pump_until([&] { return focused() == upper; }));
}

// Choosing a theme in the sidebar gives the keyboard back to the terminal: what is typed next
// runs in the shell.
TEST_F(RealInputTest, ChoosingAThemeGivesTheKeyboardBackToTheTerminal) {
    open_window();
    auto pane = focused();
    ASSERT_TRUE(focus_window(window()));
    press("F9");
    GtkWidget* chooser = GTK_WIDGET(window_->sidebar->theme_dropdown());
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(chooser); }));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 30));
    const std::string before = store_->current().appearance.theme;

    // Opened with the pointer, a theme chosen in its list with the keys.
    ASSERT_TRUE(click(chooser));
    ASSERT_TRUE(pump_until([&] { return has_open_popover(chooser); }));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 2));
    press("Down Return");
    ASSERT_TRUE(pump_until([&] { return store_->current().appearance.theme != before; }));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_has_focus(pane->backend().widget()); }));
    ASSERT_TRUE(type_text("echo X$((40+2))"));
    press("Return");
    EXPECT_TRUE(comes_to_show(pane, "X42"));
}

TEST_F(RealInputTest, KeysWithoutABindingReachTheProgramInTheTerminal) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto pane = focused();
    type(pane, "cat -v\n");
    ASSERT_TRUE(wait_for_child_program(pane, "cat"));
    ASSERT_TRUE(focus_window(window()));
    // The tab view's own shortcuts would switch to the first tab here.
    press("alt+1 ctrl+Home ctrl+End ctrl+Tab Return");
    EXPECT_TRUE(comes_to_show(pane, "^[1^[[1;5H^[[1;5F"));
    EXPECT_EQ(
        adw_tab_view_get_page_position(tab_view(), adw_tab_view_get_selected_page(tab_view())), 1);
}

TEST_F(RealInputTest, HeaderButtonsGiveTheKeyboardBackToTheTerminal) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    auto pane = focused();
    auto* toggle = widget(window_->sidebar_toggle);
    click_and_wait(GTK_WIDGET(toggle));
    ASSERT_TRUE(gtk_toggle_button_get_active(toggle));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));
    ASSERT_TRUE(type_text("echo X$((40+2))"));
    press("Return");
    EXPECT_TRUE(comes_to_show(pane, "X42"));
    EXPECT_TRUE(gtk_toggle_button_get_active(toggle)); // Space did not toggle again

    click_and_wait(header_button("Find (Ctrl+Shift+F)"));
    ASSERT_TRUE(gtk_widget_get_visible(window_->search_bar->widget()));
    click_and_wait(header_button("Find (Ctrl+Shift+F)"));
    ASSERT_FALSE(gtk_widget_get_visible(window_->search_bar->widget()));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));

    click_and_wait(header_button("New Tab (Ctrl+Shift+T)"));
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    EXPECT_TRUE(gtk_widget_has_focus(focused()->backend().widget()));
}

TEST_F(RealInputTest, ReboundShortcutsDriveKeysTooltipsAndMenus) {
    configure([](config::Config& c) {
        c.shortcuts[ui::WindowAction::new_tab] = "<Primary><Alt>n";
        c.shortcuts[ui::WindowAction::copy] = "<Primary><Alt>c";
        c.shortcuts[ui::WindowAction::search] = "no such key";
    });
    open_window();
    ASSERT_TRUE(focus_window(window()));
    EXPECT_NE(header_button("New Tab (Ctrl+Alt+N)"), nullptr);
    EXPECT_NE(header_button("Find (Ctrl+Shift+F)"), nullptr);
    // The terminal's menu is made by its first real right click.
    EXPECT_EQ(ui::context_menu_of(focused()->terminal()), nullptr);
    ASSERT_TRUE(click(focused()->backend().widget(), 3));
    GtkPopover* menu = nullptr;
    ASSERT_TRUE(pump_until([&] {
        menu = ui::context_menu_of(focused()->terminal());
        return menu != nullptr && gtk_widget_get_visible(GTK_WIDGET(menu));
    }));
    std::vector<std::string> labels;
    for (GtkWidget* label : find_widgets(GTK_WIDGET(menu), [](GtkWidget* widget) {
             return GTK_IS_LABEL(widget) &&
                    gtk_widget_has_css_class(widget, "ombrix-context-shortcut");
         })) {
        labels.push_back(gtk_label_get_text(GTK_LABEL(label)));
    }
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Ctrl+Alt+C", "Ctrl+Shift+A", "Ctrl+Shift+V"}));
    gtk_popover_popdown(menu);
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(GTK_WIDGET(menu)); }));

    press("ctrl+shift+t");
    ASSERT_TRUE(wait_for_input(window()));
    EXPECT_EQ(page_count(), 1);
    press("ctrl+alt+n");
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    press("ctrl+shift+f");
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_visible(window_->search_bar->widget()); }));
}

TEST_F(RealInputTest, DraggedSelectionIsCopiedOnlyWithCopyOnSelect) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    auto pane = focused();
    GtkWidget* widget = pane->backend().widget();
    // Prints the word alone on a line (the typed command line never starts with it) and drags
    // across it.
    auto print_and_drag_across = [&](const std::string& word) {
        type(pane, ("printf '%s\\n' " + word + "\n").c_str());
        std::optional<int> row;
        ASSERT_TRUE(pump_until([&] {
            row = screen_row_starting_with(pane->terminal(), word);
            return row.has_value();
        }));
        ASSERT_TRUE(drag_along_row(pane, *row, static_cast<int>(word.size()) + 4));
    };
    auto strip = [](std::string text) {
        while (!text.empty() && g_ascii_isspace(text.back())) {
            text.pop_back();
        }
        return text;
    };
    gdk_clipboard_set_text(gtk_widget_get_clipboard(widget), "before");

    // Off (the default): the drag selects, the clipboard keeps what it had.
    print_and_drag_across("UNCOPIED");
    EXPECT_EQ(clipboard_text(widget), "before");

    // On, as the preferences switch sets it: the finished selection is the clipboard's text.
    pane->backend().set_copy_on_select(true);
    print_and_drag_across("SELECTED");
    auto copied = clipboard_text(widget);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(strip(*copied), "SELECTED");
}

TEST_F(RealInputTest, ControlCommaOpensThePreferences) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    // Preferences shown anywhere: a window of their own on older libadwaita, a dialog
    // attached to the window on newer ones.
    auto preferences_windows = [&] {
        GListModel* toplevels = gtk_window_get_toplevels();
        std::size_t count = 0;
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
            auto* toplevel = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
            count += find_widgets(toplevel, [](GtkWidget* widget) {
                         const std::string type = G_OBJECT_TYPE_NAME(widget);
                         return gtk_widget_get_mapped(widget) &&
                                (type == "AdwPreferencesWindow" || type == "AdwPreferencesDialog");
                     }).size();
            g_object_unref(toplevel);
        }
        return count;
    };
    press("ctrl+shift+comma");
    ASSERT_TRUE(wait_for_input(window()));
    EXPECT_EQ(preferences_windows(), 0);
    press("ctrl+comma");
    EXPECT_TRUE(pump_until([&] { return preferences_windows() == 1; }));
}

} // namespace
} // namespace ombrix::test
