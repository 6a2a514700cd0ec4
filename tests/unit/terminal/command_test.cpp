/*
 * Tests how resolve_command turns an argument list into the program to start, and what
 * login_shell_names reads from a shells file. A fixture builds a small tree in a fresh temporary
 * directory for each test and points the search at it. The first test checks that a bare shell
 * name becomes a login start. The second checks that failures name the program. The third checks
 * where the shell names come from.
 */
#include "temp_dir.hpp"
#include "terminal/command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ombrix::terminal {
namespace {

using testing::make_dirs;
using testing::TempDir;
using testing::write_file;
using Args = std::vector<std::string>;

// bin holds executables and stands in for PATH, and work is the launch directory. Every test
// starts from the same tree.
class LaunchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        make_dirs(root / "bin");
        make_dirs(root / "work");
        for (const char* name : {"bin/htop", "bin/zsh", "bin/fish", "bin/tmux", "work/run.sh"}) {
            write_file(root / name, "#!/bin/sh\n");
            // Mode 0755 makes each script executable so that resolution accepts it. A fatal
            // failure here stops the setup instead of testing a half-built tree.
            ASSERT_EQ(::chmod((root / name).c_str(), 0755), 0);
        }
        // plain is never chmod-ed, so it lacks the execute bits and is the case that must fail to
        // resolve.
        write_file(root / "bin/plain", "#!/bin/sh\n");
        // The file lists /usr/bin/tmux while the executable sits in bin, yet "tmux" counts as a
        // shell, so names are compared without their directory. The leading comment line must not
        // become a name.
        write_file(root / "shells", "# /etc/shells: valid login shells\n/bin/sh\n/usr/bin/tmux\n");
        // Only bin is searched by bare name, so run.sh in work is not found that way.
        search.path_variable = root / "bin";
        search.current_directory = root / "work";
        shells = login_shell_names(root / "shells");
    }

    TempDir root;
    ShellSearch search;
    std::set<std::string> shells;
};

TEST_F(LaunchCommand, LoginShellsWithoutArgumentsStartLikeAShellEverythingElseAsGiven) {
    const std::vector<std::string> fish_args = {"-l", "-C", "set -g fish_greeting ''"};
    struct Case {
        Args argv;
        CommandChoice expected;
    };
    // Each case pairs an argv with the expected path, short name and arguments, and a flag that is
    // true only for a shell started without arguments. A relative path is joined to the launch
    // directory without normalising, so "./run.sh" keeps "./" in its path.
    const std::vector<Case> cases = {
        {{"htop"}, {{root / "bin/htop", "htop", {}}, false}},
        {{"htop", "-d", "5"}, {{root / "bin/htop", "htop", {"-d", "5"}}, false}},
        {{"zsh"}, {{root / "bin/zsh", "zsh", {"-l"}}, true}},
        {{"fish"}, {{root / "bin/fish", "fish", fish_args}, true}},
        // Listed in the shells file only.
        {{"tmux"}, {{root / "bin/tmux", "tmux", {"-l"}}, true}},
        // Named like a shell, given as a path.
        {{root / "bin/zsh"}, {{root / "bin/zsh", "zsh", {"-l"}}, true}},
        // A shell with arguments is a command like any other.
        {{"zsh", "-c", "echo hi"}, {{root / "bin/zsh", "zsh", {"-c", "echo hi"}}, false}},
        {{"fish", ""}, {{root / "bin/fish", "fish", {""}}, false}},
        // A relative path is taken from the launch's directory.
        {{"./run.sh", "x"}, {{root / "work/./run.sh", "run.sh", {"x"}}, false}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the message.
        SCOPED_TRACE(c.argv[0]);
        auto choice = resolve_command(c.argv, search, shells);
        // The error text is printed on failure. ASSERT ends the test there, so later cases go
        // unchecked.
        ASSERT_TRUE(choice.has_value()) << choice.error();
        EXPECT_EQ(*choice, c.expected);
    }
}

TEST_F(LaunchCommand, ProgramThatCannotRunIsAnErrorNamingIt) {
    // "bin/htop" is taken against work, where it does not exist, and root/bin is a directory.
    for (const Args& argv : std::vector<Args>{{"missing"},
                                              {"plain", "x"},
                                              {"bin/htop"}, // relative to the launch directory
                                              {root / "bin"},
                                              {"run.sh"}, // not on PATH
                                              {""},
                                              {}}) {
        auto choice = resolve_command(argv, search, shells);
        ASSERT_FALSE(choice.has_value()) << (argv.empty() ? "(empty)" : argv[0]);
        // An empty argv or an empty name leaves nothing to look for in the message, so only the
        // failure itself is checked.
        if (!argv.empty() && !argv[0].empty()) {
            EXPECT_NE(choice.error().find(argv[0]), std::string::npos) << choice.error();
        }
    }
}

TEST_F(LaunchCommand, ShellNamesComeFromTheShellsFileAndTheWellKnownShells) {
    for (const char* name : {"sh", "tmux", "bash", "zsh", "fish", "dash", "ksh", "tcsh", "nu"}) {
        EXPECT_TRUE(shells.contains(name)) << name;
    }
    EXPECT_FALSE(shells.contains("htop"));
    EXPECT_FALSE(shells.contains("# /etc/shells: valid login shells"));
    // A missing file is not an error: the built-in names remain, and tmux, which only the file
    // supplied, is gone.
    std::set<std::string> without_file = login_shell_names(root / "missing");
    EXPECT_TRUE(without_file.contains("bash"));
    EXPECT_FALSE(without_file.contains("tmux"));
}

} // namespace
} // namespace ombrix::terminal
