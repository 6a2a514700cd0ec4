/*
 * Runs the shell integration end to end and checks its parts directly. run_shell drives a real
 * bash, zsh or fish in a pseudo-terminal. The hooks announce each prompt and command line as
 * addresses inside escape sequences; file_addresses cuts those out and reports_in parses them, so
 * the tests compare the exact sequence of reports. ShellHome gives each run a fresh home and
 * start-up environment, while the last tests call add_shell_hooks and write_shell_integration
 * without a shell.
 */
#include "temp_dir.hpp"
#include "terminal/environment.hpp"
#include "terminal/shell.hpp"
#include "terminal/shell_integration.hpp"
#include "terminal/shell_report.hpp"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrix::terminal {
namespace {

using testing::make_dirs;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Given to build_launch when hooks are on, and passed with every address to parse_shell_report, so
// reports are read with the token this shell was started with.
constexpr std::string_view test_token = "feedc0de0123456789abcdef01234567";

// Every "current file" address in the output, in order.
std::vector<std::string> file_addresses(const std::string& output) {
    std::vector<std::string> addresses;
    // Each search restarts one byte after the previous introducer, so addresses come out in output
    // order. An address runs from after the four-byte introducer to the first BEL or ESC, covering
    // both ways a sequence may end; an unterminated one at the end stops the scan.
    for (std::size_t start = output.find("\x1b]6;"); start != std::string::npos;
         start = output.find("\x1b]6;", start + 1)) {
        const std::size_t begin = start + 4;
        const std::size_t end = output.find_first_of("\x07\x1b", begin);
        if (end == std::string::npos) {
            break;
        }
        addresses.push_back(output.substr(begin, end - begin));
    }
    return addresses;
}

std::vector<ShellReport> reports_in(const std::string& output) {
    std::vector<ShellReport> reports;
    for (const auto& address : file_addresses(output)) {
        // An address that does not parse is a failure and is left out, so it also shows up as a
        // length mismatch in the comparisons.
        if (auto report = parse_shell_report(address, test_token)) {
            reports.push_back(*report);
        } else {
            ADD_FAILURE() << "not a report of this shell: " << address;
        }
    }
    return reports;
}

// Counts prompt reports only; run_shell compares this with the number of lines sent to tell that
// the shell is back at its prompt.
std::size_t prompts_in(const std::string& output) {
    std::size_t prompts = 0;
    for (const auto& report : reports_in(output)) {
        prompts += std::holds_alternative<PromptReport>(report) ? 1 : 0;
    }
    return prompts;
}

// Starts a login shell as a terminal pane does (with the hooks when with_hooks), in a
// pseudo-terminal, and types each line once the shell is at its next prompt: by its reports
// with hooks, else by a pause. Returns all it printed; the shell is ended after the last line.
std::string run_shell(const std::string& shell, const std::vector<std::string>& lines,
                      bool with_hooks, const std::string& directory) {
    const std::string name = shell_name_of(shell);
    // launch.reports says whether hooks were installed, and it must agree with with_hooks.
    Launch launch =
        build_launch(shell, name, login_shell_args(name), true, std::nullopt,
                     with_hooks ? std::optional<std::string>(test_token) : std::nullopt);
    EXPECT_EQ(launch.reports, with_hooks);
    // argv and envv point into launch's own strings, so launch must outlive the exec; each list
    // ends with the null pointer execve needs.
    std::vector<char*> argv;
    for (auto& arg : launch.argv) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envv;
    for (auto& entry : launch.envv) {
        envv.push_back(entry.data());
    }
    envv.push_back(nullptr);

    // A 200-column window keeps the longer lines the tests look for from being wrapped.
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        // In the child, 126 marks a failed chdir and 127 a failed execve; the parent never reads
        // the status, so either shows only as a shell that never prompts.
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envv.data());
        ::_exit(127);
    }
    EXPECT_GT(child, 0);
    if (child <= 0) {
        return {};
    }
    std::string output;
    std::size_t sent = 0;
    bool exited = false;
    auto last_write = std::chrono::steady_clock::now();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Output is drained first: each pass reads whatever arrives within 50 ms and loops, so a line
    // is typed only after one quiet poll.
    while (std::chrono::steady_clock::now() < give_up) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            output.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const bool at_prompt =
            with_hooks ? prompts_in(output) > sent
                       : std::chrono::steady_clock::now() - last_write > std::chrono::seconds(2);
        if (at_prompt && !exited) {
            // After the last line comes exit; exited is set when exit is sent, and the loop then
            // only reads until reading fails or ends, or 30 seconds pass.
            const std::string line = (sent < lines.size() ? lines[sent] : "exit") + "\r";
            exited = sent == lines.size();
            EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            ++sent;
            last_write = std::chrono::steady_clock::now();
        }
    }
    // exited only means exit was typed; the shell is killed and reaped regardless, so a hung shell
    // cannot outlive the test.
    EXPECT_TRUE(exited) << "the shell never came to all its prompts:\n" << output;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(master);
    return output;
}

// Members are built in declaration order, so dir exists before home is derived from it. Each
// ScopedEnv sets its variable for the test, with nullopt for those that must be absent. LANG gives
// a UTF-8 locale for the ä in the output.
struct ShellHome {
    TempDir dir;
    std::string home = dir.path() + "/home";
    ScopedEnv home_variable{"HOME", home};
    ScopedEnv data{"XDG_DATA_HOME", dir.path() + "/data"};
    ScopedEnv config{"XDG_CONFIG_HOME", home + "/.config"};
    ScopedEnv data_dirs{"XDG_DATA_DIRS", "/opt/ombrix-test/share:/usr/local/share:/usr/share"};
    ScopedEnv zdotdir{"ZDOTDIR", std::nullopt};
    ScopedEnv env{"ENV", std::nullopt};
    ScopedEnv language{"LANG", "C.UTF-8"};
    ScopedEnv history{"HISTFILE", std::nullopt};
    // The fish config directory exists beforehand so that its start-up file can be written there.
    ShellHome() { make_dirs(home + "/.config/fish"); }
};

struct ShellCase {
    const char* shell;
    // The user's own start-up file and the hook it sets, which must still run.
    const char* startup_file;
    const char* startup_text;
    const char* user_hook_output;
};

// Each shell gets a start-up file installing its own prompt hook. That hook's output must still
// appear next to the integration's reports, so the integration cannot simply replace it.
const ShellCase shell_cases[] = {
    // Also a PS0 that ends in an escape sequence, as a terminal library's own script sets it.
    {"/bin/bash", ".bashrc",
     "PROMPT_COMMAND='echo user-prompt-command'\nPS0=$(printf '\\033]666;x!\\033\\\\')\n",
     "user-prompt-command"},
    {"/usr/bin/zsh", ".zshrc", "precmd() { echo user-precmd }\n", "user-precmd"},
    {"/usr/bin/fish", ".config/fish/config.fish",
     "function fish_prompt; echo -n 'user-fish-prompt> '; end\n", "user-fish-prompt> "},
};

TEST(ShellIntegration, EachShellReportsItsPromptsAndCommandLinesAndKeepsTheUsersHooks) {
    for (const auto& [shell, startup_file, startup_text, user_hook_output] : shell_cases) {
        SCOPED_TRACE(shell);
        // A missing shell counts as a failure, not a skip, and the loop moves on to the next
        // shell.
        if (!is_executable_file(shell)) {
            ADD_FAILURE() << shell << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        ShellHome home;
        write_file(home.home + "/" + startup_file, startup_text);
        // Debian's login profile reads .bashrc from .profile; a bare home does not.
        write_file(home.home + "/.profile", "[ -n \"$BASH_VERSION\" ] && . ~/.bashrc\n");

        const std::vector<std::string> lines{
            "sleep 1",
            "false",
            "echo \"a/b ä%\"",
            // Programs see the environment without any of the integration's variables.
            "echo \"vars:$(env | grep -c -e ^OMBRIX -e ^ZDOTDIR -e ^ENV=)\"",
            "printenv XDG_DATA_DIRS",
        };
        const std::string output = run_shell(shell, lines, true, home.home);

        // Exit statuses of the lines in order: only false fails. The expected reports are the
        // first prompt, then each line's command and the prompt after it, and finally the exit
        // command with no prompt after it: 1 + 2×5 + 1 = 12 reports.
        const int statuses[] = {0, 1, 0, 0, 0};
        std::vector<ShellReport> expected(1 + 2 * lines.size() + 1);
        expected[0] = PromptReport{};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            expected[1 + 2 * i] = CommandReport{lines[i]};
            expected[2 + 2 * i] = PromptReport{statuses[i], std::nullopt, std::nullopt};
        }
        expected.back() = CommandReport{"exit"};
        std::vector<ShellReport> reports = reports_in(output);
        // Each shell measures how long a line ran.
        if (reports.size() > 2) {
            auto* after_sleep = std::get_if<PromptReport>(&reports[2]);
            ASSERT_NE(after_sleep, nullptr);
            EXPECT_GE(after_sleep->duration_ms.value_or(0), 1000);
        }
        // Bash does not count its jobs; zsh and fish do.
        for (auto& report : reports) {
            if (auto* prompt = std::get_if<PromptReport>(&report)) {
                if (std::string_view(shell) != "/bin/bash") {
                    EXPECT_EQ(prompt->jobs, 0);
                }
                prompt->jobs.reset();
                EXPECT_EQ(prompt->duration_ms.has_value(), prompt->status.has_value());
                EXPECT_LT(prompt->duration_ms.value_or(0), 5000);
                prompt->duration_ms.reset();
            }
        }
        EXPECT_EQ(reports, expected) << output;
        // Lines end in \r\n because the pseudo-terminal turns each newline into a carriage return
        // and newline.
        EXPECT_NE(output.find("a/b ä%\r\n"), std::string::npos) << output;
        EXPECT_NE(output.find("vars:0\r\n"), std::string::npos) << output;
        // The exact value ShellHome set, even though fish's launch puts the integration's
        // directory in front of it.
        EXPECT_NE(output.find("/opt/ombrix-test/share:/usr/local/share:/usr/share\r\n"),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find(user_hook_output), std::string::npos) << output;
        // The terminal library's own shell properties are signalled too.
        EXPECT_NE(output.find("\x1b]666;vte.shell.precmd!"), std::string::npos);
        EXPECT_NE(output.find("\x1b]666;vte.shell.preexec!"), std::string::npos);
        EXPECT_NE(output.find("\x1b]666;vte.shell.postexec=1"), std::string::npos);
    }
}

// The user's ZDOTDIR is honoured even though the launch points ZDOTDIR at the integration's
// directory. Its .zshenv runs before its .zshrc, the .zshrc in HOME is never read, and commands
// see ZDOTDIR as the user set it.
TEST(ShellIntegration, ZshReadsTheUsersOwnZdotdirAndFilesInOrder) {
    ShellHome home;
    const std::string user_zdotdir = home.home + "/zsh";
    make_dirs(user_zdotdir);
    ScopedEnv zdotdir("ZDOTDIR", user_zdotdir);
    write_file(user_zdotdir + "/.zshenv", "echo user-zshenv\n");
    write_file(user_zdotdir + "/.zshrc", "echo user-zshrc\n");
    write_file(home.home + "/.zshrc", "echo wrong-zshrc\n");
    const std::string output =
        run_shell("/usr/bin/zsh", {"echo \"zdotdir=$ZDOTDIR\""}, true, home.home);
    EXPECT_NE(output.find("zdotdir=" + user_zdotdir + "\r\n"), std::string::npos) << output;
    const std::size_t zshenv = output.find("user-zshenv");
    const std::size_t zshrc = output.find("user-zshrc");
    EXPECT_NE(zshenv, std::string::npos) << output;
    EXPECT_NE(zshrc, std::string::npos) << output;
    EXPECT_LT(zshenv, zshrc);
    EXPECT_EQ(output.find("wrong-zshrc"), std::string::npos);
}

TEST(ShellIntegration, BlankStartedLinesAreNotNamedByAnEarlierOne) {
    // Bash names a line by its history, which leaves out lines starting with a blank.
    ShellHome home;
    write_file(home.home + "/.bashrc", "HISTCONTROL=ignoreboth\n");
    write_file(home.home + "/.profile", ". ~/.bashrc\n");
    const std::string output =
        run_shell("/bin/bash", {"echo one", " echo secret"}, true, home.home);
    auto reports = reports_in(output);
    ASSERT_GE(reports.size(), 5u) << output;
    EXPECT_EQ(reports[1], ShellReport(CommandReport{"echo one"}));
    // Reports 1 and 3 are the two command reports. The second line starts with a blank, so
    // ignoreboth keeps it out of history, and it is reported with empty text rather than as echo
    // one again.
    EXPECT_EQ(reports[3], ShellReport(CommandReport{""}));
}

// With hooks off, no address sequence and no terminal library property sequence may appear, and
// the user's PROMPT_COMMAND still runs.
TEST(ShellIntegration, OffMeansNoReportsAndTheShellAsBefore) {
    ShellHome home;
    write_file(home.home + "/.bashrc", "PROMPT_COMMAND='echo user-prompt-command'\n");
    write_file(home.home + "/.profile", ". ~/.bashrc\n");
    const std::string output = run_shell("/bin/bash", {"true"}, false, home.home);
    EXPECT_TRUE(file_addresses(output).empty()) << output;
    EXPECT_EQ(output.find("]666;"), std::string::npos) << output;
    EXPECT_NE(output.find("user-prompt-command"), std::string::npos) << output;
}

TEST(ShellIntegration, HooksGoOnlyToTheShellsThatHaveThem) {
    const std::string dir = "/data/shell-integration";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Environment inherited;
        bool hooked;
        Environment added;
    };
    // Each case gives a shell name and arguments, its inherited environment, whether hooks go in,
    // and the variables to be added or replaced. zsh keeps an inherited ZDOTDIR in
    // OMBRIX_USER_ZDOTDIR, and fish keeps XDG_DATA_DIRS in OMBRIX_USER_XDG_DATA_DIRS, each only
    // when it was set.
    const Case cases[] = {
        {"bash",
         {"--posix", "-l"},
         {},
         true,
         {{"OMBRIX_BASH_INTEGRATION", dir + "/ombrix.bash"}, {"OMBRIX_SHELL_TOKEN", "t"}}},
        // A bash that does not read the terminal's start-up file cannot load them.
        {"bash", {"-l", "-c", "ls"}, {}, false, {}},
        {"zsh",
         {"-l"},
         {{"ZDOTDIR", "/home/u/zsh"}},
         true,
         {{"ZDOTDIR", dir + "/zsh"},
          {"OMBRIX_USER_ZDOTDIR", "/home/u/zsh"},
          {"OMBRIX_SHELL_TOKEN", "t"}}},
        {"zsh", {"-l"}, {}, true, {{"ZDOTDIR", dir + "/zsh"}, {"OMBRIX_SHELL_TOKEN", "t"}}},
        {"fish",
         {"-l"},
         {{"XDG_DATA_DIRS", "/opt/share"}},
         true,
         {{"XDG_DATA_DIRS", dir + ":/opt/share"},
          {"OMBRIX_USER_XDG_DATA_DIRS", "/opt/share"},
          {"OMBRIX_SHELL_TOKEN", "t"}}},
        // Without the variable the usual places stay searched, and the shell unsets it again.
        {"fish",
         {"-l"},
         {},
         true,
         {{"XDG_DATA_DIRS", dir + ":/usr/local/share:/usr/share"}, {"OMBRIX_SHELL_TOKEN", "t"}}},
        {"sh", {"-l"}, {}, false, {}},
        {"dash", {"-l"}, {}, false, {}},
        {"tcsh", {"-l"}, {}, false, {}},
    };
    // expected starts from the inherited environment and takes over each added entry, so an extra,
    // missing or changed variable fails the case.
    for (const auto& [name, args, inherited, hooked, added] : cases) {
        Environment environment = inherited;
        EXPECT_EQ(add_shell_hooks(name, args, environment, dir, "t"), hooked) << name;
        Environment expected = inherited;
        for (const auto& [variable, value] : added) {
            expected[variable] = value;
        }
        EXPECT_EQ(environment, expected) << name;
    }
}

// A directory that is itself a link is refused as a whole, with the error naming it a symbolic
// link.
TEST(ShellIntegration, ADirectoryThatIsALinkIsRefused) {
    TempDir dir;
    make_dirs(dir.path() + "/elsewhere");
    ASSERT_EQ(::symlink((dir.path() + "/elsewhere").c_str(), (dir.path() + "/linked").c_str()), 0);
    auto written = write_shell_integration(dir.path() + "/linked");
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), "it is a symbolic link");

    // A link further down, at the zsh subdirectory, is refused too, and nothing is written through
    // it into the directory it points to.
    make_dirs(dir.path() + "/real");
    ASSERT_EQ(::symlink((dir.path() + "/elsewhere").c_str(), (dir.path() + "/real/zsh").c_str()),
              0);
    written = write_shell_integration(dir.path() + "/real");
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().find("symbolic link"), std::string::npos) << written.error();
    EXPECT_FALSE(is_regular_file(dir.path() + "/elsewhere/.zshenv"));
}

} // namespace
} // namespace ombrix::terminal
