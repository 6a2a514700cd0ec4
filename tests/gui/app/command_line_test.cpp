// Launches of the real binary with command-line options: help and version answered by the
// launched process itself, the theme option, and a command and directory for the first tab.
#include "app_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {

const std::string expected_version = "Zelvane Terminal (ombrix) 0.1.0\n";
const std::string expected_help =
    "Zelvane Terminal (ombrix) 0.1.0\n"
    "A fast, modern native Linux terminal emulator\n"
    "\n"
    "Usage: ombrix [OPTIONS]\n"
    "\n"
    "Options:\n"
    "  -e, --execute <CMD>            Execute custom shell or command\n"
    "      --working-directory <DIR>  Set initial working directory\n"
    "      --theme <THEME>            Set active theme\n"
    "  -h, --help                     Print help information\n"
    "  -v, --version                  Print version information\n";

using CommandLineTest = LaunchTest;

// Polls until the file holds the text (saves happen on the instance's own schedule).
bool wait_for_file_text(const std::string& path, const std::string& text, int timeout_ms = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (read_file(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(CommandLineTest, HelpAndVersionArePrintedByTheLaunchedProcessWhileAnInstanceRuns) {
    LaunchedApp first({}, env_, home_, "first");
    ASSERT_EQ(wait_for_windows(first, 1).size(), 1u) << first.standard_error();

    struct Case {
        std::vector<std::string> args;
        const std::string& output;
    };
    const std::vector<Case> cases = {
        {{"--help"}, expected_help},
        {{"-h"}, expected_help},
        {{"--theme", "nord", "--help"}, expected_help},
        {{"-v"}, expected_version},
        {{"stray", "--version", "-h"}, expected_version},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        LaunchedApp launch(c.args, env_, home_, "request" + std::to_string(n++));
        EXPECT_EQ(launch.wait(15000), 0);
        EXPECT_EQ(launch.standard_output(), c.output);
        EXPECT_EQ(launch.standard_error(), "");
    }
    EXPECT_EQ(first.standard_output(), "") << "nothing is printed by the running instance";

    // None of them reached the instance: the next plain launch gives its second window.
    LaunchedApp plain({}, env_, home_, "plain");
    EXPECT_EQ(plain.wait(15000), 0);
    EXPECT_EQ(wait_for_windows(first, 2).size(), 2u);
    EXPECT_EQ(visible_windows_of(first.pid()).size(), 2u);
    EXPECT_EQ(read_file(config_path()).find("nord"), std::string::npos);
}

TEST_F(CommandLineTest, HelpWithoutARunningInstanceOpensNoWindowAndWritesNothing) {
    LaunchedApp launch({"--help"}, env_, home_, "alone");
    EXPECT_EQ(launch.wait(15000), 0);
    EXPECT_EQ(launch.standard_output(), expected_help);
    EXPECT_FALSE(g_file_test((home_ + "/.config").c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(CommandLineTest, ThemeOptionIsUsedAndRecordedByTheNextSave) {
    LaunchedApp first({}, env_, home_, "first");
    ASSERT_EQ(wait_for_windows(first, 1).size(), 1u) << first.standard_error();

    // An option joined to its value is not recognised: a window opens with the configured
    // theme, and its next save keeps it.
    LaunchedApp joined({"--theme=nord"}, env_, home_, "joined");
    EXPECT_EQ(joined.wait(15000), 0);
    auto windows = wait_for_windows(first, 2);
    ASSERT_EQ(windows.size(), 2u);
    run_command("xdotool windowsize " + std::to_string(windows[1]) + " 801 601");
    ASSERT_TRUE(wait_for_file_text(config_path(), "width = 801"));
    EXPECT_NE(read_file(config_path()).find("theme = \"kitty-dark\""), std::string::npos);

    LaunchedApp themed({"--theme", "nord"}, env_, home_, "themed");
    EXPECT_EQ(themed.wait(15000), 0);
    windows = wait_for_windows(first, 3);
    ASSERT_EQ(windows.size(), 3u);
    for (unsigned long window : windows) {
        run_command("xdotool windowsize " + std::to_string(window) + " 802 602");
    }
    EXPECT_TRUE(wait_for_file_text(config_path(), "theme = \"nord\"")) << read_file(config_path());
}

} // namespace
} // namespace ombrix::test
