// Shortcuts on real keyboards: layouts, keys that belong to the terminal, rebound keys and
// header buttons that must not keep the keyboard.
#include "ui/pane/context_menu.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <gdk/x11/gdkx.h>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    void TearDown() override {
        if (changed_layout_) {
            EXPECT_EQ(std::system("setxkbmap us"), 0);
        }
        WindowTest::TearDown();
    }

    std::string xid() {
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window()));
        return std::to_string(gdk_x11_surface_get_xid(surface));
    }

    void focus_window() {
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + xid()).c_str()), 0);
        pump_for(200);
    }

    void layout(const char* arguments) {
        changed_layout_ = true;
        ASSERT_EQ(std::system((std::string("setxkbmap ") + arguments).c_str()), 0);
        pump_for(300); // the toolkit reloads its keymap from the server's notification
    }

    void press(const std::string& keys) {
        ASSERT_EQ(std::system(("xdotool key " + keys).c_str()), 0);
        pump_for(200);
    }

    // The header button with this tooltip.
    GtkWidget* header_button(const char* tooltip) {
        auto found = find_widgets(window_.header_bar.get(), [tooltip](GtkWidget* widget) {
            const char* text = gtk_widget_get_tooltip_text(widget);
            return GTK_IS_BUTTON(widget) && text != nullptr && std::string(text) == tooltip;
        });
        if (found.empty()) {
            ADD_FAILURE() << "no header button " << tooltip;
            return nullptr;
        }
        return found.front();
    }

    // A real pointer click in the middle of a widget.
    void click(GtkWidget* widget, int button = 1) {
        graphene_point_t centre{static_cast<float>(gtk_widget_get_width(widget)) / 2,
                                static_cast<float>(gtk_widget_get_height(widget)) / 2};
        graphene_point_t at{};
        ASSERT_TRUE(gtk_widget_compute_point(widget, GTK_WIDGET(window()), &centre, &at));
        std::string command =
            "xdotool mousemove --window " + xid() + " " + std::to_string(static_cast<int>(at.x)) +
            " " + std::to_string(static_cast<int>(at.y)) + " click " + std::to_string(button);
        ASSERT_EQ(std::system(command.c_str()), 0);
        pump_for(200);
    }

    bool shows(const terminal::PaneRef& pane, const std::string& text) {
        return pump_until(
            [&] { return terminal_text(pane->terminal()).find(text) != std::string::npos; });
    }

    bool changed_layout_ = false;
};

TEST_F(KeyboardTest, LetterShortcutsWorkOnRussianAndGermanLayouts) {
    open_window();
    focus_window();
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
    pump_for(300);
    press("ctrl+Cyrillic_ie");
    EXPECT_EQ(page_count(), 4);
}

TEST_F(KeyboardTest, KeysWithoutABindingReachTheProgramInTheTerminal) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto pane = focused();
    type(pane, "cat -v\n");
    pump_for(500);
    focus_window();
    // The tab view's own shortcuts would switch to the first tab here.
    press("alt+1 ctrl+Home ctrl+End ctrl+Tab Return");
    EXPECT_TRUE(shows(pane, "^[1^[[1;5H^[[1;5F"));
    EXPECT_EQ(
        adw_tab_view_get_page_position(tab_view(), adw_tab_view_get_selected_page(tab_view())), 1);
}

TEST_F(KeyboardTest, HeaderButtonsGiveTheKeyboardBackToTheTerminal) {
    open_window();
    focus_window();
    auto pane = focused();
    auto* toggle = GTK_TOGGLE_BUTTON(window_.sidebar_toggle.get());
    click(GTK_WIDGET(toggle));
    ASSERT_TRUE(gtk_toggle_button_get_active(toggle));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));
    ASSERT_EQ(std::system("xdotool type 'echo X$((40+2))'"), 0);
    press("Return");
    EXPECT_TRUE(shows(pane, "X42"));
    EXPECT_TRUE(gtk_toggle_button_get_active(toggle)); // Space did not toggle again

    click(header_button("Find (Ctrl+Shift+F)"));
    ASSERT_TRUE(gtk_widget_get_visible(window_.search_row.get()));
    click(header_button("Find (Ctrl+Shift+F)"));
    ASSERT_FALSE(gtk_widget_get_visible(window_.search_row.get()));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));

    click(header_button("New Tab (Ctrl+Shift+T)"));
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    EXPECT_TRUE(gtk_widget_has_focus(focused()->backend().widget()));
}

TEST_F(KeyboardTest, ReboundShortcutsDriveKeysTooltipsAndMenus) {
    config_->shortcuts.new_tab = "<Primary><Alt>n";
    config_->shortcuts.copy = "<Primary><Alt>c";
    config_->shortcuts.search = "no such key";
    open_window();
    focus_window();
    EXPECT_NE(header_button("New Tab (Ctrl+Alt+N)"), nullptr);
    EXPECT_NE(header_button("Find (Ctrl+Shift+F)"), nullptr);
    // The terminal's menu is made by its first real right click.
    EXPECT_EQ(ui::context_menu_of(focused()->terminal()), nullptr);
    click(focused()->backend().widget(), 3);
    GtkPopover* menu = ui::context_menu_of(focused()->terminal());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(menu)));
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
    pump_for(100);

    press("ctrl+shift+t");
    pump_for(200);
    EXPECT_EQ(page_count(), 1);
    press("ctrl+alt+n");
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    press("ctrl+shift+f");
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_visible(window_.search_row.get()); }));
}

} // namespace
} // namespace ombrix::test
