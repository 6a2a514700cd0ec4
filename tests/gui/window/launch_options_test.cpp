// A launch's command and directory: the first tab of the window that the launch opens runs
// them; other tabs and splits use the configuration; the tab closes when the command ends.
#include "window_fixture.hpp"

namespace ombrix::test {
namespace {

class LaunchOptionsTest : public WindowTest {
protected:
    void open_window_for(const terminal::LaunchOptions& launch) {
        window_ = ui::build_main_window(application(), store_, catalogue_, launch);
        gtk_window_present(widget(window_->window));
    }

    TempHome home_;
};

TEST_F(LaunchOptionsTest, FirstTabRunsTheCommandOtherTabsAndSplitsTheConfiguredShell) {
    const std::string workdir = home_.path() + "/work";
    ASSERT_EQ(g_mkdir_with_parents(workdir.c_str(), 0755), 0);
    terminal::LaunchOptions launch;
    launch.command = terminal::CommandChoice{{"/bin/sleep", "sleep", {"30"}}, false};
    launch.directory = workdir;
    open_window_for(launch);
    ASSERT_TRUE(wait_for_shells());

    terminal::PaneRef first = focused();
    EXPECT_EQ(first->shell(), "/bin/sleep");
    EXPECT_EQ(first->args(), std::vector<std::string>{"30"});
    EXPECT_EQ(first->title(), "sleep");
    EXPECT_EQ(first->cwd(), workdir);
    const std::string cmdline =
        read_file("/proc/" + std::to_string(first->child_pid()) + "/cmdline");
    using namespace std::string_literals;
    EXPECT_EQ(cmdline, "/bin/sleep\0"s + "30\0"s);

    tabs().split_horizontal();
    ASSERT_TRUE(wait_for_shells());
    terminal::PaneRef split = focused();
    ASSERT_NE(split, first);
    EXPECT_EQ(split->shell(), "/bin/sh");
    EXPECT_EQ(split->args(), std::vector<std::string>{"-l"});

    tabs().new_tab(std::nullopt);
    ASSERT_TRUE(wait_for_shells());
    EXPECT_EQ(focused()->shell(), "/bin/sh");
    EXPECT_EQ(focused()->cwd(), home_.path());
    EXPECT_EQ(config_->general.shell, "/bin/sh");
    EXPECT_EQ(config_->general.working_directory, std::nullopt);
}

// A command reads the terminal's size as it starts (vim, htop): it starts with the size of the
// window it runs in, not a default 80 x 24 changed a moment later; and with the launch's
// environment.
TEST_F(LaunchOptionsTest, ACommandStartsWithItsTerminalsSizeAndTheLaunchsEnvironment) {
    const std::string record = home_.path() + "/size";
    terminal::LaunchOptions launch;
    launch.command = terminal::CommandChoice{
        {"/bin/sh",
         "sh",
         {"-c", "echo \"$(stty size) $OMBRIX_FROM_LAUNCH\" > '" + record + "'; exec cat"}},
        false};
    launch.environment =
        terminal::Environment{{"PATH", "/usr/bin:/bin"}, {"OMBRIX_FROM_LAUNCH", "launched"}};
    open_window_for(launch);
    ASSERT_TRUE(pump_until([&] { return g_file_test(record.c_str(), G_FILE_TEST_EXISTS); }));
    ASSERT_TRUE(wait_for_shells());
    VteTerminal* vte = focused()->terminal();
    const std::string expected = std::to_string(vte_terminal_get_row_count(vte)) + " " +
                                 std::to_string(vte_terminal_get_column_count(vte)) + " launched\n";
    EXPECT_NE(vte_terminal_get_column_count(vte), 80);
    EXPECT_TRUE(pump_until([&] { return read_file(record) == expected; })) << read_file(record);
}

TEST_F(LaunchOptionsTest, TabClosesWhenTheCommandEndsAndTheWindowStays) {
    terminal::LaunchOptions launch;
    launch.command = terminal::CommandChoice{{"/bin/sh", "sh", {"-c", "exit 0"}}, false};
    open_window_for(launch);
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window())));
}

// A command that fails at once keeps its tab, so what it said and how it ended can be read;
// the tab then closes without a question.
TEST_F(LaunchOptionsTest, ACommandThatFailsAtOnceKeepsItsTabWithTheReason) {
    terminal::LaunchOptions launch;
    launch.command = terminal::CommandChoice{
        {"/bin/sh", "sh", {"-c", "echo 'sleep: invalid time interval' >&2; exit 3"}}, false};
    open_window_for(launch);
    ASSERT_TRUE(pump_until([&] { return page_count() == 1 && focused() != nullptr; }));
    auto pane = focused();
    ASSERT_TRUE(pump_until([&] { return pane->shell_exited(); }));
    EXPECT_TRUE(pump_until([&] {
        return terminal_text(pane->terminal()).find("The command ended with exit status 3.") !=
               std::string::npos;
    })) << terminal_text(pane->terminal());
    EXPECT_NE(terminal_text(pane->terminal()).find("sleep: invalid time interval"),
              std::string::npos);
    pump_pending();
    EXPECT_EQ(page_count(), 1);

    tabs().close_tab();
    ASSERT_TRUE(pump_until([&] { return page_count() == 0; }));
}

} // namespace
} // namespace ombrix::test
