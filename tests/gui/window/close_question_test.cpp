// The question before closing a tab whose shells still run a program.
#include "close_question.hpp"
#include "pixels.hpp"
#include "ui/adw_compat.hpp"
#include "ui/tab_manager/close_confirmation.hpp"
#include "window_fixture.hpp"

namespace ombrix::test {
namespace {

using CloseQuestionTest = WindowTest;

TEST_F(CloseQuestionTest, IdleShellClosesAtOnce) {
    open_window();
    tabs().close_tab();
    // The tab closes, or asks, at once.
    pump_pending();
    EXPECT_EQ(open_question(), nullptr);
    EXPECT_EQ(page_count(), 0);
}

// A child the shell keeps in its own process group while it sits at its prompt is the shell's
// helper (fish's completion generator on its first start), not a program of the user's.
TEST_F(CloseQuestionTest, AShellsOwnHelperAtThePromptDoesNotAsk) {
    open_window();
    auto pane = focused();
    // Without job control the background sleep stays in the shell's group, as such helpers do.
    type(pane, "set +m; sleep 300 &\n");
    ASSERT_TRUE(wait_for_child_program(pane));
    ASSERT_TRUE(pump_until([&] { return pane->shell_holds_terminal(); }));
    tabs().close_tab();
    pump_pending();
    EXPECT_EQ(open_question(), nullptr);
    EXPECT_EQ(page_count(), 0);
}

TEST_F(CloseQuestionTest, AsksWhenAnyPaneRunsAProgramAndCancelKeepsEverything) {
    open_window();
    auto first = focused();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    type(second, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(second));

    tabs().close_tab();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(QUESTION(get_heading, question), "Close Terminal?");
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running. Closing this tab will terminate it.");
    EXPECT_TRUE(QUESTION(has_response, question, "cancel"));
    EXPECT_STREQ(QUESTION(get_response_label, question, "cancel"), "Cancel");
    EXPECT_STREQ(QUESTION(get_response_label, question, "close"), "Close");
    EXPECT_EQ(QUESTION(get_response_appearance, question, "close"), ADW_RESPONSE_DESTRUCTIVE);
    EXPECT_STREQ(QUESTION(get_default_response, question), "cancel");
    EXPECT_STREQ(QUESTION(get_close_response, question), "cancel");
    EXPECT_EQ(question_parent(question), window());

    ui::compat::respond_to_alert(question, "cancel");
    ASSERT_TRUE(pump_until([] { return open_question() == nullptr; }));
    EXPECT_EQ(page_count(), 1);
    EXPECT_TRUE(terminal::has_child_processes(second->child_pid())) << "the program still runs";
    EXPECT_EQ(selected_leaves(), (std::vector<terminal::PaneRef>{first, second}));

    // Asked again; this time "Close" ends the tab and its programs.
    pid_t shell = static_cast<pid_t>(second->child_pid());
    tabs().close_tab();
    question = wait_for_question();
    ASSERT_NE(question, nullptr);
    ui::compat::respond_to_alert(question, "close");
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
    EXPECT_TRUE(tabs().tabs().empty());
    first.reset();
    second.reset();
    EXPECT_TRUE(pump_until([&] { return all_ended({shell}); }))
        << "the closed tab's shell has ended";
}

// The question wears the theme, and the window it asks about stays in sight behind it: only
// dimmed where the question is drawn inside that window (newer libadwaita).
TEST_F(CloseQuestionTest, TheQuestionWearsTheThemeAndTheWindowStaysInSight) {
    open_window();
    auto pane = focused();
    // The whole terminal red (an erase takes the current background), then a program.
    type(pane, "printf '\\033[48;2;255;0;0m\\033[2J'; sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(pane));
    GtkWidget* terminal = GTK_WIDGET(pane->terminal());
    GtkWidget* win = GTK_WIDGET(window());
    // Halfway down the terminal's left edge, away from where a question is put.
    auto left_edge = [&] {
        const int height = gtk_widget_get_height(terminal);
        const graphene_point_t point{10.f, static_cast<float>(height) / 2.f};
        graphene_point_t at{};
        return height > 0 && gtk_widget_compute_point(terminal, win, &point, &at)
                   ? pixel_of(win, static_cast<int>(at.x), static_cast<int>(at.y))
                   : Pixel{-1, -1, -1};
    };
    auto reddish = [](Pixel p) {
        return p.red > 2 * p.green && p.red > 2 * p.blue;
    };
    ASSERT_TRUE(pump_until([&] { return reddish(left_edge()); }));
    const Pixel theme = pixel_of(widget(window_->header_bar), 3, 3);

    tabs().close_tab();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    GtkWidget* box = question_box(question);
    ASSERT_NE(box, nullptr);
    GtkWidget* drawn = GTK_WIDGET(gtk_widget_get_root(box));
    auto box_colour = [&] {
        const graphene_point_t left{8.f, static_cast<float>(gtk_widget_get_height(box)) / 2.f};
        graphene_point_t inside{};
        return gtk_widget_get_height(box) > 0 &&
                       gtk_widget_compute_point(box, drawn, &left, &inside)
                   ? pixel_of(drawn, static_cast<int>(inside.x), static_cast<int>(inside.y))
                   : Pixel{-1, -1, -1};
    };
    EXPECT_TRUE(pump_until([&] { return box_colour() == theme; }))
        << "the question's background " << box_colour().red << "," << box_colour().green << ","
        << box_colour().blue << " is not the theme's " << theme.red << "," << theme.green << ","
        << theme.blue;
    EXPECT_TRUE(pump_until([&] { return reddish(left_edge()); }))
        << "the window behind the question shows " << left_edge().red << "," << left_edge().green
        << "," << left_edge().blue;
    dismiss_question(question);
}

TEST_F(CloseQuestionTest, ABusyPaneAsksLikeATabAndEscapeOrDismissalCancels) {
    open_window();
    auto first = focused();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    type(second, "sleep 100 &\n");
    ASSERT_TRUE(wait_for_child_program(second));

    // One of two panes runs a program: closing it asks, and dismissing keeps it.
    tabs().close_pane();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(QUESTION(get_heading, question), "Close Terminal?");
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running. Closing this pane will terminate it.");
    dismiss_question(question);
    ASSERT_TRUE(pump_until([] { return open_question() == nullptr; }));
    EXPECT_EQ(selected_leaves(), (std::vector<terminal::PaneRef>{first, second}));
    EXPECT_TRUE(terminal::has_child_processes(second->child_pid()));

    // "Close" removes just that pane.
    tabs().close_pane();
    question = wait_for_question();
    ASSERT_NE(question, nullptr);
    ui::compat::respond_to_alert(question, "close");
    ASSERT_TRUE(pump_until([&] { return selected_leaves().size() == 1; }));
    EXPECT_EQ(selected_leaves(), (std::vector<terminal::PaneRef>{first}));
    EXPECT_EQ(focused(), first);

    // An idle pane of two goes without a question (once its shell has finished starting).
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    type(focused(), "echo started-$((20 + 22))\n");
    ASSERT_TRUE(pump_until([&] {
        return terminal_text(focused()->terminal()).find("started-42") != std::string::npos &&
               !terminal::has_child_processes(focused()->child_pid());
    }));
    tabs().close_pane();
    pump_pending();
    EXPECT_EQ(open_question(), nullptr);
    EXPECT_EQ(selected_leaves(), (std::vector<terminal::PaneRef>{first}));

    type(first, "sleep 100 &\n");
    ASSERT_TRUE(wait_for_child_program(first));
    tabs().close_pane(); // the last pane goes through the tab's question
    question = wait_for_question();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running. Closing this tab will terminate it.");
    // Dismissing the dialog answers with the close response, "cancel".
    dismiss_question(question);
    ASSERT_TRUE(pump_until([] { return open_question() == nullptr; }));
    EXPECT_EQ(page_count(), 1);
}

TEST_F(CloseQuestionTest, SwitchedOffTheQuestionIsNeverAsked) {
    configure([](config::Config& c) { c.general.confirm_on_close = false; });
    open_window();
    auto first = focused();
    tabs().split_vertical();
    ASSERT_TRUE(wait_for_shells());
    auto second = focused();
    type(second, "sleep 100 &\n");
    type(first, "sleep 100 &\n");
    ASSERT_TRUE(wait_for_child_program(second));
    ASSERT_TRUE(wait_for_child_program(first));

    tabs().close_pane();
    pump_pending();
    EXPECT_EQ(open_question(), nullptr);
    EXPECT_EQ(selected_leaves(), (std::vector<terminal::PaneRef>{first}));
    tabs().close_tab();
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
    EXPECT_EQ(open_question(), nullptr);
}

// Asked to close while a tab's question is open, the window stays and asks nothing more: the
// open question is answered first.
TEST_F(CloseQuestionTest, AWindowCloseRequestWaitsForAnOpenTabQuestion) {
    open_window();
    auto pane = focused();
    type(pane, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(pane));

    tabs().close_tab();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    gtk_window_close(window());
    pump_pending();
    EXPECT_EQ(open_question(), question);
    EXPECT_EQ(shown_questions().size(), 1u);
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running. Closing this tab will terminate it.");

    // The tab is kept: the window's close request is carried out now, and asks the window's
    // own question since the program still runs.
    // Marked: the next question may be made at the freed first one's address.
    g_object_set_data(G_OBJECT(question), "answered", question);
    ui::compat::respond_to_alert(question, "cancel");
    ASSERT_TRUE(pump_until([&] {
        GtkWidget* next = open_question();
        return next != nullptr && g_object_get_data(G_OBJECT(next), "answered") == nullptr;
    }));
    question = open_question();
    EXPECT_EQ(page_count(), 1);
    EXPECT_TRUE(terminal::has_child_processes(pane->child_pid())) << "the program still runs";
    EXPECT_STREQ(QUESTION(get_body, question),
                 "A process is still running in 1 tab. Closing this window will terminate it.");
    ui::compat::respond_to_alert(question, "cancel");
    EXPECT_TRUE(pump_until([] { return open_question() == nullptr; }));
    pump_pending();
    EXPECT_EQ(open_question(), nullptr) << "asked once";
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window())));
}

TEST_F(CloseQuestionTest, AWindowCloseRequestIsCarriedOutAfterTheTabIsClosed) {
    open_window();
    auto pane = focused();
    type(pane, "sleep 100\n");
    ASSERT_TRUE(wait_for_child_program(pane));
    GWeakPtr<GtkWindow> weak_window(window());

    tabs().close_tab();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    gtk_window_close(window());
    pump_pending();
    ui::compat::respond_to_alert(question, "close");
    // Nothing runs any more: the window closes without a second question.
    EXPECT_TRUE(pump_until([&] { return !weak_window.get(); }));
    EXPECT_EQ(open_question(), nullptr);
}

// A shell that ends while its tab's question is open cannot close the tab then; once the
// question is answered the dead tab must not stay behind.
TEST_F(CloseQuestionTest, AShellEndingWhileTheQuestionIsOpenClosesItsTabAfterTheAnswer) {
    open_window();
    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    auto pane = focused();
    type(pane, "sleep 100 &\n");
    ASSERT_TRUE(wait_for_child_program(pane));
    pid_t shell = static_cast<pid_t>(pane->child_pid());

    tabs().close_tab();
    GtkWidget* question = wait_for_question();
    ASSERT_NE(question, nullptr);
    type(pane, "kill $!; exit\n");
    ASSERT_TRUE(pump_until([&] { return pane->shell_exited() && all_ended({shell}); }));
    pump_pending();
    EXPECT_EQ(page_count(), 2) << "the question is still open";

    dismiss_question(question);
    EXPECT_TRUE(pump_until([&] { return page_count() == 1; }))
        << "the tab whose shell ended closes once the question is answered";
    EXPECT_EQ(tabs().tabs().size(), 1u);
}

TEST_F(CloseQuestionTest, ShellThatExitsByItselfClosesItsTabWithoutAQuestion) {
    open_window();
    type(focused(), "exit\n");
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
    EXPECT_EQ(open_question(), nullptr);
}

} // namespace
} // namespace ombrix::test
