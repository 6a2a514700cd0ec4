// Launches of the real binary with command-line options: help and version answered by the
// launched process itself, the theme option, and a command and directory for the first tab.
#include "app_fixture.hpp"
#include "config/config.hpp"
#include "probe_record.hpp"
#include "x11_input.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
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
    "      --no-restore               Start without the saved session\n"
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
    EXPECT_TRUE(xdotool("windowsize " + std::to_string(windows[1]) + " 801 601"));
    ASSERT_TRUE(wait_for_file_text(config_path(), "width = 801"));
    EXPECT_NE(read_file(config_path()).find("theme = \"kitty-dark\""), std::string::npos);

    LaunchedApp themed({"--theme", "nord"}, env_, home_, "themed");
    EXPECT_EQ(themed.wait(15000), 0);
    windows = wait_for_windows(first, 3);
    ASSERT_EQ(windows.size(), 3u);
    for (unsigned long window : windows) {
        EXPECT_TRUE(xdotool("windowsize " + std::to_string(window) + " 802 602"));
    }
    EXPECT_TRUE(wait_for_file_text(config_path(), "theme = \"nord\"")) << read_file(config_path());
}

ProbeRecord read_record(const std::string& path) {
    return parse_record(read_file(path));
}

bool wait_for_file(const std::string& path, int timeout_ms = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The configured shell is a wrapper around the probe that records into its own file, so each
// tab shows whether it runs the configured shell or the launch's command.
class LaunchCommandTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        env_["OMBRIX_PROBE_OUT"] = command_record();
        env_["SHELL"] = "/bin/sh";
        configured_shell_ = home_ + "/configured.sh";
        {
            std::ofstream out(configured_shell_);
            out << "#!/bin/sh\nOMBRIX_PROBE_OUT=\"$OMBRIX_PROBE_OUT.configured\" exec " << probe
                << " \"$@\"\n";
        }
        ASSERT_EQ(::chmod(configured_shell_.c_str(), 0755), 0);
        config::Config config = config::Config::defaults();
        config.general.shell = configured_shell_;
        ASSERT_EQ(g_mkdir_with_parents((home_ + "/.config/ombrix").c_str(), 0755), 0);
        std::ofstream(config_path()) << *config.to_toml();
        config_text_ = read_file(config_path());
        workdir_ = home_ + "/work dir";
        ASSERT_EQ(g_mkdir_with_parents(workdir_.c_str(), 0755), 0);
    }

    std::string command_record() const { return home_ + "/probe-record"; }
    std::string configured_record() const { return command_record() + ".configured"; }

    // Starts the instance and waits for its first tab's configured shell.
    void start_instance() {
        first_ = std::make_unique<LaunchedApp>(std::vector<std::string>{}, env_, home_, "first");
        ASSERT_EQ(wait_for_windows(*first_, 1).size(), 1u) << first_->standard_error();
        ASSERT_TRUE(wait_for_file(configured_record()));
    }

    // A second launch; waits for its window and returns its standard error.
    std::string launch(const std::vector<std::string>& args, std::size_t windows_after,
                       const std::string& working_directory = "") {
        LaunchedApp second(args, env_, home_, "launch" + std::to_string(launches_++),
                           working_directory);
        EXPECT_EQ(second.wait(15000), 0);
        EXPECT_EQ(second.standard_output(), "");
        EXPECT_EQ(wait_for_windows(*first_, windows_after).size(), windows_after);
        return second.standard_error();
    }

    const std::string probe = std::string(OMBRIX_TEST_DATA_DIR) + "/terminal-gui/probe.sh";
    std::string configured_shell_;
    std::string config_text_;
    std::string workdir_;
    std::unique_ptr<LaunchedApp> first_;
    int launches_ = 0;
};

TEST_F(LaunchCommandTest, CommandAndDirectoryApplyToTheLaunchedWindowOnlyAndAreNeverSaved) {
    start_instance();
    ASSERT_EQ(::unlink(configured_record().c_str()), 0);

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> argv;
        // Where ombrix is launched; "" is the test's own directory.
        std::string launched_in;
    };
    const std::vector<Case> cases = {
        {{"-e", probe + " 'a b' c", "--working-directory", workdir_}, {probe, "a b", "c"}, ""},
        {{"--dir", workdir_, "--", probe, "-h", "x y"}, {probe, "-h", "x y"}, ""},
        // Without a directory the command runs where it was typed, so "vim notes.txt" opens
        // the notes next to the user; "--" stays the separator when nothing after it looks
        // like an option.
        {{"-e", probe + " notes.txt"}, {probe, "notes.txt"}, workdir_},
        {{"--", probe, "notes.txt"}, {probe, "notes.txt"}, workdir_},
    };
    std::size_t windows = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(launch(c.args, ++windows, c.launched_in), "");
        ASSERT_TRUE(wait_for_file(command_record()));
        ProbeRecord record = read_record(command_record());
        EXPECT_EQ(record.argv, c.argv);
        EXPECT_EQ(record.pwd, workdir_);
        // A command is no shell: SHELL stays what the instance inherited.
        EXPECT_EQ(record.env["SHELL"], "/bin/sh");
        ASSERT_EQ(::unlink(command_record().c_str()), 0);
    }
    EXPECT_FALSE(g_file_test(configured_record().c_str(), G_FILE_TEST_EXISTS));
    EXPECT_EQ(read_file(config_path()), config_text_);

    // The next window runs the configured shell in the configured (home) directory, and a
    // save made after all this records neither the command nor the directory.
    EXPECT_EQ(launch({}, ++windows), "");
    ASSERT_TRUE(wait_for_file(configured_record()));
    EXPECT_EQ(read_record(configured_record()).pwd, home_);
    for (unsigned long window : visible_windows_of(first_->pid())) {
        EXPECT_TRUE(xdotool("windowsize " + std::to_string(window) + " 803 603"));
    }
    ASSERT_TRUE(wait_for_file_text(config_path(), "width = 803"));
    std::string saved = read_file(config_path());
    EXPECT_EQ(saved.find("probe"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("work dir"), std::string::npos) << saved;
    EXPECT_NE(saved.find(configured_shell_), std::string::npos) << saved;
}

// The toolkit starts with GTK_THEME naming libadwaita's empty theme unless the user set one; the
// shells see the user's value, or none, either way.
TEST_F(LaunchCommandTest, ShellsSeeTheUsersToolkitThemeVariableOnly) {
    const char* inherited = std::getenv("GTK_THEME");
    const std::vector<std::optional<std::string>> users_values = {
        inherited ? std::optional<std::string>(inherited) : std::nullopt, "Adwaita:dark"};
    for (const std::optional<std::string>& users_value : users_values) {
        SCOPED_TRACE(users_value.value_or("(none)"));
        if (users_value) {
            env_["GTK_THEME"] = *users_value;
        }
        start_instance();
        ProbeRecord record = read_record(configured_record());
        auto found = record.env.find("GTK_THEME");
        EXPECT_EQ(found == record.env.end() ? std::nullopt : std::optional(found->second),
                  users_value);
        EXPECT_EQ(first_->standard_error(), "");
        first_.reset();
        ASSERT_EQ(::unlink(configured_record().c_str()), 0);
    }
}

// A launch's first program runs with the environment of the process that asked for it (a
// virtualenv's, an SSH agent's), not the one the instance was started with; later tabs keep
// the instance's.
TEST_F(LaunchCommandTest, TheLaunchedProgramGetsTheLaunchingProcesssEnvironment) {
    start_instance();
    ASSERT_EQ(::unlink(configured_record().c_str()), 0);
    env_["VIRTUAL_ENV"] = home_ + "/venv";
    env_["SSH_AUTH_SOCK"] = home_ + "/agent.sock";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", probe}, std::vector<std::string>{}}) {
        SCOPED_TRACE(args.empty() ? "configured shell" : "command");
        EXPECT_EQ(launch(args, 1 + static_cast<std::size_t>(launches_ + 1)), "");
        const std::string record_path = args.empty() ? configured_record() : command_record();
        ASSERT_TRUE(wait_for_file(record_path));
        ProbeRecord record = read_record(record_path);
        EXPECT_EQ(record.env["VIRTUAL_ENV"], home_ + "/venv");
        EXPECT_EQ(record.env["SSH_AUTH_SOCK"], home_ + "/agent.sock");
        EXPECT_EQ(record.env["TERM"], "xterm-256color");
        ASSERT_EQ(::unlink(record_path.c_str()), 0);
    }
}

TEST_F(LaunchCommandTest, CommandThatCannotRunIsReportedAndTheConfiguredShellRuns) {
    start_instance();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        // -h is the value of -e, not a request for help.
        {{"-e", "-h"}, "Cannot run -h: no such program; starting the configured shell\n"},
        {{"-e", "vim 'notes.txt"}, "Cannot run the command \"vim 'notes.txt\": "},
    };
    std::size_t windows = 1;
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[1]);
        ASSERT_EQ(::unlink(configured_record().c_str()), 0);
        std::string error = launch(args, ++windows);
        EXPECT_TRUE(error.starts_with(message)) << error;
        EXPECT_TRUE(error.ends_with("; starting the configured shell\n")) << error;
        EXPECT_TRUE(wait_for_file(configured_record()));
    }
}

} // namespace
} // namespace ombrix::test
