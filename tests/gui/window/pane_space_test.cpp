// The space of split panes as the shells see it (their terminal's rows): splits halve the pane
// they split, a closed pane's space goes to its sibling, and zooming moves no divider.
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <cstdlib>
#include <string>

namespace ombrix::test {
namespace {

class PaneSpaceTest : public WindowTest {
protected:
    // The pane's rows as its shell reads them from the pseudo-terminal.
    int rows(const terminal::PaneRef& pane) {
        const std::string file = home_.path() + "/rows-" + std::to_string(pane->id());
        std::remove(file.c_str());
        type(pane,
             ("stty size > '" + file + ".tmp' && mv '" + file + ".tmp' '" + file + "'\n").c_str());
        std::string text;
        if (!pump_until([&] { return !(text = read_file(file)).empty(); })) {
            ADD_FAILURE() << "no answer from the shell of pane " << pane->id();
            return -1;
        }
        return std::atoi(text.c_str());
    }
};

TEST_F(PaneSpaceTest, SplitsHalveClosesGiveToTheSiblingAndZoomMovesNoDivider) {
    open_window();
    ASSERT_TRUE(focus_window(window()));
    auto top = focused();
    const int all_rows = rows(top);

    ASSERT_TRUE(press_keys("ctrl+shift+e"));
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 2; }));
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(press_keys("ctrl+shift+e"));
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 3; }));
    ASSERT_TRUE(wait_for_shells());
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    auto panes = selected_leaves();
    auto middle = panes[1];
    auto bottom = panes[2];

    const int top_rows = rows(top);
    const int middle_rows = rows(middle);
    const int bottom_rows = rows(bottom);
    // Half for the first pane, a quarter each for the others (a divider or two cost a row).
    EXPECT_NEAR(top_rows, all_rows / 2, 1) << all_rows;
    EXPECT_NEAR(middle_rows, bottom_rows, 1);
    EXPECT_NEAR(middle_rows + bottom_rows, top_rows, 2);

    // Zooming the top pane changes its text size, not the dividers.
    top->backend().zoom_in();
    top->backend().zoom_in();
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    EXPECT_EQ(rows(middle), middle_rows);
    EXPECT_EQ(rows(bottom), bottom_rows);
    top->backend().zoom_reset();
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    EXPECT_EQ(rows(top), top_rows);

    // The middle pane goes: the bottom one takes its space, the top one keeps its own.
    tabs().focus_prev_pane();
    ASSERT_EQ(focused(), middle);
    ASSERT_TRUE(press_keys("ctrl+shift+x"));
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 2; }));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    EXPECT_EQ(rows(top), top_rows);
    // The divider, the gone pane's padding and both panes' spare pixels make up to two rows more.
    EXPECT_GE(rows(bottom), middle_rows + bottom_rows);
    EXPECT_LE(rows(bottom), middle_rows + bottom_rows + 2);
}

} // namespace
} // namespace ombrix::test
