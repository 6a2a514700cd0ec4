// The scrollbar over each terminal: out of sight and out of the pointer's way until the user
// scrolls or reaches for it, then shown, draggable, and gone again a moment later.
#include "../terminal/terminal_test_support.hpp"
#include "gui_fixture.hpp"
#include "ui/pane/overlay_scrollbar.hpp"
#include "ui/pane/pane_factory.hpp"
#include "x11_input.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vte/vte.h>

namespace ombrix::test {
namespace {

class OverlayScrollbarTest : public ::testing::Test {
protected:
    OverlayScrollbarTest()
        : pane_(ui::create_pane(config::Config::defaults(), sample_theme(), std::nullopt,
                                std::nullopt)),
          window_(pane_) {}

    void SetUp() override {
        // Made only when first shown: a terminal never scrolled back costs no scrollbar.
        EXPECT_EQ(ui::overlay_scrollbar_of(*pane_), nullptr);
        adjustment_ = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(pane_->terminal()));
        ASSERT_NE(adjustment_, nullptr);
        ASSERT_TRUE(wait_for_frames(window_.get(), 3));
    }

    void print_lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "line " + std::to_string(i) + "\r\n";
        }
        vte_terminal_feed(pane_->terminal(), text.data(), static_cast<gssize>(text.size()));
    }
    bool has_scrollback() const {
        return gtk_adjustment_get_upper(adjustment_) - gtk_adjustment_get_lower(adjustment_) >
               gtk_adjustment_get_page_size(adjustment_);
    }
    GtkWidget* scrollbar() const { return ui::overlay_scrollbar_of(*pane_); }
    bool shown() const { return ui::overlay_scrollbar_shown(scrollbar()); }
    // The point a few pixels inside the terminal's right edge, half-way down.
    graphene_point_t right_edge() const {
        GtkWidget* overlay = pane_->overlay();
        return GRAPHENE_POINT_INIT(static_cast<float>(gtk_widget_get_width(overlay) - 3),
                                   static_cast<float>(gtk_widget_get_height(overlay) / 2));
    }
    GtkWidget* picked_at_right_edge() const {
        const graphene_point_t point = right_edge();
        return gtk_widget_pick(pane_->overlay(), point.x, point.y, GTK_PICK_DEFAULT);
    }
    bool scrollbar_picked() const {
        GtkWidget* picked = picked_at_right_edge();
        GtkWidget* bar = scrollbar();
        return picked != nullptr && bar != nullptr &&
               (picked == bar || gtk_widget_is_ancestor(picked, bar));
    }

    terminal::PaneRef pane_;
    PaneWindow window_;
    GtkAdjustment* adjustment_ = nullptr;
};

TEST_F(OverlayScrollbarTest, ShowsWhenTheViewLeavesTheBottomAndThenGetsOutOfTheWay) {
    print_lines(300);
    ASSERT_TRUE(pump_until([&] { return has_scrollback(); }));
    pump_for(200);
    // Output while the view follows the bottom is no reason to show it.
    EXPECT_FALSE(shown());
    EXPECT_FALSE(scrollbar_picked());

    gtk_adjustment_set_value(adjustment_, 0.0);
    EXPECT_TRUE(shown());
    ASSERT_TRUE(wait_for_frames(window_.get(), 2));
    EXPECT_TRUE(scrollbar_picked());

    ASSERT_TRUE(pump_until([&] { return !shown(); }, 5000));
    // Faded out, a click at the right edge reaches the terminal again.
    EXPECT_EQ(picked_at_right_edge(), GTK_WIDGET(pane_->terminal()));
}

TEST_F(OverlayScrollbarTest, ThePointerAtTheRightEdgeCallsItUpOnlyWhenThereIsScrollback) {
    ASSERT_TRUE(focus_window(GTK_WINDOW(window_.get())));
    ASSERT_TRUE(pointer_at(pane_->overlay(), right_edge()));
    ASSERT_TRUE(wait_for_input(GTK_WINDOW(window_.get())));
    pump_for(200);
    EXPECT_FALSE(shown()) << "a fresh terminal has nothing to scroll";

    ASSERT_TRUE(pointer_at(pane_->overlay(), GRAPHENE_POINT_INIT(20, 20)));
    print_lines(300);
    ASSERT_TRUE(pump_until([&] { return has_scrollback(); }));
    ASSERT_TRUE(pointer_at(pane_->overlay(), right_edge()));
    ASSERT_TRUE(pump_until([&] { return shown(); }));
    // It stays while the pointer rests there, well past the time it lingers otherwise.
    pump_for(1800);
    EXPECT_TRUE(shown());

    ASSERT_TRUE(pointer_at(pane_->overlay(), GRAPHENE_POINT_INIT(20, 20)));
    EXPECT_TRUE(pump_until([&] { return !shown(); }, 5000));
}

TEST_F(OverlayScrollbarTest, DraggingItScrollsTheView) {
    print_lines(300);
    ASSERT_TRUE(pump_until([&] { return has_scrollback(); }));
    const double bottom = gtk_adjustment_get_value(adjustment_);
    ASSERT_TRUE(focus_window(GTK_WINDOW(window_.get())));
    // The slider sits at the bottom of the bar while the view does.
    const int height = gtk_widget_get_height(pane_->overlay());
    const graphene_point_t slider = GRAPHENE_POINT_INIT(
        static_cast<float>(gtk_widget_get_width(pane_->overlay()) - 4), height - 12.0f);
    ASSERT_TRUE(pointer_at(pane_->overlay(), slider));
    ASSERT_TRUE(pump_until([&] { return shown(); }));
    ASSERT_TRUE(wait_for_frames(window_.get(), 3));
    // A hand on the bar moves a little; the bar widens under it.
    ASSERT_TRUE(pointer_at(pane_->overlay(), GRAPHENE_POINT_INIT(slider.x, slider.y - 1)));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_has_css_class(scrollbar(), "hovering"); }));
    ASSERT_TRUE(xdotool("mousedown 1 sleep 0.1 mousemove_relative -- 0 -150 sleep 0.1 mouseup 1"));
    EXPECT_TRUE(pump_until([&] { return gtk_adjustment_get_value(adjustment_) < bottom - 20; }))
        << "value " << gtk_adjustment_get_value(adjustment_) << ", was " << bottom;
}

} // namespace
} // namespace ombrix::test
