/*
 * Exercises resolve_shell and choose_working_directory against real files in a temporary
 * directory. A shell is chosen in order: the override, else the configured shell, then
 * ShellSearch's fixed paths, then SHELL, and finally /bin/sh; an override that fails skips the
 * configured shell. A candidate counts only if it resolves to a regular file. Bare names are
 * looked up on PATH, relative paths are made absolute, and files that may not be executed are
 * reported through a callback. Working directories follow override, configured, home, then /.
 */
#include "temp_dir.hpp"
#include "terminal/shell.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::terminal {
namespace {

using testing::make_dirs;
using testing::make_symlink;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Expected only for a shell named fish: a login shell with its greeting set empty. Every other
// name, links to fish included, gets login_args.
const std::vector<std::string> fish_args = {"-l", "-C", "set -g fish_greeting ''"};
const std::vector<std::string> login_args = {"-l"};

// Fixed paths and SHELL only: no PATH, no report.
ShellSearch search_of(std::vector<std::string> fixed_paths,
                      std::optional<std::string> shell_variable) {
    ShellSearch search;
    search.fixed_paths = std::move(fixed_paths);
    search.shell_variable = std::move(shell_variable);
    return search;
}

// An executable script.
void write_program(const std::string& path) {
    // Mode 0755 is what makes the script executable; the non-executable tests write a file without
    // this step. A failing ASSERT leaves only this helper, not the calling test.
    write_file(path, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0) << path;
}

// A fake file system of shells: programs, a directory, links and a FIFO.
class ShellRoot : public ::testing::Test {
protected:
    // Gives resolve_shell one of each kind of candidate: executable scripts, a directory, a link
    // to a program, a dangling link, a link to a directory, a FIFO and a program whose name is not
    // UTF-8.
    void SetUp() override {
        make_dirs(root / "bin/dirshell");
        make_dirs(root / "usr/bin");
        make_dirs(root / "local");
        write_program(root / "bin/fish");
        write_program(root / "bin/bash");
        write_program(root / "usr/bin/zsh");
        write_program(root / "local/\xff\xfe");
        // Link targets are relative to local/, so ../bin/fish leads to root/bin/fish.
        make_symlink("../bin/fish", root / "local/myfish");
        make_symlink("../bin/missing", root / "local/dangling");
        make_symlink("../bin/dirshell", root / "local/dirlink");
        ASSERT_EQ(::mkfifo((root / "local/fifo").c_str(), 0600), 0);
    }

    // No fixed path and no SHELL: everything that is dropped ends in /bin/sh.
    ShellSearch empty_search() const { return search_of({}, std::nullopt); }

    TempDir root;
};

TEST_F(ShellRoot, UsableOverrideOrConfiguredShellIsTaken) {
    struct Case {
        std::optional<std::string> override_path;
        std::optional<std::string> configured;
        std::string shell;
        std::string name;
        std::vector<std::string> args;
    };
    // Each case uses empty_search, so any candidate that is wrongly refused shows up as the
    // /bin/sh fallback. The name comes from the path as given, not from a link's target.
    const std::vector<Case> cases = {
        {root / "bin/bash", std::nullopt, root / "bin/bash", "bash", login_args},
        {root / "bin/fish", std::nullopt, root / "bin/fish", "fish", fish_args},
        {std::nullopt, root / "bin/fish", root / "bin/fish", "fish", fish_args},
        // The override wins over a usable configured shell.
        {root / "bin/bash", root / "bin/fish", root / "bin/bash", "bash", login_args},
        // Links are followed for the test, but the name is the link's own: no fish arguments.
        {root / "local/myfish", std::nullopt, root / "local/myfish", "myfish", login_args},
        // A file name that is not UTF-8 gives the name "shell".
        {root / "local/\xff\xfe", std::nullopt, root / "local/\xff\xfe", "shell", login_args},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell);
        ShellChoice choice = resolve_shell(c.override_path, c.configured, empty_search());
        EXPECT_EQ(choice.shell, c.shell);
        EXPECT_EQ(choice.shell_name, c.name);
        EXPECT_EQ(choice.args, c.args);
    }
}

TEST_F(ShellRoot, CandidateThatIsNoRegularFileIsDropped) {
    // The NUL case is dropped even though the text before the NUL names bin/bash, so the path is
    // not cut short at the NUL.
    const std::vector<std::string> unusable = {
        "",
        root / "bin/missing",
        root / "bin/dirshell",
        root / "local/dangling",
        root / "local/dirlink",
        root / "local/fifo",
        // A regular file used as a directory.
        root / "bin/bash/",
        std::string(root / "bin/bash") + std::string("\0x", 2),
    };
    const ShellChoice fallback{"/bin/sh", "sh", login_args};
    // Each path is tried both as the override and as the configured shell; either way only the
    // fallback is left.
    for (const std::string& path : unusable) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resolve_shell(path, std::nullopt, empty_search()), fallback);
        EXPECT_EQ(resolve_shell(std::nullopt, path, empty_search()), fallback);
    }
}

TEST_F(ShellRoot, UnusableOverrideGivesTheAutomaticChoiceNotTheConfiguredShell) {
    // The sidebar's fixed shell buttons on a system without that shell open the automatic
    // choice.
    ShellSearch search = search_of({root / "bin/bash"}, std::nullopt);
    // fish is usable as the configured shell, yet the fixed path bash is taken: once an override
    // is given and fails, the configured shell is not consulted.
    ShellChoice choice = resolve_shell(root / "bin/missing", root / "bin/fish", search);
    EXPECT_EQ(choice.shell, root / "bin/bash");
}

TEST_F(ShellRoot, RelativeCandidateIsResolvedAgainstTheCurrentDirectory) {
    // getcwd with a null buffer allocates the string, hence the free below. The old directory is
    // restored before any result is checked, so later tests start where they expect.
    char* old = ::getcwd(nullptr, 0);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(::chdir(root.path().c_str()), 0);
    ShellChoice found = resolve_shell("bin/fish", std::nullopt, empty_search());
    ShellChoice dotted = resolve_shell("./bin/../bin/bash", std::nullopt, empty_search());
    ShellChoice missing = resolve_shell("bash", std::nullopt, empty_search());
    ASSERT_EQ(::chdir(old), 0);
    std::free(old);

    // The shell starts in the pane's directory, so the path must not stay relative.
    EXPECT_EQ(found, (ShellChoice{root / "bin/fish", "fish", fish_args}));
    // The relative path is joined to the directory without normalising, so the ./ and ../ parts
    // stay in the result.
    EXPECT_EQ(dotted.shell, root / "./bin/../bin/bash");
    // A bare name with no PATH is looked for in the current directory; root holds no file named
    // bash, so the fallback runs.
    EXPECT_EQ(missing.shell, "/bin/sh");

    ShellSearch search = empty_search();
    // A current_directory set in the search replaces the process's own, so bin/zsh resolves under
    // root/usr.
    search.current_directory = root / "usr";
    EXPECT_EQ(resolve_shell("bin/zsh", std::nullopt, search).shell, root / "usr/bin/zsh");
}

TEST_F(ShellRoot, BareNameIsLookedUpOnPathFirst) {
    make_dirs(root / "first");
    make_dirs(root / "work");
    // Regular but not executable, so the PATH search must pass over it to reach usr/bin/zsh.
    write_file(root / "first/zsh", "not executable");
    write_program(root / "work/zsh");
    write_program(root / "work/tcsh");
    struct Case {
        std::string name;
        std::optional<std::string> path_variable;
        std::string shell;
    };
    const std::string dirs = root / "first" + ":" + root / "usr/bin" + ":" + root / "bin";
    // For example, bin/zsh with PATH root/usr would find root/usr/bin/zsh if searched. Instead it
    // is taken relative to work, which has no bin/zsh, so /bin/sh wins. ksh exists nowhere and
    // likewise falls back.
    const std::vector<Case> cases = {
        // A file that may not be executed is passed over, as the shell's own search does.
        {"zsh", dirs, root / "usr/bin/zsh"},
        {"fish", dirs, root / "bin/fish"},
        // Not on PATH: the name is taken relative to the current directory.
        {"zsh", root / "bin", root / "work/zsh"},
        {"zsh", std::nullopt, root / "work/zsh"},
        // An empty PATH entry is the current directory.
        {"tcsh", root / "bin" + "::" + root / "usr/bin", root / "work/tcsh"},
        {"ksh", dirs, "/bin/sh"},
        // A name with a slash is a path, never searched for.
        {"bin/zsh", root / "usr", "/bin/sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " on " + c.path_variable.value_or("(no PATH)"));
        ShellSearch search = empty_search();
        search.path_variable = c.path_variable;
        search.current_directory = root / "work";
        ShellChoice choice = resolve_shell(c.name, std::nullopt, search);
        EXPECT_EQ(choice.shell, c.shell);
        // shell_name_of keeps the expected name in step with whichever path was picked, the
        // fallback included.
        EXPECT_EQ(choice.shell_name, shell_name_of(c.shell));
    }
    ShellSearch search = empty_search();
    search.path_variable = dirs;
    // The configured shell gets the same PATH lookup as the override.
    EXPECT_EQ(resolve_shell(std::nullopt, "fish", search),
              (ShellChoice{root / "bin/fish", "fish", fish_args}));
}

TEST_F(ShellRoot, ShellThatMayNotBeExecutedIsReportedOnceAndTheAutomaticChoiceRuns) {
    // No chmod, so this is a regular file that may not be executed; plainlink reaches it through a
    // link.
    write_file(root / "local/plain", "#!/bin/sh\n");
    make_symlink("plain", root / "local/plainlink");
    std::vector<std::pair<std::string, std::string>> messages;
    ShellSearch search = search_of({root / "local/plain", root / "bin/bash"}, std::nullopt);
    // The callback receives the dropped path and the shell started in its place.
    search.not_executable = [&messages](const std::string& dropped, const std::string& chosen) {
        messages.emplace_back(dropped, chosen);
    };

    // The fixed paths are passed over too when they may not be executed.
    EXPECT_EQ(resolve_shell(std::nullopt, root / "local/plain", search),
              (ShellChoice{root / "bin/bash", "bash", login_args}));
    // plain is both the configured shell and the first fixed path, yet only one message is
    // recorded.
    EXPECT_EQ(messages, (std::vector<std::pair<std::string, std::string>>{
                            {root / "local/plain", root / "bin/bash"}}));

    messages.clear();
    EXPECT_EQ(resolve_shell(root / "local/plainlink", std::nullopt, search).shell,
              root / "bin/bash");
    EXPECT_EQ(messages.size(), 1u);

    // A missing shell is dropped silently, as before.
    messages.clear();
    // Only a file that exists but may not be executed triggers the callback.
    EXPECT_EQ(resolve_shell(root / "bin/missing", std::nullopt, search).shell, root / "bin/bash");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ShellRoot, ProcessWideReportSaysItOnceOnStandardError) {
    write_file(root / "local/plain", "#!/bin/sh\n");
    // from_environment supplies the reporting callback; only fixed_paths is replaced, so the
    // chosen shell is known.
    ShellSearch search = ShellSearch::from_environment();
    search.fixed_paths = {root / "bin/bash"};
    ::testing::internal::CaptureStderr();
    resolve_shell(root / "local/plain", std::nullopt, search);
    // The same file is dropped again through a fresh search, yet standard error gains no second
    // line.
    resolve_shell(root / "local/plain", std::nullopt, ShellSearch::from_environment());
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, not_executable_message(root / "local/plain", root / "bin/bash") + "\n");
    EXPECT_EQ(not_executable_message("/x/zsh", "/bin/bash"),
              "Warning: Shell /x/zsh is not executable; starting /bin/bash instead");
}

TEST_F(ShellRoot, FixedPathsAreTriedInOrderBeforeShellVariable) {
    // The first three fixed paths are a missing file, a directory and a dangling link, so zsh is
    // the first usable one and SHELL is never reached.
    ShellSearch search =
        search_of({root / "bin/missing", root / "bin/dirshell", root / "local/dangling",
                   root / "usr/bin/zsh", root / "bin/fish"},
                  root / "bin/bash");
    EXPECT_EQ(resolve_shell(std::nullopt, std::nullopt, search),
              (ShellChoice{root / "usr/bin/zsh", "zsh", login_args}));

    search.fixed_paths = {root / "bin/fish", root / "bin/bash"};
    EXPECT_EQ(resolve_shell(std::nullopt, root / "bin/missing", search),
              (ShellChoice{root / "bin/fish", "fish", fish_args}));
}

TEST_F(ShellRoot, ShellVariableIsUsedOnlyWhenItNamesARegularFile) {
    // SHELL is reached only because the single fixed path is missing.
    ShellSearch search = search_of({root / "bin/missing"}, root / "bin/fish");
    EXPECT_EQ(resolve_shell(std::nullopt, std::nullopt, search),
              (ShellChoice{root / "bin/fish", "fish", fish_args}));

    const ShellChoice fallback{"/bin/sh", "sh", login_args};
    // Unset, empty, a directory and a missing file all leave only /bin/sh.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{root / "bin/dirshell"},
          std::optional<std::string>{root / "bin/missing"}}) {
        search.shell_variable = value;
        EXPECT_EQ(resolve_shell(std::nullopt, std::nullopt, search), fallback);
    }
}

TEST(ShellSearch, DefaultsToTheSixSystemShellsAndTheShellAndPathVariables) {
    const std::vector<std::string> expected = {"/usr/bin/fish", "/bin/fish", "/bin/bash",
                                               "/usr/bin/bash", "/bin/zsh",  "/usr/bin/zsh"};
    {
        // Each block scopes its own variable settings; SHELL and PATH values are copied as they
        // are.
        ScopedEnv shell("SHELL", "/opt/shells/elvish");
        ScopedEnv path("PATH", "/opt/bin:/usr/bin");
        ShellSearch search = ShellSearch::from_environment();
        EXPECT_EQ(search.fixed_paths, expected);
        EXPECT_EQ(search.shell_variable, "/opt/shells/elvish");
        EXPECT_EQ(search.path_variable, "/opt/bin:/usr/bin");
    }
    {
        ScopedEnv shell("SHELL", std::nullopt);
        ScopedEnv path("PATH", std::nullopt);
        EXPECT_EQ(ShellSearch::from_environment().shell_variable, std::nullopt);
        EXPECT_EQ(ShellSearch::from_environment().path_variable, std::nullopt);
    }
    {
        // A SHELL value that is not UTF-8 is treated as unset.
        ScopedEnv shell("SHELL", "/opt/\xff/zsh");
        EXPECT_EQ(ShellSearch::from_environment().shell_variable, std::nullopt);
    }
}

class WorkingDirectory : public ::testing::Test {
protected:
    // Links to a directory and to a file, so the directory check follows links.
    void SetUp() override {
        make_dirs(root / "projects");
        make_dirs(root / "home");
        write_file(root / "notes.txt", "x");
        make_symlink("projects", root / "linked");
        make_symlink("notes.txt", root / "linked-file");
    }
    TempDir root;
};

TEST_F(WorkingDirectory, ExistingDirectoriesAreTakenInOrder) {
    struct Case {
        std::optional<std::string> override_dir;
        std::optional<std::string> configured;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::string projects = root / "projects";
    const std::string home = root / "home";
    // A link to a directory is kept as given, not resolved; an empty home counts as none, leaving
    // /.
    const std::vector<Case> cases = {
        {projects, home, home, projects},
        {std::nullopt, projects, home, projects},
        {std::nullopt, root / "linked", home, root / "linked"},
        // A file, a link to a file or a missing path is no directory.
        {std::nullopt, root / "notes.txt", home, home},
        {std::nullopt, root / "linked-file", home, home},
        {std::nullopt, root / "missing", home, home},
        {std::nullopt, std::string(), home, home},
        {std::nullopt, std::nullopt, home, home},
        {std::nullopt, std::nullopt, std::string(), "/"},
        {std::nullopt, std::nullopt, std::nullopt, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured.value_or("(no configured directory)"));
        EXPECT_EQ(choose_working_directory(c.override_dir, c.configured, c.home), c.expected);
    }
}

TEST_F(WorkingDirectory, OverrideThatIsNoLongerADirectoryFallsBack) {
    // A split inherits the directory its neighbour last reported; that directory may be gone.
    make_dirs(root / "gone");
    // Creating and then removing the directory gives a path that existed once but no longer does.
    ASSERT_EQ(::rmdir((root / "gone").c_str()), 0);
    EXPECT_EQ(choose_working_directory(root / "gone", root / "projects", root / "home"),
              root / "projects");
    EXPECT_EQ(choose_working_directory(root / "gone", std::nullopt, root / "home"), root / "home");
    EXPECT_EQ(choose_working_directory(root / "notes.txt", std::nullopt, root / "home"),
              root / "home");
    EXPECT_EQ(choose_working_directory(std::string(), std::nullopt, root / "home"), root / "home");
}

// The value the test expects when HOME gives nothing: the password entry's home directory, else /.
std::string password_home() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

TEST_F(WorkingDirectory, HomeComesFromHomeVariableElseThePasswordDatabase) {
    {
        ScopedEnv home("HOME", root / "home");
        // The two-argument form reads HOME itself; notes.txt is a file, so home is chosen.
        EXPECT_EQ(choose_working_directory(std::nullopt, root / "notes.txt"), root / "home");
    }
    {
        ScopedEnv home("HOME", "");
        // An empty HOME is treated like an unset one.
        EXPECT_EQ(choose_working_directory(std::nullopt, std::nullopt), password_home());
    }
    {
        ScopedEnv home("HOME", std::nullopt);
        EXPECT_EQ(choose_working_directory(std::nullopt, root / "missing"), password_home());
    }
}

} // namespace
} // namespace ombrix::terminal
