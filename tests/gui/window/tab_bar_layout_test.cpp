// The tab bar as the user sees it: titles, the selection dot and the header's buttons in
// windows of every width.
#include "ui/adw_compat.hpp"
#include "ui/window/header_bar.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

class TabBarLayoutTest : public WindowTest {
protected:
    std::vector<GtkWidget*> tabs_in_bar() {
        return find_widgets(GTK_WIDGET(widget(window_->tab_bar)), [](GtkWidget* w) {
            return std::string(gtk_widget_get_css_name(w)) == "tab" && gtk_widget_get_mapped(w);
        });
    }
    static bool is_selected(GtkWidget* tab) {
        return (gtk_widget_get_state_flags(tab) & GTK_STATE_FLAG_SELECTED) != 0;
    }
    GtkWidget* selected_tab() {
        for (GtkWidget* tab : tabs_in_bar()) {
            if (is_selected(tab)) {
                return tab;
            }
        }
        return nullptr;
    }
    // The header's own buttons (not those inside the tabs).
    std::vector<GtkWidget*> header_buttons() {
        GtkWidget* bar = GTK_WIDGET(widget(window_->tab_bar));
        return find_widgets(widget(window_->header_bar), [bar](GtkWidget* w) {
            return GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w) && !gtk_widget_is_ancestor(w, bar);
        });
    }
    graphene_rect_t bounds_in_window(GtkWidget* w) {
        graphene_rect_t bounds{};
        EXPECT_TRUE(gtk_widget_compute_bounds(w, GTK_WIDGET(window()), &bounds));
        return bounds;
    }
    void set_title(const terminal::PaneRef& pane, const char* title) {
        type(pane, (std::string("printf '\\033]0;") + title + "\\007'\n").c_str());
        ASSERT_TRUE(pump_until([&] { return pane->title() == title; }));
        pump_pending();
    }
};

// In a narrow window the header's buttons leave the tab bar little room; the selected tab
// must still be whole, not cut off under the find button.
TEST_F(TabBarLayoutTest, AtFourHundredTwentyPixelsTheSelectedTabIsWholeAndClearOfTheButtons) {
    configure([](config::Config& c) { c.window.width = 420; });
    open_window();
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 3));
    ASSERT_LE(gtk_widget_get_width(GTK_WIDGET(window())), 440);
    GtkWidget* tab = selected_tab();
    ASSERT_NE(tab, nullptr);
    const graphene_rect_t shown = bounds_in_window(tab);
    const graphene_rect_t bar = bounds_in_window(GTK_WIDGET(widget(window_->tab_bar)));
    EXPECT_GE(shown.origin.x, bar.origin.x);
    EXPECT_LE(shown.origin.x + shown.size.width, bar.origin.x + bar.size.width)
        << "the tab runs past the end of the bar";
    for (GtkWidget* button : header_buttons()) {
        const graphene_rect_t other = bounds_in_window(button);
        EXPECT_FALSE(graphene_rect_intersection(&shown, &other, nullptr))
            << gtk_widget_get_tooltip_text(button);
    }
}

// The selected tab carries the selection dot; its title must lose no more room to it than the
// dot's own width.
TEST_F(TabBarLayoutTest, TheSelectedTabsDotTakesOnlyItsOwnWidthFromTheTitle) {
    open_window();
    // At scale 2 the test screen is 640 logical pixels wide: no room for a normal-width
    // window, where narrow tabs also give the close button its own room.
    if (gtk_widget_get_width(GTK_WIDGET(window())) < 900) {
        GTEST_SKIP() << "the screen has no room for a normal-width window";
    }
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    for (const auto& pane : tabs().all_panes()) {
        set_title(pane, "user@host: ~/src/project/subdirectory");
    }
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 3));
    std::optional<float> selected_title;
    std::optional<float> other_title;
    for (GtkWidget* tab : tabs_in_bar()) {
        auto labels = find_widgets(tab, [](GtkWidget* w) {
            return gtk_widget_has_css_class(w, "tab-title") && gtk_widget_get_visible(w);
        });
        ASSERT_EQ(labels.size(), 1u);
        (is_selected(tab) ? selected_title : other_title) = bounds_in_window(labels[0]).size.width;
    }
    ASSERT_TRUE(selected_title && other_title);
    // The dot is 8 pixels wide, with 2 on either side.
    EXPECT_GE(*selected_title, *other_title - 12.0f);
}

// Each picture is decoded at the size it is drawn on the screen: at scale 2 a 16-pixel
// picture has 32 × 32 pixels, not 16 blown up. (This test also runs with GDK_SCALE=2.)
TEST_F(TabBarLayoutTest, TabPicturesAreDecodedForTheScreensScale) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(tab_view()));
    if (g_getenv("GDK_SCALE") != nullptr) {
        EXPECT_EQ(scale, std::atoi(g_getenv("GDK_SCALE")));
    }
    for (const ui::TabEntry& entry : tabs().tabs()) {
        GIcon* icon = adw_tab_page_get_icon(entry.page.get());
        ASSERT_TRUE(GDK_IS_PIXBUF(icon));
        EXPECT_EQ(gdk_pixbuf_get_width(GDK_PIXBUF(icon)), 16 * scale);
        GIcon* dot = adw_tab_page_get_indicator_icon(entry.page.get());
        if (dot != nullptr) {
            EXPECT_EQ(gdk_pixbuf_get_width(GDK_PIXBUF(dot)), 8 * scale);
        }
    }
    std::vector<GtkWidget*> images;
    ui::set_sidebar_visible(widget(window_->split_view), widget(window_->sidebar_toggle), true);
    ASSERT_TRUE(pump_until([&] {
        images = find_widgets(window_->sidebar->widget(), [](GtkWidget* w) {
            return GTK_IS_IMAGE(w) &&
                   gtk_image_get_storage_type(GTK_IMAGE(w)) == GTK_IMAGE_PAINTABLE;
        });
        return images.size() == 2;
    }));
    for (GtkWidget* image : images) {
        GdkPaintable* picture = gtk_image_get_paintable(GTK_IMAGE(image));
        EXPECT_EQ(gdk_paintable_get_intrinsic_width(picture), 16 * scale);
    }
}

} // namespace
} // namespace ombrix::test
