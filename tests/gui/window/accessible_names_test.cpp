// Every control of the window has a name a screen reader can say: its own text, or an
// accessible name set for it (icon buttons, "Aa", the terminal). Runs with the toolkit's test
// accessibility back end (GTK_A11Y=test), which keeps the properties set.
#include "ui/search_bar/search_bar.hpp"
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

// The accessible name set on the widget; empty when none is ("undefined" in the test back
// end's words). Read by comparing it with a value no name has: the mismatch gives the value.
std::string accessible_label(GtkWidget* widget) {
    char* value = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget),
                                                     GTK_ACCESSIBLE_PROPERTY_LABEL, "\x01");
    std::string label = value != nullptr ? value : "";
    g_free(value);
    return label == "undefined" ? std::string() : label;
}

bool has_name(GtkWidget* widget) {
    return !accessible_label(widget).empty() || has_text(widget);
}

bool is_control(GtkWidget* widget) {
    return GTK_IS_BUTTON(widget) || GTK_IS_DROP_DOWN(widget) || GTK_IS_ENTRY(widget) ||
           GTK_IS_SWITCH(widget) || GTK_IS_SPIN_BUTTON(widget) || VTE_IS_TERMINAL(widget);
}

// Controls the libraries make and name themselves (the tab bar's own buttons, the window's
// buttons) are left to them.
bool made_by_a_library(GtkWidget* widget) {
    return gtk_widget_get_ancestor(widget, ADW_TYPE_TAB_BAR) != nullptr ||
           gtk_widget_get_ancestor(widget, GTK_TYPE_WINDOW_CONTROLS) != nullptr;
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

} // namespace
} // namespace ombrix::test
