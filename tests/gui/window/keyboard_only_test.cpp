// Everything without the mouse: real keys through the X server reach the sidebar's rows and
// theme chooser and the preferences' rows, in reading order, and Escape gives the keyboard back.
#include "ui/adw_compat.hpp"
#include "ui/preferences_dialog/preference_rows.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

class KeyboardOnlyTest : public WindowTest {
protected:
    void TearDown() override {
        for (auto& dialog : dialogs_) {
            if (auto alive = dialog.get()) {
                ui::compat::preferences_close(alive.get());
            }
        }
        pump_pending();
        WindowTest::TearDown();
    }

    void press(const std::string& keys) { ASSERT_TRUE(press_keys(keys)); }

    // The widget with the keyboard focus in the window that holds `inside`.
    static GtkWidget* focus_in_window_of(GtkWidget* inside) {
        GtkRoot* root = gtk_widget_get_root(inside);
        return GTK_IS_WINDOW(root) ? gtk_window_get_focus(GTK_WINDOW(root)) : nullptr;
    }

    static bool is_within(GtkWidget* widget, GtkWidget* ancestor) {
        return widget != nullptr &&
               (widget == ancestor || gtk_widget_is_ancestor(widget, ancestor));
    }

    bool terminal_has_keyboard() {
        auto pane = focused();
        return pane && gtk_widget_has_focus(pane->backend().widget());
    }

    // Presses Tab (or another key) until the focus is within `target`; false after `limit`
    // presses, saying where the focus went. Each press is handled (the focus has moved) before
    // the next.
    bool move_focus_into(GtkWidget* target, const std::string& key, int limit,
                         std::vector<GtkWidget*>* visited = nullptr) {
        std::string path;
        GtkWidget* focus = focus_in_window_of(target);
        if (visited != nullptr && focus != nullptr) {
            visited->push_back(focus);
        }
        for (int i = 0; i < limit; ++i) {
            GtkWidget* before = focus;
            if (!press_keys(key) ||
                !pump_until([&] { return focus_in_window_of(target) != before; }, 3000)) {
                ADD_FAILURE() << key << " did not move the focus from "
                              << (before ? G_OBJECT_TYPE_NAME(before) : "nothing") << path;
                return false;
            }
            focus = focus_in_window_of(target);
            if (visited != nullptr && focus != nullptr) {
                visited->push_back(focus);
            }
            if (is_within(focus, target)) {
                return true;
            }
            path += std::string(" > ") + (focus ? G_OBJECT_TYPE_NAME(focus) : "nothing");
        }
        ADD_FAILURE() << key << " went" << path;
        return false;
    }

    // The rows of the dialog's visible page, in the order they are shown.
    static std::vector<GtkWidget*> visible_rows(GtkWidget* dialog) {
        return find_widgets(dialog, [](GtkWidget* w) {
            return ADW_IS_PREFERENCES_ROW(w) && gtk_widget_get_mapped(w);
        });
    }

    static std::string row_title(GtkWidget* widget) {
        GtkWidget* row = gtk_widget_get_ancestor(widget, ADW_TYPE_PREFERENCES_ROW);
        return row != nullptr ? adw_preferences_row_get_title(ADW_PREFERENCES_ROW(row)) : "";
    }

    std::vector<GWeakPtr<GtkWidget>> dialogs_;
};

// Ctrl+F9 gives the sidebar the keyboard at the selected tab's row; the arrows and Return choose
// another tab (whose terminal then has the keyboard); Tab reaches the theme chooser, whose list
// Space opens; Escape goes back to the terminal.
TEST_F(KeyboardOnlyTest, SidebarRowsAndThemeChooser) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(pump_until([&] { return terminal_has_keyboard(); }));

    press("ctrl+F9");
    GtkListBox* list = window_->sidebar->session_list();
    ASSERT_TRUE(pump_until([&] {
        return focus_in_window_of(GTK_WIDGET(list)) ==
               GTK_WIDGET(gtk_list_box_get_row_at_index(list, 1));
    })) << "the selected tab's row has the keyboard";

    press("Up Return");
    ASSERT_TRUE(pump_until([&] {
        return adw_tab_view_get_page_position(tab_view(),
                                              adw_tab_view_get_selected_page(tab_view())) == 0;
    }));
    ASSERT_TRUE(pump_until([&] { return terminal_has_keyboard(); }));
    auto first = focused();
    ASSERT_TRUE(type_text("echo X$((40+2))"));
    press("Return");
    EXPECT_TRUE(comes_to_show(first, "X42"));

    press("ctrl+F9");
    GtkWidget* chooser = GTK_WIDGET(window_->sidebar->theme_dropdown());
    ASSERT_TRUE(
        pump_until([&] { return is_within(focus_in_window_of(chooser), GTK_WIDGET(list)); }));
    ASSERT_TRUE(move_focus_into(chooser, "Tab", 12)) << "Tab reaches the theme chooser";
    const std::string before = store_->current().appearance.theme;
    press("space");
    ASSERT_TRUE(pump_until([&] { return has_open_popover(chooser); }));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 2));
    press("Down Return");
    ASSERT_TRUE(pump_until([&] { return store_->current().appearance.theme != before; }));
    ASSERT_TRUE(pump_until([&] { return terminal_has_keyboard(); }));

    // Escape from anywhere in the column.
    press("ctrl+F9");
    ASSERT_TRUE(
        pump_until([&] { return is_within(focus_in_window_of(chooser), GTK_WIDGET(list)); }));
    ASSERT_TRUE(move_focus_into(chooser, "Tab", 12));
    press("Escape");
    ASSERT_TRUE(pump_until([&] { return terminal_has_keyboard(); }));
    EXPECT_TRUE(gtk_widget_get_visible(window_->sidebar->widget())) << "Escape leaves it shown";
    ASSERT_TRUE(type_text("echo Y$((40+3))"));
    press("Return");
    EXPECT_TRUE(comes_to_show(first, "Y43"));
}

// Ctrl+comma opens the preferences; Tab walks the page's rows in the order they are shown and
// Shift+Tab walks back; a choice row is changed with the keys; Escape closes the dialog and the
// terminal has the keyboard again.
TEST_F(KeyboardOnlyTest, PreferencesRowsInReadingOrder) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    press("ctrl+comma");
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(
        pump_until([&] { return (dialog = shown_anywhere("ombrix-preferences")) != nullptr; }));
    dialogs_.emplace_back(dialog);
    ASSERT_TRUE(wait_for_frames(dialog, 5));

    const std::vector<GtkWidget*> rows = visible_rows(dialog);
    auto cursor_shape = std::find_if(
        rows.begin(), rows.end(), [](GtkWidget* row) { return row_title(row) == "Cursor Shape"; });
    ASSERT_NE(cursor_shape, rows.end());

    std::vector<GtkWidget*> visited;
    ASSERT_TRUE(move_focus_into(*cursor_shape, "Tab", 40, &visited));
    // The rows the focus passed through, each once, in the order the page shows them.
    std::vector<std::string> passed;
    for (GtkWidget* widget : visited) {
        const std::string title = row_title(widget);
        if (!title.empty() && (passed.empty() || passed.back() != title)) {
            passed.push_back(title);
        }
    }
    std::vector<std::string> shown;
    for (auto row = rows.begin(); row <= cursor_shape; ++row) {
        shown.push_back(row_title(*row));
    }
    EXPECT_EQ(passed, shown);

    ASSERT_TRUE(move_focus_into(*std::prev(cursor_shape), "shift+Tab", 3))
        << "Shift+Tab goes back to the row above";
    ASSERT_TRUE(move_focus_into(*cursor_shape, "Tab", 3));

    press("space");
    ASSERT_TRUE(pump_until([&] { return has_open_popover(*cursor_shape); }));
    ASSERT_TRUE(wait_for_frames(dialog, 2));
    press("Down Return");
    ASSERT_TRUE(pump_until([&] { return store_->current().appearance.cursor_shape == "ibeam"; }));

    // The chooser's list closed with Return; Escape now closes the dialog.
    ASSERT_TRUE(pump_until([&] { return is_within(focus_in_window_of(dialog), dialog); }));
    press("Escape");
    ASSERT_TRUE(pump_until([&] { return shown_anywhere("ombrix-preferences") == nullptr; }));
    ASSERT_TRUE(pump_until([&] { return terminal_has_keyboard(); }));
    auto pane = focused();
    ASSERT_TRUE(type_text("echo Z$((40+4))"));
    press("Return");
    EXPECT_TRUE(comes_to_show(pane, "Z44"));
}

} // namespace
} // namespace ombrix::test
