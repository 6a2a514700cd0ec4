// Which pane the keyboard and the key actions go to: the clicked pane, and never a pane of a
// tab that is not shown.
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <string>

namespace ombrix::test {
namespace {

class PaneFocusTest : public WindowTest {
protected:
    bool shows(const terminal::PaneRef& pane, const std::string& text) {
        return terminal_text(pane->terminal()).find(text) != std::string::npos;
    }
};

TEST_F(PaneFocusTest, AClickedPaneIsTheOneTheCloseKeyCloses) {
    open_window();
    auto upper = focused();
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto lower = focused();
    type(lower, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(lower));
    ASSERT_TRUE(focus_window(window()));

    // A real pointer click in the middle of the pane's terminal.
    ASSERT_TRUE(click(upper->backend().widget()));
    EXPECT_TRUE(pump_until([&] { return focused() == upper; })) << "the clicked pane is marked";
    EXPECT_TRUE(gtk_widget_has_css_class(upper->container(), "ombrix-pane-focused"));
    EXPECT_FALSE(gtk_widget_has_css_class(lower->container(), "ombrix-pane-focused"));

    ASSERT_TRUE(press_keys("ctrl+shift+x"));
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 1; }));
    EXPECT_EQ(selected_leaves()[0], lower) << "the clicked pane closed, not the busy one";
    EXPECT_TRUE(runs_sleep(lower->child_pid()));
}

TEST_F(PaneFocusTest, APaneClosingInABackgroundTabLeavesTheKeyboardInTheShownTab) {
    open_window();
    auto hidden_first = focused();
    AdwTabPage* hidden_tab = adw_tab_view_get_selected_page(tab_view());
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto hidden_second = focused();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto shown = focused();
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(gtk_widget_has_focus(shown->backend().widget()));

    // The background tab's marked pane ends; its tab marks the other pane, quietly.
    type(hidden_second, "exit\n");
    const ui::TabEntry* entry = tabs().find(hidden_tab);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(pump_until([&] { return entry->tree->pane_count() == 1; }));
    EXPECT_EQ(entry->tree->focused_pane(), hidden_first);
    EXPECT_TRUE(hidden_first->focused());

    ASSERT_TRUE(type_text("echo typed-after-exit"));
    ASSERT_TRUE(press_keys("Return"));
    EXPECT_TRUE(pump_until([&] { return shows(shown, "typed-after-exit"); }))
        << "what the user types reaches the tab on screen";
    EXPECT_FALSE(shows(hidden_first, "typed-after-exit"));
    EXPECT_TRUE(gtk_widget_has_focus(shown->backend().widget()));

    // Back in that tab, the keyboard goes to its marked pane.
    adw_tab_view_set_selected_page(tab_view(), hidden_tab);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_has_focus(hidden_first->backend().widget()); }));
}

} // namespace
} // namespace ombrix::test
