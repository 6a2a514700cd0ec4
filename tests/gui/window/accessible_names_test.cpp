// Every control of the window has a name a screen reader can say: its own text, or an
// accessible name set for it (icon buttons, "Aa", the terminal). Runs with the toolkit's test
// accessibility back end (GTK_A11Y=test), which keeps the properties set.
#include "close_question.hpp"
#include "ui/adw_compat.hpp"
#include "ui/preferences_dialog/preferences_dialog.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/tab_manager/close_confirmation.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <gmock/gmock.h>

namespace ombrix::test {
namespace {

bool has_text(GtkWidget* widget) {
    return !find_widgets(widget, [](GtkWidget* w) {
                return GTK_IS_LABEL(w) && gtk_widget_get_visible(w) &&
                       gtk_label_get_text(GTK_LABEL(w))[0] != '\0';
            }).empty();
}

// A text property set on the widget; empty when none is ("undefined" in the test back end's
// words). Read by comparing it with a value no text has: the mismatch gives the value.
std::string accessible_text(GtkWidget* widget, GtkAccessibleProperty property) {
    char* value = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget), property, "\x01");
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text == "undefined" ? std::string() : text;
}

std::string accessible_label(GtkWidget* widget) {
    return accessible_text(widget, GTK_ACCESSIBLE_PROPERTY_LABEL);
}

std::string accessible_description(GtkWidget* widget) {
    return accessible_text(widget, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
}

// A control inside a preferences row is named by the row's title, which the row gives it.
bool named_by_its_row(GtkWidget* widget) {
    GtkWidget* row = gtk_widget_get_ancestor(widget, ADW_TYPE_PREFERENCES_ROW);
    return row != nullptr && !accessible_label(widget).empty();
}

bool has_name(GtkWidget* widget) {
    return !accessible_label(widget).empty() || has_text(widget) || named_by_its_row(widget);
}

bool is_control(GtkWidget* widget) {
    return GTK_IS_BUTTON(widget) || GTK_IS_DROP_DOWN(widget) || GTK_IS_ENTRY(widget) ||
           GTK_IS_SWITCH(widget) || GTK_IS_SPIN_BUTTON(widget) || VTE_IS_TERMINAL(widget) ||
           ADW_IS_PREFERENCES_ROW(widget) || GTK_IS_LIST_BOX_ROW(widget);
}

// Controls the libraries make and name themselves (the tab bar's own buttons, the window's
// buttons, the preferences' page switcher and search, a text row's apply button, the parts of
// the newer spin and switch rows, which are themselves the control a screen reader names) are
// left to them.
bool made_by_a_library(GtkWidget* widget) {
    const auto inside = [widget](GType type) {
        return gtk_widget_get_ancestor(widget, type) != nullptr;
    };
    const char* icon =
        GTK_IS_BUTTON(widget) ? gtk_button_get_icon_name(GTK_BUTTON(widget)) : nullptr;
    return inside(ADW_TYPE_TAB_BAR) || inside(GTK_TYPE_WINDOW_CONTROLS) ||
           (inside(ADW_TYPE_HEADER_BAR) && inside(ADW_TYPE_PREFERENCES_WINDOW)) ||
           inside(ADW_TYPE_VIEW_SWITCHER) ||
           (GTK_IS_BUTTON(widget) && inside(GTK_TYPE_SPIN_BUTTON)) ||
           (icon != nullptr && std::string(icon) == "adw-entry-apply-symbolic")
#if ADW_CHECK_VERSION(1, 4, 0)
           || inside(ADW_TYPE_SPIN_ROW) || inside(ADW_TYPE_SWITCH_ROW)
#endif
        ;
}

// A description of each control without a name, to say which.
std::vector<std::string> unnamed_controls(GtkWidget* root) {
    std::vector<std::string> unnamed;
    for (GtkWidget* widget : find_widgets(root, [](GtkWidget* w) {
             return is_control(w) && !made_by_a_library(w) && gtk_widget_get_visible(w);
         })) {
        if (!has_name(widget)) {
            const char* tooltip = gtk_widget_get_tooltip_text(widget);
            unnamed.push_back(std::string(G_OBJECT_TYPE_NAME(widget)) + " (" +
                              (tooltip ? tooltip : "no tooltip") + ")");
        }
    }
    return unnamed;
}

using AccessibleNamesTest = WindowTest;

TEST_F(AccessibleNamesTest, IconButtonsAreNamedByWhatTheyDo) {
    open_window();
    const auto buttons = find_widgets(GTK_WIDGET(window()), [](GtkWidget* w) {
        const char* tooltip = gtk_widget_get_tooltip_text(w);
        return GTK_IS_BUTTON(w) && tooltip != nullptr && std::string(tooltip).starts_with("Find");
    });
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(accessible_label(buttons[0]), "Find");
    EXPECT_EQ(accessible_label(focused()->backend().widget()), "Terminal");
}

TEST_F(AccessibleNamesTest, EveryControlOfTheWindowHasAName) {
    ASSERT_STREQ(g_getenv("GTK_A11Y"), "test");
    configure([](config::Config& c) { c.window.sidebar_visible = true; });
    open_window();
    window_->search_bar->toggle_search();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    EXPECT_THAT(unnamed_controls(GTK_WIDGET(window())), ::testing::IsEmpty());
}

// The tab bar's tabs: the widgets that show a page.
std::vector<GtkWidget*> tab_widgets(GtkWidget* bar) {
    return find_widgets(bar, [](GtkWidget* w) {
        return g_object_class_find_property(G_OBJECT_GET_CLASS(w), "page") != nullptr &&
               !ADW_IS_TAB_BAR(w);
    });
}

AdwTabPage* page_of(GtkWidget* tab) {
    AdwTabPage* page = nullptr;
    g_object_get(tab, "page", &page, nullptr);
    g_object_unref(page); // the tab keeps it
    return page;
}

TEST_F(AccessibleNamesTest, PreferencesAndTheCloseQuestionHaveNamesForEveryControl) {
    open_window();
    GtkWidget* preferences =
        ui::open_preferences_dialog(window(), store_, *catalogue_, window_->shortcuts);
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(preferences); }));
    ASSERT_TRUE(wait_for_frames(preferences));
    EXPECT_THAT(unnamed_controls(preferences), ::testing::IsEmpty());
    const auto font_buttons = find_widgets(preferences, [](GtkWidget* w) {
        const char* tooltip = gtk_widget_get_tooltip_text(w);
        return GTK_IS_BUTTON(w) && tooltip != nullptr && std::string(tooltip) == "Choose a Font";
    });
    ASSERT_EQ(font_buttons.size(), 2u);
    EXPECT_EQ(accessible_label(font_buttons[0]), "Choose a Font");
    ui::compat::preferences_close(preferences);
    pump_pending();

    ui::ask_before_closing(GTK_WIDGET(window()), ui::Closing::tab, 1, [](bool) {});
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_THAT(unnamed_controls(question), ::testing::IsEmpty());
    dismiss_question(question);
    pump_pending();
}

// Each tab is named by its title; it and its sidebar row say what the shell runs while it runs,
// and how it ended afterwards.
TEST_F(AccessibleNamesTest, TabsAndSidebarRowsSayWhatTheirShellRuns) {
    configure([](config::Config& c) {
        c.window.sidebar_visible = true;
        c.general.shell = "/bin/bash";
    });
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto pane = focused();
    ASSERT_TRUE(pump_until([&] { return pane->reports_commands(); }));
    type(pane, "sleep 30\n");

    GtkListBox* list = window_->sidebar->session_list();
    const auto row_says = [&](int index, const std::string& description) {
        GtkListBoxRow* row = gtk_list_box_get_row_at_index(list, index);
        return row != nullptr && accessible_description(GTK_WIDGET(row)) == description;
    };
    const auto tab_says = [&](int position, const std::string& description) {
        AdwTabPage* page = adw_tab_view_get_nth_page(tab_view(), position);
        for (GtkWidget* tab : tab_widgets(GTK_WIDGET(widget(window_->tab_bar)))) {
            if (page_of(tab) == page) {
                return accessible_label(tab) == adw_tab_page_get_title(page) &&
                       accessible_description(tab) == description;
            }
        }
        return false;
    };
    EXPECT_TRUE(
        pump_until([&] { return row_says(1, "Busy: sleep 30") && tab_says(1, "Busy: sleep 30"); }));
    EXPECT_TRUE(row_says(0, "") && tab_says(0, ""));
    GtkListBoxRow* second = gtk_list_box_get_row_at_index(list, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(accessible_label(GTK_WIDGET(second)).rfind("2. ", 0), 0u)
        << accessible_label(GTK_WIDGET(second));

    vte_terminal_feed_child(pane->terminal(), "\x03", 1);
    EXPECT_TRUE(pump_until([&] {
        return row_says(1, "Exit status 130: sleep 30") && tab_says(1, "Exit status 130: sleep 30");
    }));
}

} // namespace
} // namespace ombrix::test
