// Launching shells in real terminals: what the child gets (argv, environment, directory),
// the banner before it, directory tracking with real bash and fish, spawn failures, and
// panes closed while their shells start or run.
#include "probe_record.hpp"
#include "terminal/shell.hpp"
#include "terminal/shell_launch.hpp"
#include "terminal_test_support.hpp"
#include "util/toolkit_environment.hpp"

#include <algorithm>
#include <fstream>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ombrix::test {
namespace {

using terminal::PaneRef;

// Path of the probe script that probe_config makes the shell. The tests expect it to write a
// record of its argv, working directory, environment and pid to the file named by
// OMBRIX_PROBE_OUT.
const std::string probe_script = std::string(OMBRIX_TEST_DATA_DIR) + "/terminal-gui/probe.sh";

bool exists(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS);
}

// True once the process is gone or only a zombie waiting to be reaped.
bool process_ended(const std::string& pid) {
    // An empty read is taken to mean that the /proc entry is gone, so the process has been reaped.
    std::string stat = read_file("/proc/" + pid + "/stat");
    if (stat.empty()) {
        return true;
    }
    // The command name in the second field is in parentheses and may itself contain ')' or spaces,
    // so the state letter is found after the last ')'. For example, "1234 (a) b) Z 1" has close at
    // the ')' after b, and stat[close + 2] is 'Z'. The size check keeps a truncated line from
    // being indexed past its end.
    auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

class ShellLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own record file inside its temporary home. The path is exported for
        // the probe, and env_ restores the variable after the test.
        record_path_ = home_.path() + "/probe-record";
        env_.set("OMBRIX_PROBE_OUT", record_path_);
    }

    // Shows the new pane in a window owned by the fixture. Assigning window_ destroys any window
    // from an earlier call, together with the pane it hosted.
    PaneRef make_pane(const config::Config& config,
                      const std::optional<std::string>& shell_override = std::nullopt,
                      const std::optional<std::string>& directory_override = std::nullopt) {
        auto pane = terminal::create_terminal_pane(config, sample_theme(), shell_override,
                                                   directory_override);
        window_ = std::make_unique<PaneWindow>(pane);
        return pane;
    }

    config::Config probe_config() {
        auto config = config::Config::defaults();
        config.general.shell = probe_script;
        return config;
    }

    ProbeRecord wait_for_record() {
        // The check is non-fatal, so on a timeout parse_record still runs on whatever read_file
        // gives back.
        EXPECT_TRUE(pump_until([&] { return exists(record_path_); }, 15000));
        return parse_record(read_file(record_path_));
    }

    void TearDown() override {
        // The window is destroyed and pending events are dispatched while home_ and env_ still
        // exist, because members are destroyed only after TearDown returns.
        window_.reset();
        pump_pending();
    }

    TempHome home_;
    ScopedEnv env_;
    std::string record_path_;
    std::unique_ptr<PaneWindow> window_;
};

TEST_F(ShellLaunchTest, ChildGetsArgvEnvironmentAndDirectory) {
    const std::string workdir = home_.path() + "/work dir";
    ASSERT_EQ(g_mkdir_with_parents(workdir.c_str(), 0755), 0);
    // These parent values show what the launch replaces (TERM, COLORTERM, TERM_PROGRAM, SHELL),
    // extends (PATH), passes on unchanged (OMBRIX_INHERITED) and removes (XDG_ACTIVATION_TOKEN).
    env_.set("TERM", "dumb");
    env_.set("COLORTERM", "no");
    env_.set("TERM_PROGRAM", "other");
    env_.set("PATH", "/usr/bin:/bin");
    env_.set("OMBRIX_INHERITED", "kept as is");
    env_.set("SHELL", "/bin/false");
    env_.set("XDG_ACTIVATION_TOKEN", "one-use-token");
    auto config = probe_config();
    config.general.working_directory = workdir;

    auto pane = make_pane(config);
    // Shell, name, title and directory are already set from the config before any launch.
    EXPECT_EQ(pane->shell(), probe_script);
    EXPECT_EQ(pane->shell_name(), "probe.sh");
    EXPECT_EQ(pane->title(), "probe.sh");
    EXPECT_EQ(pane->cwd(), workdir);

    bool exited = false;
    terminal::launch_shell(pane, [&exited] { exited = true; });
    ProbeRecord record = wait_for_record();

    // The probe is started as a login shell: its own path, then -l.
    EXPECT_EQ(record.argv, (std::vector<std::string>{probe_script, "-l"}));
    EXPECT_EQ(record.pwd, workdir);
    EXPECT_EQ(record.env["TERM"], "xterm-256color");
    EXPECT_EQ(record.env["COLORTERM"], "truecolor");
    EXPECT_EQ(record.env["TERM_PROGRAM"], "ombrix");
    EXPECT_EQ(record.env["OMBRIX_INHERITED"], "kept as is");
    EXPECT_EQ(record.env["SHELL"], probe_script);
    EXPECT_EQ(record.env.count("XDG_ACTIVATION_TOKEN"), 0u);
    // The launch puts the helper directory under the temporary home in front of the inherited PATH
    // and places an executable specs command there.
    const std::string helper_dir = home_.path() + "/.local/share/ombrix/bin";
    EXPECT_EQ(record.env["PATH"], helper_dir + ":/usr/bin:/bin");
    EXPECT_TRUE(g_file_test((helper_dir + "/specs").c_str(), G_FILE_TEST_IS_EXECUTABLE));

    // The pane can learn the pid later than the probe writes its record, so the test waits for it
    // before comparing. exited must still be false because the probe has not ended.
    ASSERT_TRUE(pump_until([&] { return pane->child_pid() != 0; }, 5000));
    EXPECT_EQ(std::to_string(pane->child_pid()), record.pid);
    EXPECT_FALSE(exited);
}

// The helper commands work in every shell, also where the system profile sets PATH anew
// (Debian's /etc/profile for bash and sh), and each shell still reads the user's login files.
TEST_F(ShellLaunchTest, HelperCommandsWorkInEveryRealShell) {
    // Each login file sets a marker naming itself, so the echoed value shows which file the shell
    // read.
    for (const char* name : {"bash_profile", "profile", "zprofile"}) {
        const std::string text = std::string("OMBRIX_LOGIN_FILE=") + name + "\n";
        ASSERT_TRUE(
            g_file_set_contents((home_.path() + "/." + name).c_str(), text.c_str(), -1, nullptr));
    }
    struct Case {
        const char* shell;
        const char* check;
        const char* expected;
    };
    for (const Case& c : {
             // bash prints 1 when its posix option is off, so it did not start in sh mode. sh
             // prints unset when ENV is not set. zsh must have read .zprofile. fish must evaluate
             // its own (command) substitution syntax.
             Case{"/bin/bash", "echo \"L=$OMBRIX_LOGIN_FILE;$(set -o | grep -c 'posix.*off')\"",
                  "L=bash_profile;1"},
             Case{"/bin/sh", "echo \"L=$OMBRIX_LOGIN_FILE;${ENV-unset}\"", "L=profile;unset"},
             Case{"/usr/bin/zsh", "echo \"L=$OMBRIX_LOGIN_FILE\"", "L=zprofile"},
             Case{"/usr/bin/fish", "echo L=(echo fish)", "L=fish"},
         }) {
        SCOPED_TRACE(c.shell);
        if (!g_file_test(c.shell, G_FILE_TEST_IS_EXECUTABLE)) {
            // A missing shell counts as a failure of this test, not as a skip.
            ADD_FAILURE() << c.shell << " is not installed";
            continue;
        }
        auto config = config::Config::defaults();
        config.general.shell = c.shell;
        auto pane = make_pane(config);
        terminal::launch_shell(pane, {});
        ASSERT_TRUE(pump_until([&] { return pane->child_pid() != 0; }, 5000));
        // Marked output: the shell's prompt may come before or after the echo of the line.
        const std::string command =
            std::string("specs | grep -c Engine | sed 's/^/S=/'; ") + c.check + "\n";
        vte_terminal_feed_child(pane->terminal(), command.data(),
                                static_cast<gssize>(command.size()));
        EXPECT_TRUE(pump_until(
            [&] {
                const std::string text = terminal_text(pane->terminal());
                return text.find("S=1") != std::string::npos &&
                       text.find(c.expected) != std::string::npos;
            },
            20000))
            << terminal_text(pane->terminal());
        // Each case's shell and window are torn down and drained before the next case starts.
        window_.reset();
        pump_pending();
    }
}

TEST_F(ShellLaunchTest, VariablesSetForTheToolkitDoNotReachTheShell) {
    // VTE lays the given environment over this process's own unless told not to.
    env_.set("OMBRIX_TOOLKIT_ONLY", std::nullopt);
    // The user's own value is set before the toolkit value, and the shell must still see the
    // user's value.
    env_.set("OMBRIX_TOOLKIT_OVER_USER", "user value");
    util::set_for_toolkit("OMBRIX_TOOLKIT_ONLY", "toolkit");
    util::set_for_toolkit("OMBRIX_TOOLKIT_OVER_USER", "toolkit");

    auto pane = make_pane(probe_config());
    terminal::launch_shell(pane, {});
    ProbeRecord record = wait_for_record();

    EXPECT_EQ(record.env.count("OMBRIX_TOOLKIT_ONLY"), 0u);
    EXPECT_EQ(record.env["OMBRIX_TOOLKIT_OVER_USER"], "user value");
    EXPECT_EQ(record.env["TERM"], "xterm-256color");
}

TEST_F(ShellLaunchTest, BannerIsShownBeforeTheShellsOutput) {
    auto pane = make_pane(probe_config());
    terminal::launch_shell(pane, [] {});
    // The banner must already be on screen once the probe's own marker appears.
    ASSERT_TRUE(pump_until(
        [&] { return terminal_text(pane->terminal()).find("PROBE-READY") != std::string::npos; },
        15000));
    const std::string text = terminal_text(pane->terminal());
    const auto welcome = text.find("Welcome to Ombrix (Zelvane Terminal) v0.1.5");
    const auto hint = text.find("Type specs, themes, or clear to interact.");
    // The art is located by its first full-block character, U+2588. The order checked is art, then
    // welcome line, then hint, then the probe's output.
    const auto art = text.find("\u2588");
    ASSERT_NE(welcome, std::string::npos) << text;
    ASSERT_NE(hint, std::string::npos) << text;
    ASSERT_NE(art, std::string::npos) << text;
    EXPECT_LT(art, welcome);
    EXPECT_LT(welcome, hint);
    EXPECT_LT(hint, text.find("PROBE-READY"));
}

struct DirectoryCase {
    const char* name;
    bool override_exists; // the override names an existing directory
    // Whether an override is passed to make_pane at all.
    bool with_override;
    // Whether the configured working directory is created.
    bool configured_exists;
    const char* expected; // "override", "configured" or "home"
};

class WorkingDirectoryTest : public ShellLaunchTest,
                             public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(WorkingDirectoryTest, ShellStartsInTheChosenDirectory) {
    const auto& c = GetParam();
    const std::string override_dir = home_.path() + "/split here";
    const std::string configured_dir = home_.path() + "/configured";
    if (c.override_exists) {
        ASSERT_EQ(g_mkdir(override_dir.c_str(), 0755), 0);
    }
    if (c.configured_exists) {
        ASSERT_EQ(g_mkdir(configured_dir.c_str(), 0755), 0);
    }
    auto config = probe_config();
    config.general.working_directory = configured_dir;

    auto pane =
        make_pane(config, std::nullopt,
                  c.with_override ? std::optional<std::string>(override_dir) : std::nullopt);
    terminal::launch_shell(pane, [] {});
    ProbeRecord record = wait_for_record();

    // The expected path follows the precedence override, then configured, then home. A choice is
    // skipped when its directory does not exist.
    const std::string expected = std::string(c.expected) == "override"     ? override_dir
                                 : std::string(c.expected) == "configured" ? configured_dir
                                                                           : home_.path();
    EXPECT_EQ(pane->cwd(), expected);
    EXPECT_EQ(record.pwd, expected);
    // The test ends only once the spawn has given the pane a pid.
    ASSERT_TRUE(pump_until([&] { return pane->child_pid() != 0; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(
    Choice, WorkingDirectoryTest,
    ::testing::Values(DirectoryCase{"SplitOverride", true, true, true, "override"},
                      DirectoryCase{"Configured", false, false, true, "configured"},
                      // A split of a pane whose directory has been removed since.
                      DirectoryCase{"RemovedOverride", false, true, true, "configured"},
                      DirectoryCase{"NothingUsable", false, true, false, "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellLaunchTest, ShellThatMayNotBeExecutedGivesTheAutomaticChoiceAndOneWarning) {
    const std::string not_executable = home_.path() + "/not-a-shell";
    { std::ofstream(not_executable) << "echo never\n"; }
    // Mode 0644 leaves the file readable but not executable, which the shell check rejects.
    ASSERT_EQ(chmod(not_executable.c_str(), 0644), 0);

    // The capture starts before make_pane because the warning is written while the pane is being
    // created.
    StderrCapture capture;
    auto pane = make_pane(config::Config::defaults(), not_executable);
    EXPECT_NE(pane->shell(), not_executable);
    // The fallback equals what resolve_shell picks when there is neither an override nor a
    // configured shell.
    EXPECT_EQ(pane->shell(), terminal::resolve_shell(std::nullopt, std::nullopt).shell);
    const std::string err = capture.text();
    EXPECT_TRUE(err.starts_with("Warning: Shell " + not_executable + " is not executable")) << err;
    // Exactly one newline: the warning is written once, as a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(ShellLaunchTest, SpawnFailureIsReportedAndLeavesThePaneWithoutProgram) {
    // Executable, but its interpreter does not exist: the spawn itself fails.
    const std::string broken = home_.path() + "/broken-shell";
    { std::ofstream(broken) << "#!/nonexistent/interpreter\n"; }
    // Mode 0755 passes the executable check, so the pane keeps this shell, and only the spawn
    // itself can fail.
    ASSERT_EQ(chmod(broken.c_str(), 0755), 0);

    StderrCapture capture;
    auto pane = make_pane(config::Config::defaults(), broken);
    ASSERT_EQ(pane->shell(), broken);
    terminal::launch_shell(pane, [] {});
    // Waits for the whole failure line, up to its newline, not just its start.
    ASSERT_TRUE(pump_until(
        [&] {
            const std::string text = capture.text();
            const auto at = text.find("Failed to spawn shell: ");
            return at != std::string::npos && text.find('\n', at) != std::string::npos;
        },
        10000));
    // This wait's result is not checked here; the banner is asserted below.
    pump_until([&] {
        return terminal_text(pane->terminal()).find("Welcome to Ombrix") != std::string::npos;
    });
    const std::string err = capture.text();
    // rfind with position 0 is a prefix test: the failure message must be the first thing written
    // to stderr.
    EXPECT_EQ(err.rfind("Failed to spawn shell: ", 0), 0u) << err;
    EXPECT_NE(err.find('\n'), std::string::npos);
    // A failed spawn leaves child_pid at 0.
    EXPECT_EQ(pane->child_pid(), 0u);
    EXPECT_NE(terminal_text(pane->terminal()).find("Welcome to Ombrix"), std::string::npos);
}

struct RealShell {
    const char* name;
    const char* path;
};

class RealShellTest : public ShellLaunchTest, public ::testing::WithParamInterface<RealShell> {};

// The shells' own reports carry the host name and percent escapes; the pane needs the path.
TEST_P(RealShellTest, CwdFollowsTheShellIntoADirectoryWithASpace) {
    // The space in the name makes the shell's report carry a percent escape.
    const std::string target = home_.path() + "/a b";
    ASSERT_EQ(g_mkdir(target.c_str(), 0755), 0);
    auto pane = make_pane(config::Config::defaults(), GetParam().path);
    ASSERT_EQ(pane->shell_name(), GetParam().name);
    // With the default config and no override, the pane starts in the home directory.
    EXPECT_EQ(pane->cwd(), home_.path());
    terminal::launch_shell(pane, [] {});
    ASSERT_TRUE(pump_until([&] { return pane->child_pid() != 0; }, 10000));

    // The path is single-quoted so the shell keeps the space as part of one argument.
    const std::string command = "cd '" + target + "'\n";
    vte_terminal_feed_child(pane->terminal(), command.data(), static_cast<gssize>(command.size()));
    EXPECT_TRUE(pump_until([&] { return pane->cwd() == target; }, 20000))
        << "cwd: " << pane->cwd() << "\n"
        << terminal_text(pane->terminal());
    // What the shell reported: a host name and an escaped space.
#if VTE_CHECK_VERSION(0, 78, 0)
    std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
        vte_terminal_ref_termprop_uri_by_id(pane->terminal(),
                                            VTE_PROPERTY_ID_CURRENT_DIRECTORY_URI),
        &g_uri_unref);
    ASSERT_NE(uri, nullptr);
    const std::string reported = GCharPtr(g_uri_to_string(uri.get())).get();
#else
    const char* uri = vte_terminal_get_current_directory_uri(pane->terminal());
    ASSERT_NE(uri, nullptr);
    const std::string reported = uri;
#endif
    EXPECT_EQ(reported.rfind("file://", 0), 0u) << reported;
    EXPECT_NE(reported.substr(7, 1), "/") << reported;
    // "%20" is the escaped space of "a b".
    EXPECT_NE(reported.find("/a%20b"), std::string::npos) << reported;
}

INSTANTIATE_TEST_SUITE_P(Shells, RealShellTest,
                         ::testing::Values(RealShell{"bash", "/bin/bash"},
                                           RealShell{"fish", "/usr/bin/fish"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellLaunchTest, ExitHandlerRunsWhenTheShellExits) {
    // The holder stands in for the tab's pane tree.
    PaneRef holder = make_pane(config::Config::defaults(), "/bin/sh");
    std::weak_ptr<terminal::TerminalPane> weak = holder;
    int calls = 0;
    // Like the tab manager removing a split pane: the handler drops the last reference to the
    // pane and destroys its window while VTE is still emitting.
    terminal::launch_shell(holder, [&calls, &holder, this, weak] {
        ++calls;
        // The pane must still be alive when the handler begins, even though the handler itself
        // drops its last reference.
        EXPECT_FALSE(weak.expired());
        holder.reset();
        window_.reset();
    });
    ASSERT_TRUE(pump_until([&] { return holder->child_pid() != 0; }, 10000));
    // The watch is taken before the exit, so it is already in place when the handler releases the
    // terminal.
    FinalizeWatch terminal_watch(holder->terminal());
    const std::string command = "exit\n";
    vte_terminal_feed_child(holder->terminal(), command.data(),
                            static_cast<gssize>(command.size()));
    EXPECT_TRUE(pump_until([&] { return calls > 0; }, 10000));
    // The terminal has to be finalized once the handler has dropped both the pane and the window.
    EXPECT_TRUE(pump_until([&] { return terminal_watch.finalized(); }, 5000));
    EXPECT_TRUE(weak.expired());
    // A second call would come from what the main loop still has queued.
    pump_pending();
    EXPECT_EQ(calls, 1);
}

TEST_F(ShellLaunchTest, ClosingAPaneWithARunningShellFreesItWithoutCallingBack) {
    auto pane = make_pane(probe_config());
    // The counter is shared with the callback, so it stays valid however long the callback is
    // kept.
    auto calls = std::make_shared<int>(0);
    terminal::launch_shell(pane, [calls] { ++*calls; });
    ProbeRecord record = wait_for_record();
    ASSERT_TRUE(pump_until([&] { return pane->child_pid() != 0; }, 5000));

    FinalizeWatch terminal_watch(pane->terminal());
    FinalizeWatch container_watch(pane->container());
    // Both the pane and its window are dropped, so nothing else holds the terminal or its
    // container.
    pane.reset();
    window_.reset();
    // Nothing else holds the terminal: it is disposed here, hangs up its child and emits
    // "child-exited" from dispose, which must not reach the freed pane.
    EXPECT_TRUE(terminal_watch.finalized());
    EXPECT_TRUE(container_watch.finalized());
    // Anything already queued is dispatched before counting, so a late callback would be seen.
    pump_pending();
    EXPECT_EQ(*calls, 0);
    // The probe must end once its terminal is gone; a zombie counts as ended.
    EXPECT_TRUE(pump_until([&] { return process_ended(record.pid); }, 5000));
}

TEST_F(ShellLaunchTest, PaneDroppedWhileSpawningIsNotTouchedByTheCompletion) {
    StderrCapture capture;
    auto calls = std::make_shared<int>(0);
    {
        auto pane = make_pane(probe_config());
        FinalizeWatch terminal_watch(pane->terminal());
        terminal::launch_shell(pane, [calls] { ++*calls; });
        // The pane and its window are released right after launch_shell, while the spawn may still
        // be pending.
        pane.reset();
        window_.reset();
        EXPECT_TRUE(terminal_watch.finalized());
    }
    // VTE still completes the spawn (with a null terminal) and hangs up the child; the
    // completion finds no pane and touches nothing. It comes as the child starts, and the
    // child records itself at once; a spawn given up leaves no record, hence the bound.
    pump_until([&] { return exists(record_path_); }, 1500);
    pump_pending();
    EXPECT_EQ(*calls, 0);
    // A pane that goes away during the spawn must not be reported as a spawn failure.
    EXPECT_EQ(capture.text().find("Failed to spawn shell"), std::string::npos);
    if (exists(record_path_)) {
        // The child did start: it must not outlive its terminal.
        ProbeRecord record = parse_record(read_file(record_path_));
        EXPECT_TRUE(pump_until([&] { return process_ended(record.pid); }, 5000)) << record.pid;
    }
}

} // namespace
} // namespace ombrix::test
