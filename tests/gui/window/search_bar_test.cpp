// Find in scrollback on real terminals.
#include "ui/search_bar/search_bar.hpp"
#include "window_fixture.hpp"
#include "x11_input.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace ombrix::test {
namespace {

class SearchBarTest : public WindowTest {
protected:
    ui::SearchBar& bar() { return *window_->search_bar; }

    void type_in_entry(const char* text) {
        // The bar searches as the text changes, before this returns.
        gtk_editable_set_text(GTK_EDITABLE(bar().entry()), text);
    }

    static std::string selected(const terminal::PaneRef& pane) {
        GCharPtr text(vte_terminal_get_text_selected(pane->terminal(), VTE_FORMAT_TEXT));
        return text ? text.get() : "";
    }

    // Prints the lines and waits until the terminal shows the last one (the command line
    // must name it only once).
    void print(const terminal::PaneRef& pane, const std::string& lines, const char* last) {
        // The shell has started reading once it has written its prompt.
        ASSERT_TRUE(pump_until([&] {
            return terminal_text(pane->terminal()).find_first_not_of(" \n") != std::string::npos;
        }));
        type(pane, ("printf '" + lines + "'\n").c_str());
        ASSERT_TRUE(pump_until([&] {
            // Once in the echoed command line, once printed.
            std::string text = terminal_text(pane->terminal());
            auto first = text.find(last);
            return first != std::string::npos && text.find(last, first + 1) != std::string::npos;
        })) << terminal_text(pane->terminal());
    }
};

TEST_F(SearchBarTest, LiteralAndRegularExpressionSearchesSelectTheMatch) {
    open_window();
    auto pane = focused();
    print(pane, "axb\\nWORD\\na.b\\n", "a.b");

    bar().toggle_search();
    EXPECT_TRUE(gtk_widget_get_visible(bar().widget()));
    EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(bar().entry())) ||
                gtk_widget_is_focus(GTK_WIDGET(bar().entry())) ||
                gtk_widget_has_focus(gtk_widget_get_first_child(GTK_WIDGET(bar().entry()))));

    type_in_entry("a.b");
    EXPECT_EQ(selected(pane), "a.b");
    // Enter and Shift+Enter step through the matches, wrapping at the ends.
    gtk_toggle_button_set_active(bar().regex_toggle(), TRUE);
    std::string first = selected(pane);
    bar().entry(); // next via the entry's activation
    g_signal_emit_by_name(bar().entry(), "activate");
    std::string second = selected(pane);
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == "a.b" && second == "axb") || (first == "axb" && second == "a.b"))
        << first << " / " << second;
    g_signal_emit_by_name(bar().entry(), "activate");
    EXPECT_EQ(selected(pane), first);

    // Case: off finds any case, on only the typed one.
    gtk_toggle_button_set_active(bar().regex_toggle(), FALSE);
    type_in_entry("word");
    EXPECT_EQ(selected(pane), "WORD");
    gtk_toggle_button_set_active(bar().match_case_toggle(), TRUE);
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
    gtk_toggle_button_set_active(bar().match_case_toggle(), FALSE);
    EXPECT_EQ(selected(pane), "WORD");

    // Clearing the entry removes the highlight.
    type_in_entry("");
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
}

// Each search of a long scrollback takes a while: typing is not held up by a search per key,
// the search runs once the typing pauses, and Enter runs it at once.
TEST_F(SearchBarTest, ALongScrollbackIsSearchedWhenTypingPauses) {
    open_window();
    auto pane = focused();
    vte_terminal_set_scrollback_lines(pane->terminal(), 10000);
    std::string lines;
    for (int i = 0; i < 3000; ++i) {
        lines += "line " + std::to_string(i) + "\r\n";
    }
    lines += "needle\r\n";
    vte_terminal_feed(pane->terminal(), lines.data(), static_cast<gssize>(lines.size()));
    ASSERT_TRUE(pump_until([&] { return pane->backend().searched_rows() > 3000; }));

    bar().toggle_search();
    type_in_entry("need");
    type_in_entry("needle");
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
    EXPECT_TRUE(pump_until([&] { return selected(pane) == "needle"; }));

    type_in_entry("line 2999");
    g_signal_emit_by_name(bar().entry(), "activate");
    EXPECT_EQ(selected(pane), "line 2999");
    // The search that was waiting has been run, not run again later.
    vte_terminal_unselect_all(pane->terminal());
    pump_for(400);
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
}

// How a search went shows on the entry itself; standard error hears of an invalid pattern once,
// after the typing stopped at it.
TEST_F(SearchBarTest, TheEntryShowsNoMatchAndInvalidPatterns) {
    open_window();
    auto pane = focused();
    print(pane, "f(x)\\n", "f(x)");
    bar().toggle_search();
    GtkWidget* entry = GTK_WIDGET(bar().entry());
    auto tooltip = [&] {
        const char* text = gtk_widget_get_tooltip_text(entry);
        return std::string(text ? text : "");
    };
    type_in_entry("f(");
    EXPECT_EQ(selected(pane), "f(");
    EXPECT_FALSE(gtk_widget_has_css_class(entry, "error"));
    EXPECT_EQ(tooltip(), "");

    type_in_entry("zzz");
    EXPECT_TRUE(gtk_widget_has_css_class(entry, "error"));
    EXPECT_EQ(tooltip(), "No match");
    g_signal_emit_by_name(entry, "activate");
    EXPECT_EQ(tooltip(), "No match");

    type_in_entry("f(");
    EXPECT_FALSE(gtk_widget_has_css_class(entry, "error"));
    StderrCapture sink;
    gtk_toggle_button_set_active(bar().regex_toggle(), TRUE);
    EXPECT_TRUE(gtk_widget_has_css_class(entry, "error"));
    EXPECT_EQ(tooltip().rfind("Invalid pattern: ", 0), 0u) << tooltip();
    EXPECT_EQ(selected(pane), "f(") << "the previous search stays";
    EXPECT_EQ(sink.text(), "") << "not while it may still be typed on";
    ASSERT_TRUE(pump_until([&] { return !sink.text().empty(); }));
    const std::string line = sink.text();
    EXPECT_EQ(line.rfind("Invalid search pattern: ", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;

    // The same pattern again is not reported again; a pattern passed while typing is not at all.
    type_in_entry("f(x");
    type_in_entry("f(");
    type_in_entry("f(y");
    type_in_entry("f(");
    pump_for(1500);
    EXPECT_EQ(sink.text(), line);
}

TEST_F(SearchBarTest, EscapeClosesGivesTheTerminalTheKeyboardAndClearsTheHighlight) {
    open_window();
    auto pane = focused();
    print(pane, "needle\\n", "needle");
    ASSERT_TRUE(focus_window(window()));

    ASSERT_TRUE(press_keys("ctrl+shift+f"));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_visible(bar().widget()); }));
    ASSERT_TRUE(type_text("needle"));
    ASSERT_TRUE(pump_until([&] { return selected(pane) == "needle"; }));
    ASSERT_TRUE(press_keys("Escape"));
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_visible(bar().widget()); }));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));
    EXPECT_FALSE(vte_terminal_get_has_selection(pane->terminal()));
    // The text survives: the find button shows the bar again with the same search.
    ASSERT_TRUE(press_keys("ctrl+shift+f"));
    ASSERT_TRUE(pump_until([&] { return selected(pane) == "needle"; }));
}

// Clicking an option or a match button leaves the keyboard in the entry: the pattern typed next
// goes into the search, and Escape still closes the bar.
TEST_F(SearchBarTest, ClickingTheBarsButtonsKeepsTheKeyboardInTheEntry) {
    open_window();
    auto pane = focused();
    print(pane, "axb\\n", "axb");
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(press_keys("ctrl+shift+f"));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_visible(bar().widget()); }));
    ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));

    ASSERT_TRUE(click(GTK_WIDGET(bar().regex_toggle())));
    ASSERT_TRUE(
        pump_until([&] { return gtk_toggle_button_get_active(bar().regex_toggle()) != FALSE; }));
    ASSERT_TRUE(type_text("a.b"));
    ASSERT_TRUE(pump_until([&] { return selected(pane) == "axb"; }));
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(bar().entry())), "a.b");

    // Reached with Tab, a button still lets Escape close the bar.
    ASSERT_TRUE(press_keys("Tab"));
    ASSERT_TRUE(pump_until([&] {
        GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window()));
        return focus != nullptr && GTK_IS_BUTTON(focus);
    }));
    ASSERT_TRUE(press_keys("Escape"));
    ASSERT_TRUE(pump_until([&] { return !gtk_widget_get_visible(bar().widget()); }));
    EXPECT_TRUE(gtk_widget_has_focus(pane->backend().widget()));
}

// While the entry has the keyboard, the editing keys work on its text: Ctrl+Shift+V pastes
// there and not into the shell, Ctrl+Shift+A selects it, and Ctrl+Shift+Left selects a word
// instead of moving to another pane.
TEST_F(SearchBarTest, EditingKeysInTheEntryEditTheEntry) {
    open_window();
    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto pane = focused();
    gdk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(window())), "pasted needle");
    ASSERT_TRUE(focus_window(window()));
    ASSERT_TRUE(press_keys("ctrl+shift+f"));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_visible(bar().widget()); }));
    GtkEditable* entry = GTK_EDITABLE(bar().entry());

    ASSERT_TRUE(press_keys("ctrl+shift+v"));
    ASSERT_TRUE(
        pump_until([&] { return std::string(gtk_editable_get_text(entry)) == "pasted needle"; }));
    ASSERT_TRUE(press_keys("ctrl+shift+Left"));
    ASSERT_TRUE(wait_for_input(window()));
    EXPECT_EQ(focused(), pane);
    int start = 0;
    int end = 0;
    ASSERT_TRUE(gtk_editable_get_selection_bounds(entry, &start, &end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(7, 13));
    ASSERT_TRUE(press_keys("ctrl+shift+a"));
    ASSERT_TRUE(pump_until([&] {
        return gtk_editable_get_selection_bounds(entry, &start, &end) && start == 0 && end == 13;
    }));
    EXPECT_EQ(terminal_text(pane->terminal()).find("pasted"), std::string::npos);
}

// The bar searches the focused pane: after a split or a focus move, and after its pane closed.
TEST_F(SearchBarTest, TheBarSearchesTheFocusedPane) {
    open_window();
    auto upper = focused();
    print(upper, "apple\\n", "apple");
    bar().toggle_search();
    type_in_entry("apple");
    ASSERT_EQ(selected(upper), "apple");

    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    auto lower = focused();
    print(lower, "apple pie\\n", "apple pie");
    g_signal_emit_by_name(bar().entry(), "activate");
    EXPECT_EQ(selected(lower), "apple");

    tabs().focus_prev_pane();
    ASSERT_EQ(focused(), upper);
    vte_terminal_unselect_all(upper->terminal());
    type_in_entry("appl");
    EXPECT_EQ(selected(upper), "appl");

    // The searched pane closes: the pane that gets the focus is searched next.
    tabs().close_pane();
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 1; }));
    ASSERT_EQ(focused(), lower);
    vte_terminal_unselect_all(lower->terminal());
    type_in_entry("apple");
    EXPECT_EQ(selected(lower), "apple");
}

TEST_F(SearchBarTest, SwitchingTabsRepeatsTheSearchInTheNewTab) {
    open_window();
    auto first = focused();
    print(first, "apple\\n", "apple");
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    print(second, "banana apple\\n", "banana apple");
    bar().toggle_search();
    type_in_entry("apple");
    EXPECT_EQ(selected(second), "apple");
    adw_tab_view_set_selected_page(tab_view(), adw_tab_view_get_nth_page(tab_view(), 0));
    EXPECT_TRUE(pump_until([&] { return selected(first) == "apple"; })) << selected(first);
}

TEST_F(SearchBarTest, TheLastSearchedTerminalIsNotKeptAfterItsTabCloses) {
    open_window();
    auto pane = focused();
    print(pane, "apple\\n", "apple");
    bar().toggle_search();
    type_in_entry("apple");
    ASSERT_EQ(selected(pane), "apple");
    GWeakPtr<VteTerminal> terminal(pane->terminal());
    pid_t shell = static_cast<pid_t>(pane->child_pid());
    pane.reset();
    tabs().close_tab();
    EXPECT_TRUE(pump_until([&] { return !terminal.get() && all_ended({shell}); }));
    // With no terminal left the bar still works and searches nothing.
    type_in_entry("pear");
    bar().toggle_search();
    EXPECT_FALSE(gtk_widget_get_visible(bar().widget()));
}

} // namespace
} // namespace ombrix::test
