// The actions the table marks as acting on one pane are exactly those the pane runs: a row
// marked by mistake would do nothing from its key or menu item.
#include "gui_fixture.hpp"
#include "terminal/terminal_pane.hpp"
#include "ui/keys/action_table.hpp"
#include "ui/pane/pane_actions.hpp"

#include <gtest/gtest.h>
#include <vte/vte.h>

namespace ombrix::test {
namespace {

terminal::PaneRef make_pane() {
    return terminal::create_terminal_pane(config::Config::defaults(), theme::Theme{}, std::nullopt,
                                          std::nullopt);
}

// The pane is not shown: copy and paste must also be safe on a terminal not yet realized.
TEST(PaneActionsTest, ThePaneRunsExactlyTheRowsMarkedAsItsActions) {
    terminal::PaneRef pane = make_pane();
    for (const ui::ActionRow& row : ui::action_rows()) {
        EXPECT_EQ(ui::run_pane_action(row.action, *pane), row.on_pane) << row.config_key;
    }
}

TEST(PaneActionsTest, ZoomActionsScaleTheTerminalsFont) {
    terminal::PaneRef pane = make_pane();
    const double start = vte_terminal_get_font_scale(pane->terminal());
    ASSERT_TRUE(ui::run_pane_action(ui::WindowAction::zoom_in, *pane));
    EXPECT_GT(vte_terminal_get_font_scale(pane->terminal()), start);
    ASSERT_TRUE(ui::run_pane_action(ui::WindowAction::zoom_reset, *pane));
    EXPECT_DOUBLE_EQ(vte_terminal_get_font_scale(pane->terminal()), 1.0);
    ASSERT_TRUE(ui::run_pane_action(ui::WindowAction::zoom_out, *pane));
    EXPECT_LT(vte_terminal_get_font_scale(pane->terminal()), 1.0);
}

} // namespace
} // namespace ombrix::test
