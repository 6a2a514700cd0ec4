// The right-click menu of every terminal: its widgets, opening at the pointer, its commands,
// and its clean-up together with the terminal.
#include "terminal_test_support.hpp"
#include "ui/pane/context_menu.hpp"
#include "ui/pane/links.hpp"
#include "ui/pane/pane_factory.hpp"
#include "x11_input.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

using terminal::PaneRef;

std::vector<GtkWidget*> children(GtkWidget* widget) {
    std::vector<GtkWidget*> result;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        result.push_back(child);
    }
    return result;
}

// The secondary-button click gesture the menu put on the terminal, or null.
GtkGesture* secondary_click(GtkWidget* terminal) {
    GListModel* controllers = gtk_widget_observe_controllers(terminal);
    GtkGesture* found = nullptr;
    for (guint i = 0; i < g_list_model_get_n_items(controllers) && found == nullptr; ++i) {
        auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
        if (GTK_IS_GESTURE_CLICK(controller) &&
            gtk_gesture_single_get_button(GTK_GESTURE_SINGLE(controller)) == GDK_BUTTON_SECONDARY &&
            gtk_event_controller_get_propagation_phase(controller) == GTK_PHASE_CAPTURE) {
            found = GTK_GESTURE(controller);
        }
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    return found;
}

class ContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        pane_ =
            ui::create_pane(config::Config::defaults(), sample_theme(), std::nullopt, std::nullopt);
        window_ = std::make_unique<PaneWindow>(pane_);
        pump_until([&] { return gtk_widget_get_mapped(pane_->backend().widget()); }, 3000);
        // The menu is made at the terminal's first right click, not with the terminal.
        ASSERT_EQ(ui::context_menu_of(pane_->terminal()), nullptr);
        right_click(1, 1);
        popover_ = ui::context_menu_of(pane_->terminal());
        ASSERT_NE(popover_, nullptr);
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(popover_)));
        gtk_popover_popdown(popover_);
        EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(GTK_WIDGET(popover_)); }));
        items_ = children(gtk_popover_get_child(popover_));
        // The link items come first, shown only on a link; then the actions.
        ASSERT_EQ(items_.size(), 4u);
        link_section_ = items_.front();
        items_.erase(items_.begin());
        EXPECT_FALSE(gtk_widget_get_visible(link_section_));
    }
    void TearDown() override {
        window_.reset();
        pane_.reset();
        pump_pending();
    }

    void right_click(double x, double y) {
        GtkGesture* gesture = secondary_click(pane_->backend().widget());
        ASSERT_NE(gesture, nullptr);
        g_signal_emit_by_name(gesture, "pressed", 1, x, y);
        // Shown on screen, as the user would see it.
        EXPECT_TRUE(pump_until([&] {
            GtkPopover* menu = ui::context_menu_of(pane_->terminal());
            return menu != nullptr && gtk_widget_get_mapped(GTK_WIDGET(menu));
        }));
    }

    // Writes one line into the terminal and waits until it is shown.
    void feed_line(const std::string& line) {
        const std::string text = line + "\r\n";
        vte_terminal_feed(pane_->terminal(), text.data(), static_cast<gssize>(text.size()));
        ASSERT_TRUE(pump_until(
            [&] { return terminal_text(pane_->terminal()).find(line) != std::string::npos; },
            3000));
    }

    TempHome home_;
    PaneRef pane_;
    std::unique_ptr<PaneWindow> window_;
    GtkPopover* popover_ = nullptr;
    GtkWidget* link_section_ = nullptr;
    std::vector<GtkWidget*> items_;
};

TEST_F(ContextMenuTest, PopoverHoldsThreeItemsInOrder) {
    EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(popover_)), pane_->backend().widget());
    EXPECT_FALSE(gtk_popover_get_has_arrow(popover_));
    EXPECT_TRUE(gtk_widget_has_css_class(GTK_WIDGET(popover_), "ombrix-context-menu"));
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(popover_)));
    GtkWidget* box = gtk_popover_get_child(popover_);
    ASSERT_TRUE(GTK_IS_BOX(box));
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(box)), GTK_ORIENTATION_VERTICAL);
    EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(box)), 2);

    struct Expected {
        const char* icon;
        const char* label;
        const char* shortcut;
    };
    const Expected expected[] = {{"edit-copy-symbolic", "Copy", "Ctrl+Shift+C"},
                                 {"edit-paste-symbolic", "Paste", "Ctrl+Shift+V"},
                                 {"edit-select-all-symbolic", "Select All", "Ctrl+Shift+A"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].label);
        GtkWidget* item = items_[i];
        ASSERT_TRUE(GTK_IS_BUTTON(item));
        EXPECT_TRUE(gtk_widget_has_css_class(item, "flat"));
        EXPECT_TRUE(gtk_widget_has_css_class(item, "ombrix-context-item"));
        EXPECT_FALSE(gtk_widget_get_can_focus(item));
        GtkWidget* row = gtk_button_get_child(GTK_BUTTON(item));
        ASSERT_TRUE(GTK_IS_BOX(row));
        EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(row)), GTK_ORIENTATION_HORIZONTAL);
        EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(row)), 8);
        auto parts = children(row);
        ASSERT_EQ(parts.size(), 3u);
        ASSERT_TRUE(GTK_IS_IMAGE(parts[0]));
        EXPECT_STREQ(gtk_image_get_icon_name(GTK_IMAGE(parts[0])), expected[i].icon);
        EXPECT_EQ(gtk_image_get_pixel_size(GTK_IMAGE(parts[0])), 14);
        ASSERT_TRUE(GTK_IS_LABEL(parts[1]));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(parts[1])), expected[i].label);
        EXPECT_EQ(gtk_widget_get_halign(parts[1]), GTK_ALIGN_START);
        EXPECT_TRUE(gtk_widget_get_hexpand(parts[1]));
        ASSERT_TRUE(GTK_IS_LABEL(parts[2]));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(parts[2])), expected[i].shortcut);
        EXPECT_EQ(gtk_widget_get_halign(parts[2]), GTK_ALIGN_END);
        EXPECT_TRUE(gtk_widget_has_css_class(parts[2], "ombrix-context-shortcut"));
    }
}

TEST_F(ContextMenuTest, OpensAtThePointerWithCopyOnlyForASelection) {
    feed_line("some text to select");
    right_click(40.9, 17.2);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(popover_)));
    GdkRectangle target{};
    ASSERT_TRUE(gtk_popover_get_pointing_to(popover_, &target));
    EXPECT_EQ(target.x, 40);
    EXPECT_EQ(target.y, 17);
    EXPECT_EQ(target.width, 1);
    EXPECT_EQ(target.height, 1);
    EXPECT_FALSE(gtk_widget_get_sensitive(items_[0]));
    EXPECT_TRUE(gtk_widget_get_sensitive(items_[1]));
    EXPECT_TRUE(gtk_widget_get_sensitive(items_[2]));

    // Select All closes the menu and selects; the next opening offers Copy, at the new place.
    g_signal_emit_by_name(items_[2], "clicked");
    EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_visible(GTK_WIDGET(popover_)); }));
    EXPECT_TRUE(vte_terminal_get_has_selection(pane_->terminal()));
    right_click(5.0, 6.0);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(popover_)));
    EXPECT_TRUE(gtk_widget_get_sensitive(items_[0]));
    ASSERT_TRUE(gtk_popover_get_pointing_to(popover_, &target));
    EXPECT_EQ(target.x, 5);
    EXPECT_EQ(target.y, 6);
}

// Real pointer clicks at (x, y) of the terminal, through the display server.
class ContextMenuClickTest : public ContextMenuTest {
protected:
    GtkWindow* window() { return GTK_WINDOW(window_->get()); }
    void click(int button, double x, double y) {
        ASSERT_TRUE(click_at(pane_->backend().widget(),
                             {static_cast<float>(x), static_cast<float>(y)}, button));
    }
    bool shown() { return gtk_widget_get_visible(GTK_WIDGET(popover_)); }
    // Shown and on screen, where it takes the pointer's clicks.
    bool wait_until_on_screen() {
        return pump_until([&] { return shown() && gtk_widget_get_mapped(GTK_WIDGET(popover_)); },
                          3000) &&
               wait_for_frames(GTK_WIDGET(popover_));
    }
    GdkRectangle pointing_to() {
        GdkRectangle target{};
        gtk_popover_get_pointing_to(popover_, &target);
        return target;
    }
    int menu_x() {
        return gdk_popup_get_position_x(GDK_POPUP(gtk_native_get_surface(GTK_NATIVE(popover_))));
    }
};

TEST_F(ContextMenuClickTest, ASecondRightClickMovesTheOpenMenuAndOtherInputClosesIt) {
    ASSERT_TRUE(focus_window(window()));
    click(3, 40, 30);
    ASSERT_TRUE(wait_until_on_screen());
    EXPECT_NEAR(pointing_to().x, 40, 1);
    const int first_x = menu_x();

    click(3, 240, 130);
    EXPECT_TRUE(pump_until([&] { return std::abs(pointing_to().x - 240) <= 1; }, 3000))
        << pointing_to().x;
    EXPECT_TRUE(shown()) << "the second right click moves the menu instead of closing it";
    EXPECT_NEAR(pointing_to().y, 130, 1);
    EXPECT_TRUE(pump_until([&] { return menu_x() >= first_x + 100; }, 3000))
        << first_x << " -> " << menu_x();

    // A left click elsewhere closes it, and so does Escape.
    click(1, 400, 300);
    EXPECT_TRUE(pump_until([&] { return !shown(); }, 3000));
    click(3, 60, 60);
    ASSERT_TRUE(wait_until_on_screen());
    ASSERT_TRUE(press_keys("Escape"));
    EXPECT_TRUE(pump_until([&] { return !shown(); }, 3000));
}

TEST_F(ContextMenuTest, CopyPutsTheSelectionOnTheClipboard) {
    feed_line("clipboard words");
    vte_terminal_select_all(pane_->terminal());
    right_click(10, 10);
    g_signal_emit_by_name(items_[0], "clicked");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(popover_)));

    auto copied = clipboard_text(pane_->backend().widget());
    ASSERT_TRUE(copied.has_value());
    EXPECT_NE(copied->find("clipboard words"), std::string::npos) << *copied;
}

TEST_F(ContextMenuTest, MenuGoesAwayWithItsTerminal) {
    FinalizeWatch popover_watch(popover_);
    FinalizeWatch terminal_watch(pane_->terminal());
    right_click(3, 3);
    window_.reset();
    pane_.reset();
    EXPECT_TRUE(terminal_watch.finalized());
    pump_until([&] { return popover_watch.finalized(); }, 3000);
    EXPECT_TRUE(popover_watch.finalized());
}

// Opened on a link, the menu starts with "Open Link" and "Copy Link Address" above a
// separator; opened elsewhere it is as before.
TEST_F(ContextMenuTest, OnALinkTheMenuOffersToOpenAndCopyIt) {
    const std::string line = "\033]8;;https://example.org/explicit\033\\Explicit\033]8;;\033\\ "
                             "and (see https://example.org/a_(b)).\r\n";
    vte_terminal_feed(pane_->terminal(), line.data(), static_cast<gssize>(line.size()));
    ASSERT_TRUE(pump_until([&] {
        return terminal_text(pane_->terminal()).find("Explicit and (see") != std::string::npos;
    }));
    const auto rows = children(link_section_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(GTK_IS_SEPARATOR(rows[2]));
    auto label_of = [](GtkWidget* item) {
        GtkWidget* row = gtk_button_get_child(GTK_BUTTON(item));
        return std::string(gtk_label_get_text(
            GTK_LABEL(gtk_widget_get_next_sibling(gtk_widget_get_first_child(row)))));
    };
    EXPECT_EQ(label_of(rows[0]), "Open Link");
    EXPECT_EQ(label_of(rows[1]), "Copy Link Address");

    const std::pair<std::string, std::string> links[] = {
        {"https://example.org/explicit", "plicit"},
        {"https://example.org/a_(b)", "example.org/a_"}};
    for (const auto& [link, shown] : links) {
        SCOPED_TRACE(link);
        auto at = point_of_text(pane_->terminal(), shown);
        ASSERT_TRUE(at.has_value());
        right_click(at->x, at->y);
        EXPECT_TRUE(gtk_widget_get_visible(link_section_));
        g_signal_emit_by_name(rows[1], "clicked");
        EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_visible(GTK_WIDGET(popover_)); }));
        EXPECT_EQ(clipboard_text(pane_->backend().widget()), link);
    }
    // Elsewhere (the empty rows below the text): the menu as before.
    right_click(5, gtk_widget_get_height(pane_->backend().widget()) - 5);
    EXPECT_FALSE(gtk_widget_get_visible(link_section_));
    EXPECT_TRUE(gtk_widget_get_visible(items_[0]));
}

} // namespace
} // namespace ombrix::test
