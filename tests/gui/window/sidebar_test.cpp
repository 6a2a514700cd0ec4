// The sidebar: session rows, its buttons, the theme chooser and its visibility.
#include "config/storage.hpp"
#include "pixels.hpp"
#include "ui/adw_compat.hpp"
#include "ui/sidebar/sidebar.hpp"
#include "ui/window/header_bar.hpp"
#include "widget_search.hpp"
#include "window_fixture.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

using ::testing::ElementsAre;

struct Row {
    std::string label;
    bool active = false;
    bool dot = false;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << '"' << row.label << '"' << (row.active ? " active" : "")
               << (row.dot ? " dot" : "");
}

class SidebarTest : public WindowTest {
protected:
    ui::Sidebar& sidebar() { return *window_->sidebar; }

    // The rows as the next frame shows them: the list follows changes once a frame.
    std::vector<Row> rows() {
        EXPECT_TRUE(wait_for_frames(GTK_WIDGET(window()), 1));
        std::vector<Row> result;
        GtkWidget* list = GTK_WIDGET(sidebar().session_list());
        for (GtkWidget* row = gtk_widget_get_first_child(list); row != nullptr;
             row = gtk_widget_get_next_sibling(row)) {
            Row entry;
            entry.active = gtk_widget_has_css_class(row, "active");
            GtkWidget* box = gtk_list_box_row_get_child(GTK_LIST_BOX_ROW(row));
            if (GtkWidget* label = find_descendant(box, "ombrix-sidebar-session-label")) {
                entry.label = gtk_label_get_text(GTK_LABEL(label));
            }
            for (GtkWidget* child = gtk_widget_get_first_child(box); child != nullptr;
                 child = gtk_widget_get_next_sibling(child)) {
                entry.dot = entry.dot || gtk_widget_has_css_class(child, "ombrix-active-dot");
            }
            result.push_back(entry);
        }
        return result;
    }

    // The sidebar button with this label or tooltip.
    GtkWidget* button(const char* text) {
        auto found = find_widgets(sidebar().widget(), [text](GtkWidget* widget) {
            if (!GTK_IS_BUTTON(widget)) {
                return false;
            }
            const char* label = gtk_button_get_label(GTK_BUTTON(widget));
            const char* tooltip = gtk_widget_get_tooltip_text(widget);
            return (label && std::string(label) == text) ||
                   (tooltip && std::string(tooltip) == text);
        });
        if (found.empty()) {
            ADD_FAILURE() << "no sidebar button " << text;
            return nullptr;
        }
        return found.front();
    }

    void click(const char* text) {
        if (GtkWidget* b = button(text)) {
            g_signal_emit_by_name(b, "clicked");
        }
    }

    void set_sidebar_shown(bool shown) {
        ui::set_sidebar_visible(widget(window_->split_view), widget(window_->sidebar_toggle),
                                shown);
        ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(sidebar().widget()) == shown; }));
        pump_pending();
    }

    // Waits until the sidebar is on screen and has stopped moving: it and the terminal beside
    // it the same width over two frames in a row (it slides in, the terminal gives way).
    bool wait_for_sidebar_at_rest() {
        if (!pump_until([&] { return gtk_widget_get_mapped(sidebar().widget()); })) {
            return false;
        }
        std::pair<int, int> last{-1, -1};
        for (int frame = 0; frame < 120; ++frame) {
            if (!wait_for_frames(GTK_WIDGET(window()), 1)) {
                return false;
            }
            const std::pair<int, int> widths{gtk_widget_get_width(sidebar().widget()),
                                             gtk_widget_get_width(content_terminal())};
            if (widths == last) {
                return true;
            }
            last = widths;
        }
        return false;
    }
    GtkWidget* content_terminal() {
        terminal::PaneRef pane = focused();
        return pane ? GTK_WIDGET(pane->terminal()) : GTK_WIDGET(window());
    }

    void set_title(const terminal::PaneRef& pane, const char* title) {
        type(pane, (std::string("printf '\\033]0;") + title + "\\007'\n").c_str());
        ASSERT_TRUE(pump_until([&] { return pane->title() == title; }));
        pump_pending();
    }
};

TEST_F(SidebarTest, ARowPerTabNumberedInTabOrderWithPaneCounts) {
    open_window();
    set_sidebar_shown(true);
    auto first = focused();
    set_title(first, "one");
    EXPECT_THAT(rows(), ElementsAre(Row{"1. one", true, true}));

    tabs().new_tab(std::nullopt);
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    set_title(focused(), "vim"); // a title change alone refreshes the list
    EXPECT_EQ(rows().at(2), (Row{"3. vim", true, true}));
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(rows().at(2), (Row{"3. vim (2 panes)", true, true}));
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(rows().at(2).label, "3. vim (3 panes)");
    EXPECT_FALSE(rows().at(0).active);
    EXPECT_FALSE(rows().at(0).dot);

    // A tab whose shell exits leaves no gap in the numbering.
    type(first, "exit\n");
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows().at(1), (Row{"2. vim (3 panes)", true, true}));

    // Activating a row selects its tab, and the marks follow.
    GtkListBoxRow* row = gtk_list_box_get_row_at_index(sidebar().session_list(), 0);
    g_signal_emit_by_name(sidebar().session_list(), "row-activated", row);
    pump_pending();
    EXPECT_EQ(
        adw_tab_view_get_page_position(tab_view(), adw_tab_view_get_selected_page(tab_view())), 0);
    EXPECT_TRUE(rows().at(0).active);
    EXPECT_FALSE(rows().at(1).active);
}

// A title change, a split or a new selection changes its rows in place: with many tabs open, a
// program that sets its title many times a second must not rebuild the whole list each time.
TEST_F(SidebarTest, ChangesUpdateTheRowsInPlace) {
    open_window();
    set_sidebar_shown(true);
    tabs().new_tab(std::nullopt);
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto row_widgets = [&] {
        EXPECT_TRUE(wait_for_frames(GTK_WIDGET(window()), 1));
        std::vector<GtkWidget*> result;
        for (int i = 0;
             GtkListBoxRow* row = gtk_list_box_get_row_at_index(sidebar().session_list(), i); ++i) {
            result.push_back(GTK_WIDGET(row));
        }
        return result;
    };
    const std::vector<GtkWidget*> before = row_widgets();
    ASSERT_EQ(before.size(), 3u);
    // Marked, so a row made anew (even at a freed row's address) is told apart.
    for (GtkWidget* row : before) {
        g_object_set_data(G_OBJECT(row), "test-mark", row);
    }

    set_title(focused(), "vim");
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 0));
    pump_pending();
    EXPECT_EQ(row_widgets(), before);
    for (GtkWidget* row : row_widgets()) {
        EXPECT_EQ(g_object_get_data(G_OBJECT(row), "test-mark"), row);
    }
    EXPECT_THAT(rows(), ElementsAre(Row{"1. sh", true, true}, Row{"2. sh", false, false},
                                    Row{"3. vim (2 panes)", false, false}));

    // A closed tab takes its row with it, and the rows after it are renumbered.
    adw_tab_view_close_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 1));
    ASSERT_TRUE(pump_until([&] { return page_count() == 2; }));
    EXPECT_THAT(rows(),
                ElementsAre(Row{"1. sh", true, true}, Row{"2. vim (2 panes)", false, false}));
}

// Changes come in bursts (a program setting its title many times a second in every tab, a user
// flicking through tabs): the rows follow once a frame, not once a change.
TEST_F(SidebarTest, ABurstOfChangesCostsTheRowsOneUpdate) {
    open_window();
    set_sidebar_shown(true);
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    ASSERT_EQ(rows().size(), 2u);
    GtkWidget* first_row = GTK_WIDGET(gtk_list_box_get_row_at_index(sidebar().session_list(), 0));
    int restyled = 0;
    g_signal_connect(
        first_row, "notify::css-classes",
        G_CALLBACK(+[](GObject*, GParamSpec*, gpointer count) { ++*static_cast<int*>(count); }),
        &restyled);

    for (int i = 0; i < 10; ++i) {
        adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 0));
        adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 1));
    }
    adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 0));

    EXPECT_THAT(rows(), ElementsAre(Row{"1. sh", true, true}, Row{"2. sh", false, false}));
    EXPECT_EQ(restyled, 1);
    g_signal_handlers_disconnect_by_data(first_row, &restyled);
}

// A long title ends in an ellipsis: the column keeps its width.
TEST_F(SidebarTest, ALongTitleIsEllipsizedAndTheColumnKeepsItsWidth) {
    open_window();
    set_sidebar_shown(true);
    ASSERT_TRUE(wait_for_sidebar_at_rest());
    const int width = gtk_widget_get_width(sidebar().widget());
    set_title(focused(), std::string(120, 'x').c_str());
    ASSERT_EQ(rows().at(0).label, "1. " + std::string(120, 'x'));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 3));
    EXPECT_EQ(gtk_widget_get_width(sidebar().widget()), width);
    GtkWidget* row = GTK_WIDGET(gtk_list_box_get_row_at_index(sidebar().session_list(), 0));
    auto labels = find_widgets(row, [](GtkWidget* w) {
        return gtk_widget_has_css_class(w, "ombrix-sidebar-session-label");
    });
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(labels.front()))));
    EXPECT_LE(gtk_widget_get_width(labels.front()), width);
}

TEST_F(SidebarTest, AHiddenListBuildsNoRowsAndCatchesUpWhenShown) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    set_title(focused(), "two");
    EXPECT_TRUE(rows().empty());

    set_sidebar_shown(true);
    EXPECT_THAT(rows(), ElementsAre(Row{"1. sh", false, false}, Row{"2. two", true, true}));

    // Changes made while it is hidden again show up the next time it is shown.
    set_sidebar_shown(false);
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    tabs().prev_tab();
    pump_pending();
    set_sidebar_shown(true);
    EXPECT_THAT(rows(),
                ElementsAre(Row{"1. sh", true, true}, Row{"2. two (2 panes)", false, false}));
}

TEST_F(SidebarTest, ButtonsOpenShellsAndSplit) {
    open_window();
    click("Bash");
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(focused()->shell(), "/bin/bash");
    EXPECT_EQ(page_count(), 2);
    click("Fish");
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(focused()->shell(), "/usr/bin/fish");
    click("New Tab");
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(focused()->shell(), "/bin/sh");
    EXPECT_EQ(page_count(), 4);

    auto upper = focused();
    click("Horiz");
    ASSERT_TRUE(wait_for_shells());
    ASSERT_EQ(selected_leaves().size(), 2u);
    auto* paned = GTK_WIDGET(gtk_widget_get_ancestor(upper->container(), GTK_TYPE_PANED));
    ASSERT_NE(paned, nullptr);
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(paned)), GTK_ORIENTATION_VERTICAL);
    click("Vert");
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(selected_leaves().size(), 3u);
    set_sidebar_shown(true);
    EXPECT_EQ(rows().at(3).label.find("4. "), 0u);
    EXPECT_NE(rows().at(3).label.find(" (3 panes)"), std::string::npos);

    EXPECT_STREQ(gtk_widget_get_tooltip_text(button("Horiz")), "Split Horizontal (Ctrl+Shift+E)");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(button("Vert")), "Split Vertical (Ctrl+Shift+O)");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(button("Fish")), "Launch Fish Shell");
    EXPECT_STREQ(gtk_widget_get_tooltip_text(button("Bash")), "Launch Bash Shell");
}

// A pane opened with the Bash button splits into bash, not the configured shell; when a split
// pane's shell exits, the row's pane count follows.
TEST_F(SidebarTest, SplittingKeepsThePanesShellAndExitsUpdateThePaneCount) {
    open_window();
    set_sidebar_shown(true);
    click("Bash");
    ASSERT_TRUE(wait_for_shells());
    ASSERT_EQ(focused()->shell(), "/bin/bash");
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto lower = focused();
    EXPECT_EQ(lower->shell(), "/bin/bash");
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_NE(rows().at(1).label.find(" (2 panes)"), std::string::npos) << rows().at(1).label;

    type(lower, "exit\n");
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 1; }));
    EXPECT_EQ(rows().at(1).label.find(" panes)"), std::string::npos) << rows().at(1).label;
}

// The rows follow the tab bar's order when a tab is moved, so a click on a row selects the tab
// it names.
TEST_F(SidebarTest, RowsFollowATabMovedInTheTabBar) {
    open_window();
    set_sidebar_shown(true);
    set_title(focused(), "first");
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    set_title(focused(), "second");
    ASSERT_THAT(rows(), ElementsAre(Row{"1. first", false, false}, Row{"2. second", true, true}));

    adw_tab_view_reorder_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 1), 0);
    EXPECT_THAT(rows(), ElementsAre(Row{"1. second", true, true}, Row{"2. first", false, false}));
    g_signal_emit_by_name(sidebar().session_list(), "row-activated",
                          gtk_list_box_get_row_at_index(sidebar().session_list(), 1));
    ASSERT_TRUE(pump_until([&] { return focused()->title() == "first"; }));
    EXPECT_THAT(rows(), ElementsAre(Row{"1. second", false, false}, Row{"2. first", true, true}));
}

// With more tabs than the column can show, the selected tab's row is scrolled into view.
TEST_F(SidebarTest, TheSelectedRowIsScrolledIntoView) {
    open_window();
    set_sidebar_shown(true);
    for (int i = 1; i < 60; ++i) {
        tabs().new_tab(std::nullopt);
    }
    ASSERT_TRUE(wait_for_shells());
    GtkWidget* list = GTK_WIDGET(sidebar().session_list());
    GtkScrolledWindow* scrolled =
        GTK_SCROLLED_WINDOW(gtk_widget_get_ancestor(list, GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(scrolled, nullptr);
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(scrolled);
    auto row_in_view = [&](int index) {
        graphene_rect_t bounds;
        GtkWidget* row = GTK_WIDGET(gtk_list_box_get_row_at_index(sidebar().session_list(), index));
        if (!gtk_widget_compute_bounds(row, list, &bounds)) {
            return false;
        }
        const double from = gtk_adjustment_get_value(scroll);
        const double to = from + gtk_adjustment_get_page_size(scroll);
        return bounds.origin.y >= from - 0.5 && bounds.origin.y + bounds.size.height <= to + 0.5;
    };
    // Sixty shells starting on a busy machine take a while to be laid out.
    ASSERT_TRUE(pump_until(
        [&] { return gtk_adjustment_get_upper(scroll) > gtk_adjustment_get_page_size(scroll) * 2; },
        30000))
        << gtk_adjustment_get_upper(scroll) << " " << gtk_adjustment_get_page_size(scroll) << " "
        << rows().size();
    EXPECT_TRUE(pump_until([&] { return row_in_view(59); })) << "the newest tab, at the end";
    adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 0));
    EXPECT_TRUE(pump_until([&] { return row_in_view(0); })) << "back at the start";
    adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 30));
    EXPECT_TRUE(pump_until([&] { return row_in_view(30); })) << "in the middle";
}

TEST_F(SidebarTest, ChoosingAThemeSavesItsNameAndRecoloursTheWindow) {
    open_window();
    ui::set_sidebar_visible(widget(window_->split_view), widget(window_->sidebar_toggle), true);
    ASSERT_TRUE(wait_for_sidebar_at_rest());
    GtkWidget* terminal = GTK_WIDGET(focused()->terminal());
    Pixel before = pixel_of(terminal, 5, gtk_widget_get_height(terminal) - 5);
    Pixel sidebar_before =
        pixel_of(sidebar().widget(), 2, gtk_widget_get_height(sidebar().widget()) - 2);

    auto themes = catalogue_->list();
    guint position = 0;
    while (position < themes.size() && themes[position].first != "dracula") {
        ++position;
    }
    ASSERT_LT(position, themes.size());
    ASSERT_NE(themes[position].first, themes[position].second); // the name, not the display name
    gtk_drop_down_set_selected(sidebar().theme_dropdown(), position);
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));

    EXPECT_EQ(config_->appearance.theme, "dracula");
    EXPECT_EQ(config::load_config(home_.config_dir()).appearance.theme, "dracula");
    Pixel after = pixel_of(terminal, 5, gtk_widget_get_height(terminal) - 5);
    EXPECT_EQ(after, (Pixel{0x28, 0x2a, 0x36})) << before.red << "," << before.green;
    EXPECT_NE(pixel_of(sidebar().widget(), 2, gtk_widget_get_height(sidebar().widget()) - 2),
              sidebar_before);

    // A theme chosen elsewhere moves the chooser without choosing again.
    configure([](config::Config& c) { c.appearance.theme = "kitty-dark"; });
    pump_pending();
    EXPECT_STREQ(gtk_string_object_get_string(GTK_STRING_OBJECT(
                     gtk_drop_down_get_selected_item(sidebar().theme_dropdown()))),
                 catalogue_->get("kitty-dark").display_name.c_str());
    EXPECT_EQ(config::load_config(home_.config_dir()).appearance.theme, "dracula");
}

// Choosing a theme must not reflow every terminal: the column's width does not follow the
// length of the theme's name.
TEST_F(SidebarTest, EveryThemeLeavesTheColumnsWidthAlone) {
    open_window();
    set_sidebar_shown(true);
    ASSERT_TRUE(wait_for_sidebar_at_rest());
    const int width = gtk_widget_get_width(sidebar().widget());
    VteTerminal* terminal = focused()->terminal();
    const long columns = vte_terminal_get_column_count(terminal);
    const auto themes = catalogue_->list();
    for (guint position = 0; position < themes.size(); ++position) {
        gtk_drop_down_set_selected(sidebar().theme_dropdown(), position);
        ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window()), 3));
        EXPECT_EQ(gtk_widget_get_width(sidebar().widget()), width) << themes[position].second;
        EXPECT_EQ(vte_terminal_get_column_count(terminal), columns) << themes[position].second;
    }
}

TEST_F(SidebarTest, AnUnknownConfiguredThemeShowsTheFirstEntryWithoutChangingTheConfiguration) {
    configure([](config::Config& c) { c.appearance.theme = "no-such-theme"; });
    open_window();
    EXPECT_EQ(gtk_drop_down_get_selected(sidebar().theme_dropdown()), 0u);
    pump_pending();
    EXPECT_EQ(config_->appearance.theme, "no-such-theme");
}

TEST_F(SidebarTest, VisibilityStartsFromTheConfigurationAndTogglingSavesIt) {
    configure([](config::Config& c) { c.window.sidebar_visible = true; });
    open_window();
    auto* toggle = widget(window_->sidebar_toggle);
    EXPECT_TRUE(ui::compat::split_view_get_show_sidebar(widget(window_->split_view)));
    EXPECT_TRUE(gtk_toggle_button_get_active(toggle));
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(toggle)), "pan-start-symbolic");

    gtk_toggle_button_set_active(toggle, FALSE);
    pump_pending();
    EXPECT_FALSE(ui::compat::split_view_get_show_sidebar(widget(window_->split_view)));
    EXPECT_FALSE(config::load_config(home_.config_dir()).window.sidebar_visible);
    ui::set_sidebar_visible(widget(window_->split_view), toggle, true);
    pump_pending();
    EXPECT_TRUE(config::load_config(home_.config_dir()).window.sidebar_visible);
    EXPECT_STREQ(gtk_button_get_icon_name(GTK_BUTTON(toggle)), "pan-start-symbolic");

    // Shown, the column keeps its width within the limits.
    ASSERT_TRUE(wait_for_sidebar_at_rest());
    int width = gtk_widget_get_width(sidebar().widget());
    EXPECT_GE(width, 160);
    EXPECT_LE(width, 220);
}

} // namespace
} // namespace ombrix::test
