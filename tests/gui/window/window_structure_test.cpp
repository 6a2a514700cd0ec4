// The window's widget tree, its title and the tab indicators.
#include "ui/adw_compat.hpp"
#include "ui/tab_manager/tab_icons.hpp"
#include "ui/window/header_bar.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <string>
#include <vector>

namespace ombrix::test {
namespace {

std::vector<GtkWidget*> children_of(GtkWidget* widget) {
    std::vector<GtkWidget*> children;
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) {
        children.push_back(c);
    }
    return children;
}

// Depth-first search for the first descendant with a CSS class.
GtkWidget* find_by_class(GtkWidget* root, const char* css_class) {
    if (gtk_widget_has_css_class(root, css_class)) {
        return root;
    }
    for (GtkWidget* child : children_of(root)) {
        if (GtkWidget* found = find_by_class(child, css_class)) {
            return found;
        }
    }
    return nullptr;
}

int requested_height(GtkWidget* widget) {
    int height = 0;
    gtk_widget_get_size_request(widget, nullptr, &height);
    return height;
}

using WindowStructureTest = WindowTest;

TEST_F(WindowStructureTest, BuildsTheWidgetTreeWithItsClassesAndSettings) {
    open_window();
    GtkWidget* win = GTK_WIDGET(window());
    EXPECT_TRUE(gtk_widget_has_css_class(win, "ombrix-window"));
    EXPECT_STREQ(gtk_window_get_icon_name(window()), OMBRIX_APP_ID);
    int width = 0, height = 0;
    gtk_window_get_default_size(window(), &width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);

    GtkWidget* box = adw_application_window_get_content(ADW_APPLICATION_WINDOW(win));
    ASSERT_TRUE(GTK_IS_BOX(box));
    auto rows = children_of(box);
    ASSERT_EQ(rows.size(), 2u);
    GtkWidget* header = rows[0];
    EXPECT_TRUE(ADW_IS_HEADER_BAR(header));
    EXPECT_TRUE(gtk_widget_has_css_class(header, "ombrix-header"));
    EXPECT_FALSE(gtk_widget_has_css_class(header, "default-decoration"));
    EXPECT_EQ(requested_height(header), 32);
    EXPECT_EQ(rows[1], widget(window_->split_view));
    EXPECT_FALSE(ui::compat::split_view_get_show_sidebar(rows[1]));

    // Header: toggle and new tab on the left, the tab bar as title, find and preferences.
    GtkWidget* left = find_by_class(header, "ombrix-header-left");
    ASSERT_NE(left, nullptr);
    auto left_buttons = children_of(left);
    ASSERT_EQ(left_buttons.size(), 2u);
    EXPECT_TRUE(GTK_IS_TOGGLE_BUTTON(left_buttons[0]));
    EXPECT_TRUE(gtk_widget_has_css_class(left_buttons[0], "ombrix-sidebar-toggle"));
    EXPECT_STREQ(gtk_widget_get_tooltip_text(left_buttons[0]), "Toggle Sidebar (F9)");
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(left_buttons[0])), "pan-end-symbolic");
    EXPECT_TRUE(gtk_widget_has_css_class(left_buttons[1], "ombrix-new-tab-btn"));
    EXPECT_STREQ(gtk_widget_get_tooltip_text(left_buttons[1]), "New Tab (Ctrl+Shift+T)");
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(left_buttons[1])), "list-add-symbolic");

    GtkWidget* right = find_by_class(header, "ombrix-header-right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(gtk_box_get_spacing(GTK_BOX(right)), 2);
    auto right_buttons = children_of(right);
    ASSERT_EQ(right_buttons.size(), 2u);
    EXPECT_STREQ(gtk_widget_get_tooltip_text(right_buttons[0]), "Find (Ctrl+Shift+F)");
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(right_buttons[0])), "edit-find-symbolic");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(right_buttons[1]), "Preferences");
    for (GtkWidget* button :
         {left_buttons[0], left_buttons[1], right_buttons[0], right_buttons[1]}) {
        int w = 0, h = 0;
        gtk_widget_get_size_request(button, &w, &h);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        EXPECT_TRUE(gtk_widget_has_css_class(button, "flat"));
    }

    AdwTabBar* bar = widget(window_->tab_bar);
    EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(bar)),
              adw_header_bar_get_title_widget(ADW_HEADER_BAR(header)));
    EXPECT_TRUE(gtk_widget_has_css_class(GTK_WIDGET(bar), "ombrix-tabbar"));
    EXPECT_EQ(adw_tab_bar_get_view(bar), tab_view());
    EXPECT_FALSE(adw_tab_bar_get_autohide(bar));
    EXPECT_FALSE(adw_tab_bar_get_expand_tabs(bar));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(bar))) << "visible with a single tab";

    // Content: the hidden search row above the tab area, which shows the tab view while there
    // are tabs; one tab with one pane.
    GtkWidget* search = window_->search_bar->widget();
    EXPECT_FALSE(gtk_widget_get_visible(search));
    GtkWidget* tab_area = gtk_widget_get_next_sibling(search);
    ASSERT_TRUE(GTK_IS_STACK(tab_area));
    EXPECT_EQ(gtk_stack_get_visible_child(GTK_STACK(tab_area)), GTK_WIDGET(tab_view()));
    EXPECT_EQ(page_count(), 1);
    ASSERT_EQ(tabs().all_panes().size(), 1u);
    auto pane = tabs().all_panes()[0];
    EXPECT_TRUE(pane->focused());
    EXPECT_TRUE(gtk_widget_has_css_class(pane->container(), "ombrix-pane-focused"));
}

TEST_F(WindowStructureTest, SidebarToggleSwitchesIconAndVisibility) {
    open_window();
    auto* toggle = widget(window_->sidebar_toggle);
    gtk_toggle_button_set_active(toggle, TRUE);
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(toggle)), "pan-start-symbolic");
    EXPECT_TRUE(ui::compat::split_view_get_show_sidebar(widget(window_->split_view)));
    ui::set_sidebar_visible(widget(window_->split_view), toggle, false);
    EXPECT_FALSE(gtk_toggle_button_get_active(toggle));
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(toggle)), "pan-end-symbolic");
    EXPECT_FALSE(ui::compat::split_view_get_show_sidebar(widget(window_->split_view)));
}

TEST_F(WindowStructureTest, WindowTitleFollowsTheSelectedTabAndTheDotMarksIt) {
    open_window();
    // The first tab's title is the shell's name, also in the window title.
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - sh");

    tabs().new_tab(std::nullopt);
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    ASSERT_EQ(page_count(), 3);
    AdwTabPage* first = adw_tab_view_get_nth_page(tab_view(), 0);
    AdwTabPage* third = adw_tab_view_get_nth_page(tab_view(), 2);

    auto dots = [&] {
        std::vector<bool> marked;
        for (const auto& entry : tabs().tabs()) {
            marked.push_back(adw_tab_page_get_indicator_icon(entry.page.get()) != nullptr);
        }
        return marked;
    };
    EXPECT_EQ(dots(), (std::vector<bool>{false, false, true}));

    // A tab whose shell sets a title shows it; the window title takes it when selected.
    adw_tab_page_set_title(first, "build logs");
    adw_tab_view_set_selected_page(tab_view(), first);
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - build logs");
    EXPECT_EQ(dots(), (std::vector<bool>{true, false, false}));

    // Later title changes of the selected tab reach the window title too, those of other
    // tabs do not.
    adw_tab_page_set_title(first, "other");
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - other");
    adw_tab_page_set_title(third, "elsewhere");
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - other");

    adw_tab_view_set_selected_page(tab_view(), third);
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - elsewhere");
    adw_tab_page_set_title(first, "left behind");
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - elsewhere");
}

// The window left after its last tab closed says what to do, its title is the program's, and
// its button opens a tab again.
TEST_F(WindowStructureTest, AWindowWithoutTabsOffersANewTab) {
    open_window();
    auto find_page = [&] {
        auto found = find_widgets(GTK_WIDGET(window()), [](GtkWidget* w) {
            return gtk_widget_has_css_class(w, "ombrix-empty-window");
        });
        return found.empty() ? nullptr : found.front();
    };
    GtkWidget* page = find_page();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(gtk_widget_get_mapped(page));

    tabs().close_tab();
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(page); }));
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal");
    EXPECT_STREQ(adw_status_page_get_icon_name(ADW_STATUS_PAGE(page)),
                 "utilities-terminal-symbolic");
    EXPECT_STREQ(adw_status_page_get_description(ADW_STATUS_PAGE(page)),
                 "Open a new tab with Ctrl+Shift+T.");
    auto buttons = find_widgets(page, [](GtkWidget* w) {
        return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) != nullptr &&
               std::string(gtk_button_get_label(GTK_BUTTON(w))) == "New Tab";
    });
    ASSERT_EQ(buttons.size(), 1u);
    g_signal_emit_by_name(buttons.front(), "clicked");
    ASSERT_TRUE(pump_until([&] { return page_count() == 1; }));
    ASSERT_TRUE(wait_for_shells());
    EXPECT_TRUE(pump_until([&] { return !gtk_widget_get_mapped(page); }));
    EXPECT_STREQ(gtk_window_get_title(window()), "Zelvane Terminal - sh");
}

// The tab picture (a teal chevron and underscore on a 24-unit grid) and the selection dot, drawn
// at each scale's own size: teal where the shapes are, clear around them.
TEST(TabPictures, DrawnAtEachScale) {
    const auto pixel = [](const GObjectPtr<GdkPixbuf>& picture, double x, double y) {
        const int size = gdk_pixbuf_get_width(picture.get());
        const guchar* row = gdk_pixbuf_get_pixels(picture.get()) +
                            static_cast<int>(y * size) * gdk_pixbuf_get_rowstride(picture.get());
        const guchar* p = row + static_cast<int>(x * size) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<int> teal{0x14, 0xb8, 0xa6, 255};
    for (int scale : {1, 2, 3}) {
        auto icon = ui::tab_icon(scale);
        ASSERT_TRUE(icon);
        EXPECT_EQ(gdk_pixbuf_get_width(icon.get()), 16 * scale);
        EXPECT_EQ(gdk_pixbuf_get_height(icon.get()), 16 * scale);
        EXPECT_EQ(pixel(icon, 10.0 / 24, 11.0 / 24), teal) << "chevron tip, scale " << scale;
        EXPECT_EQ(pixel(icon, 16.0 / 24, 19.0 / 24), teal) << "underscore, scale " << scale;
        EXPECT_EQ(pixel(icon, 20.0 / 24, 6.0 / 24)[3], 0) << "clear, scale " << scale;
        auto dot = ui::selection_dot(scale);
        ASSERT_TRUE(dot);
        EXPECT_EQ(gdk_pixbuf_get_width(dot.get()), 8 * scale);
        EXPECT_EQ(pixel(dot, 0.5, 0.5), teal) << "dot, scale " << scale;
        EXPECT_EQ(pixel(dot, 0.0, 0.0)[3], 0) << "dot corner, scale " << scale;
    }
}

TEST_F(WindowStructureTest, WindowTitleFollowsTheTitleTheShellSets) {
    open_window();
    type(focused(), "cd / && printf '\\033]0;%s\\007' \"in $(pwd)\"\n");
    EXPECT_TRUE(pump_until([&] {
        return std::string(gtk_window_get_title(window())) == "Zelvane Terminal - in /";
    })) << gtk_window_get_title(window());
}

TEST_F(WindowStructureTest, ShellSetTitlesReachTheTabOnlyFromItsFirstPane) {
    open_window();
    auto first = focused();
    type(first, "printf '\\033]0;%s\\007' first-title\n");
    AdwTabPage* page = adw_tab_view_get_selected_page(tab_view());
    ASSERT_TRUE(
        pump_until([&] { return std::string(adw_tab_page_get_title(page)) == "first-title"; }));

    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    ASSERT_NE(second, first);
    type(second, "printf '\\033]0;%s\\007' second-title\n");
    ASSERT_TRUE(pump_until([&] { return second->title() == "second-title"; }));
    pump_pending();
    EXPECT_STREQ(adw_tab_page_get_title(page), "first-title");

    // An empty title changes nothing.
    // The output after the sequence shows once the sequence has been read.
    type(first, "printf '\\033]0;\\007'; echo title-$((6 * 7))\n");
    ASSERT_TRUE(pump_until(
        [&] { return terminal_text(first->terminal()).find("title-42") != std::string::npos; }));
    EXPECT_EQ(first->title(), "first-title");
    EXPECT_STREQ(adw_tab_page_get_title(page), "first-title");
}

} // namespace
} // namespace ombrix::test

namespace ombrix::test {
namespace {

// Settings that cannot be saved are said once, in the first window, above its terminals; the
// window is built as usual otherwise, and the user can put the notice away.
TEST_F(WindowStructureTest, TheFirstWindowSaysOnceThatSettingsWillNotBeSaved) {
    store_->set_unsaved_notice("Settings will not be saved: config.toml is read-only.");
    open_window();
    GtkWidget* search = window_->search_bar->widget();
    GtkWidget* notice = gtk_widget_get_prev_sibling(search);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(ui::compat::banner_title(notice),
              "Settings will not be saved: config.toml is read-only.");
    EXPECT_TRUE(ui::compat::banner_shown(notice));
    EXPECT_EQ(gtk_widget_get_next_sibling(search), gtk_widget_get_parent(GTK_WIDGET(tab_view())));

    GtkWidget* dismiss =
        find_widgets(notice, [](GtkWidget* widget) {
            return GTK_IS_BUTTON(widget) &&
                   g_strcmp0(gtk_button_get_label(GTK_BUTTON(widget)), "Dismiss") == 0;
        }).at(0);
    g_signal_emit_by_name(dismiss, "clicked");
    EXPECT_TRUE(pump_until([&] { return !ui::compat::banner_shown(notice); }));

    ui::MainWindowRef second = ui::build_main_window(application(), store_, catalogue_);
    EXPECT_EQ(gtk_widget_get_prev_sibling(second->search_bar->widget()), nullptr);
    gtk_window_destroy(widget(second->window));
}

} // namespace
} // namespace ombrix::test
