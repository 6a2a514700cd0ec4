/*
 * Tests how the environment of a started program is made. process_environment captures the user's
 * variables, taking back values the program changed for its toolkit. child_environment replaces
 * the terminal variables, sets SHELL, drops start-up tokens and puts the helper directory first on
 * PATH. keep_helpers_after_profile adds a start-up file through ENV for sh-family login shells.
 * build_launch combines these into an argv and a list of "NAME=value" entries. ScopedEnv changes
 * the real process environment for a test.
 */
#include "temp_dir.hpp"
#include "terminal/environment.hpp"
#include "util/toolkit_environment.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace ombrix::terminal {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Whole maps are compared, so nothing may be added or dropped besides the three terminal
// variables. The empty value of EMPTY must survive as it is.
TEST(ChildEnvironment, TerminalVariablesReplaceInheritedOnes) {
    Environment inherited = {
        {"TERM", "dumb"},        {"COLORTERM", "24bit"}, {"TERM_PROGRAM", "other-terminal"},
        {"LANG", "de_DE.UTF-8"}, {"EMPTY", ""},          {"PATH", "/usr/bin"}};
    // The second argument is the helper directory and the third the shell path. nullopt for either
    // leaves PATH and SHELL as inherited.
    Environment child = child_environment(inherited, std::nullopt, std::nullopt);
    Environment expected = inherited;
    expected["TERM"] = "xterm-256color";
    expected["COLORTERM"] = "truecolor";
    expected["TERM_PROGRAM"] = "ombrix";
    EXPECT_EQ(child, expected);

    // Even an empty inheritance gets the three terminal variables.
    Environment from_nothing = child_environment({}, std::nullopt, std::nullopt);
    EXPECT_EQ(from_nothing, (Environment{{"TERM", "xterm-256color"},
                                         {"COLORTERM", "truecolor"},
                                         {"TERM_PROGRAM", "ombrix"}}));
}

TEST(ChildEnvironment, ShellNamesTheRunningShellAndStartupTokensAreRemoved) {
    Environment inherited = {{"SHELL", "/bin/bash"},
                             {"DESKTOP_STARTUP_ID", "launcher-1234_TIME5"},
                             {"XDG_ACTIVATION_TOKEN", "token-abc"},
                             {"LANG", "C.UTF-8"}};
    // The shell path given here wins over the inherited SHELL.
    Environment child = child_environment(inherited, std::nullopt, "/usr/bin/fish");
    EXPECT_EQ(child["SHELL"], "/usr/bin/fish");
    EXPECT_EQ(child.count("DESKTOP_STARTUP_ID"), 0u);
    EXPECT_EQ(child.count("XDG_ACTIVATION_TOKEN"), 0u);
    EXPECT_EQ(child["LANG"], "C.UTF-8");

    // A program that is no shell (a command to run) leaves SHELL as inherited, or absent.
    EXPECT_EQ(child_environment(inherited, std::nullopt, std::nullopt)["SHELL"], "/bin/bash");
    // With no shell given and none inherited, SHELL is not invented.
    EXPECT_EQ(child_environment({}, std::nullopt, std::nullopt).count("SHELL"), 0u);
    EXPECT_EQ(child_environment({}, std::nullopt, "/bin/zsh")["SHELL"], "/bin/zsh");
}

TEST(ChildEnvironment, HelperDirectoryComesFirstOnPath) {
    struct Case {
        std::optional<std::string> inherited_path;
        std::optional<std::string> helper_dir;
        std::optional<std::string> expected_path;
    };
    // The helper directory is joined with ":" even to an empty PATH. With no PATH at all, the
    // default "/usr/local/bin:/usr/bin:/bin" follows it. Without a helper directory, PATH is
    // untouched, including its absence.
    const std::vector<Case> cases = {
        {"/usr/bin", "/d/ombrix/bin", "/d/ombrix/bin:/usr/bin"},
        {"/usr/bin:/bin", "/d/ombrix/bin", "/d/ombrix/bin:/usr/bin:/bin"},
        // An empty PATH stays empty after the colon (the shell then also searches ".").
        {"", "/d/ombrix/bin", "/d/ombrix/bin:"},
        {std::nullopt, "/d/ombrix/bin", "/d/ombrix/bin:/usr/local/bin:/usr/bin:/bin"},
        // Without a helper directory PATH is left exactly as inherited.
        {"/usr/bin", std::nullopt, "/usr/bin"},
        {"", std::nullopt, ""},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inherited_path.value_or("(no PATH)") + " / " +
                     c.helper_dir.value_or("(no helper dir)"));
        // HOME is checked after each case to show that the other variables pass through.
        Environment inherited = {{"HOME", "/home/u"}};
        if (c.inherited_path) {
            inherited["PATH"] = *c.inherited_path;
        }
        Environment child = child_environment(inherited, c.helper_dir, std::nullopt);
        auto path = child.find("PATH");
        if (c.expected_path) {
            ASSERT_NE(path, child.end());
            EXPECT_EQ(path->second, *c.expected_path);
        } else {
            // No PATH must be created when none was inherited and no helper directory was given.
            EXPECT_EQ(path, child.end());
        }
        EXPECT_EQ(child["HOME"], "/home/u");
    }
}

TEST(RenderEnvironment, EveryEntryIsNameEqualsValue) {
    // Values may hold further "=" signs and bytes that are not valid text. Only the name is
    // separated from the value.
    Environment environment = {{"A", "1"}, {"EMPTY", ""}, {"OPTS", "x=y=z"}, {"RAW", "\xff\x80"}};
    std::vector<std::string> rendered = render_environment(environment);
    // Sorting makes the comparison independent of the order in which entries are rendered.
    std::sort(rendered.begin(), rendered.end());
    EXPECT_EQ(rendered, (std::vector<std::string>{"A=1", "EMPTY=", "OPTS=x=y=z", "RAW=\xff\x80"}));
}

TEST(ProcessEnvironment, HoldsEveryVariableUnchangedIncludingNonUtf8) {
    // ScopedEnv sets the variable for this test, or unsets it when given nullopt.
    ScopedEnv plain("OMBRIX_TEST_PLAIN", "value with spaces");
    ScopedEnv equals("OMBRIX_TEST_EQUALS", "a=b");
    ScopedEnv empty("OMBRIX_TEST_EMPTY", "");
    ScopedEnv raw("OMBRIX_TEST_RAW", "caf\xe9");
    ScopedEnv unset("OMBRIX_TEST_UNSET", std::nullopt);

    Environment environment = process_environment();
    EXPECT_EQ(environment["OMBRIX_TEST_PLAIN"], "value with spaces");
    EXPECT_EQ(environment["OMBRIX_TEST_EQUALS"], "a=b");
    // at() is used because operator[] would insert an empty value for a missing name and pass
    // anyway. This tells an empty value apart from an absent one.
    EXPECT_EQ(environment.at("OMBRIX_TEST_EMPTY"), "");
    EXPECT_EQ(environment["OMBRIX_TEST_RAW"], "caf\xe9");
    EXPECT_EQ(environment.count("OMBRIX_TEST_UNSET"), 0u);
}

TEST(ProcessEnvironment, VariablesSetForTheToolkitHaveTheUsersValues) {
    ScopedEnv had_value("OMBRIX_TEST_TOOLKIT_SET", "user");
    ScopedEnv had_none("OMBRIX_TEST_TOOLKIT_UNSET", std::nullopt);
    // The second call must not record "toolkit" as the user's value. process_environment still
    // reports "user" below.
    util::set_for_toolkit("OMBRIX_TEST_TOOLKIT_SET", "toolkit");
    util::set_for_toolkit("OMBRIX_TEST_TOOLKIT_SET", "toolkit again");
    util::set_for_toolkit("OMBRIX_TEST_TOOLKIT_UNSET", "toolkit");
    // The real environment carries the toolkit's value, while process_environment hides it.
    EXPECT_STREQ(std::getenv("OMBRIX_TEST_TOOLKIT_SET"), "toolkit again");
    EXPECT_STREQ(std::getenv("OMBRIX_TEST_TOOLKIT_UNSET"), "toolkit");

    Environment environment = process_environment();
    EXPECT_EQ(environment["OMBRIX_TEST_TOOLKIT_SET"], "user");
    // A variable that was unset before the toolkit set it counts as absent to the shells.
    EXPECT_EQ(environment.count("OMBRIX_TEST_TOOLKIT_UNSET"), 0u);
}

TEST(ProcessEnvironment, AVariableForTheToolkitsStartGoesBackToTheUsersValue) {
    ScopedEnv had_value("OMBRIX_TEST_START_SET", "user");
    ScopedEnv had_none("OMBRIX_TEST_START_UNSET", std::nullopt);
    ScopedEnv not_ours("OMBRIX_TEST_START_OTHER", "user");
    // restore_for_toolkit puts back the user's value, or unsets the variable if there was none. A
    // name never set for the toolkit is left as it is.
    util::set_for_toolkit("OMBRIX_TEST_START_SET", "toolkit");
    util::set_for_toolkit("OMBRIX_TEST_START_UNSET", "toolkit");
    for (const char* name :
         {"OMBRIX_TEST_START_SET", "OMBRIX_TEST_START_UNSET", "OMBRIX_TEST_START_OTHER"}) {
        util::restore_for_toolkit(name);
    }
    EXPECT_STREQ(std::getenv("OMBRIX_TEST_START_SET"), "user");
    EXPECT_EQ(std::getenv("OMBRIX_TEST_START_UNSET"), nullptr);
    EXPECT_STREQ(std::getenv("OMBRIX_TEST_START_OTHER"), "user");
    // The shells still get the user's environment.
    Environment environment = process_environment();
    EXPECT_EQ(environment["OMBRIX_TEST_START_SET"], "user");
    EXPECT_EQ(environment.count("OMBRIX_TEST_START_UNSET"), 0u);
}

TEST(BuildEnvironment, InstallsHelpersUnderDataHomeAndPutsThemFirstOnPath) {
    TempDir data;
    // Points helper installation at the temporary directory, so the helpers land in
    // data/ombrix/bin.
    ScopedEnv data_home("XDG_DATA_HOME", data.path());
    ScopedEnv path("PATH", "/usr/bin:/bin");
    ScopedEnv term("TERM", "vt100");
    ScopedEnv shell("SHELL", "/bin/sh");
    ScopedEnv token("XDG_ACTIVATION_TOKEN", "one-use");

    // The arguments are the program path, its short name, its arguments and whether it starts as a
    // login shell.
    Launch launch = build_launch("/usr/bin/fish", "fish", {"-l"}, true);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/usr/bin/fish", "-l"}));
    const std::vector<std::string>& entries = launch.envv;
    const std::string helper_dir = data / "ombrix/bin";
    // Requires exactly one occurrence, so a duplicated entry also fails.
    auto has = [&](const std::string& entry) {
        return std::count(entries.begin(), entries.end(), entry) == 1;
    };
    EXPECT_TRUE(has("PATH=" + helper_dir + ":/usr/bin:/bin"));
    EXPECT_TRUE(has("TERM=xterm-256color"));
    EXPECT_TRUE(has("COLORTERM=truecolor"));
    EXPECT_TRUE(has("TERM_PROGRAM=ombrix"));
    EXPECT_TRUE(has("XDG_DATA_HOME=" + data.path()));
    EXPECT_TRUE(has("SHELL=/usr/bin/fish"));
    // SHELL appears once and the activation token not at all, so together they count one.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) {
                                return e.starts_with("SHELL=") ||
                                       e.starts_with("XDG_ACTIVATION_TOKEN=");
                            }),
              1);
    // The inherited TERM=vt100 is replaced, not added beside the new value.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return e.starts_with("TERM="); }),
              1);
    // build_launch installs the helper scripts as it builds the launch.
    EXPECT_TRUE(g_file_test((helper_dir + "/specs").c_str(), G_FILE_TEST_IS_EXECUTABLE));

    // bash starts in POSIX mode with its start-up file, which is there and not a command.
    launch = build_launch("/bin/bash", "bash", {"-l"}, true);
    // For a bash login start, --posix comes before -l so that bash reads the file named by ENV.
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/bin/bash", "--posix", "-l"}));
    EXPECT_EQ(
        std::count(launch.envv.begin(), launch.envv.end(), "ENV=" + helper_dir + "/.bash_startup"),
        1);
    EXPECT_TRUE(g_file_test((helper_dir + "/.bash_startup").c_str(), G_FILE_TEST_IS_REGULAR));
    EXPECT_FALSE(g_file_test((helper_dir + "/.bash_startup").c_str(), G_FILE_TEST_IS_EXECUTABLE));
    // A launched command is left as given.
    launch = build_launch("/bin/bash", "bash", {"-c", "true"}, false);
    // With the login flag false, neither --posix nor ENV handling is applied.
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/bin/bash", "-c", "true"}));
}

TEST(KeepHelpersAfterProfile, OnlyOurLoginShellsThatReadAProfile) {
    struct Case {
        std::string shell_name;
        std::vector<std::string> args;
        std::optional<std::string> helper_dir;
        std::vector<std::string> expected_args;
        std::optional<std::string> expected_env;
    };
    // All cases share one helper directory, which also leads the PATH given to each.
    const std::string dir = "/data/ombrix/bin";
    // Only bash gets --posix. sh and dash share .sh_startup, and fish and zsh get no start-up
    // file. Without a helper directory, or with extra user arguments, nothing changes.
    for (const Case& c : {
             Case{"bash", {"-l"}, dir, {"--posix", "-l"}, dir + "/.bash_startup"},
             Case{"sh", {"-l"}, dir, {"-l"}, dir + "/.sh_startup"},
             Case{"dash", {"-l"}, dir, {"-l"}, dir + "/.sh_startup"},
             Case{"fish", {"-l"}, dir, {"-l"}, std::nullopt},
             Case{"zsh", {"-l"}, dir, {"-l"}, std::nullopt},
             // The helpers were refused: nothing would read the file.
             Case{"bash", {"-l"}, std::nullopt, {"-l"}, std::nullopt},
             // Arguments of the user's own are kept as given.
             Case{"bash", {"-l", "-x"}, dir, {"-l", "-x"}, std::nullopt},
         }) {
        SCOPED_TRACE(c.shell_name);
        Environment environment{{"PATH", dir + ":/usr/bin"}};
        std::vector<std::string> args = c.args;
        keep_helpers_after_profile(c.shell_name, args, environment, c.helper_dir);
        EXPECT_EQ(args, c.expected_args);
        if (c.expected_env) {
            EXPECT_EQ(environment["ENV"], *c.expected_env);
            // The helper directory is recorded apart from PATH.
            EXPECT_EQ(environment["OMBRIX_HELPERS"], dir);
            // With no ENV of the user's own, there is nothing to carry.
            EXPECT_EQ(environment.count("OMBRIX_USER_ENV"), 0u);
        } else {
            EXPECT_EQ(environment.count("ENV"), 0u);
            EXPECT_EQ(environment.count("OMBRIX_HELPERS"), 0u);
        }
    }
    // The user's own ENV is carried for the start-up file to give back.
    Environment environment{{"ENV", "/home/u/.shrc"}};
    std::vector<std::string> args{"-l"};
    // The user's ENV moves to OMBRIX_USER_ENV, and ENV points to the start-up file.
    keep_helpers_after_profile("sh", args, environment, dir);
    EXPECT_EQ(environment["OMBRIX_USER_ENV"], "/home/u/.shrc");
    EXPECT_EQ(environment["ENV"], dir + "/.sh_startup");
}

} // namespace
} // namespace ombrix::terminal
