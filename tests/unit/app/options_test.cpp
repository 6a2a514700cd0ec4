#include "app/options.hpp"

#include <gtest/gtest.h>

namespace ombrix::app {
namespace {

using Args = std::vector<std::string>;

struct WalkCase {
    const char* name;
    Args args;
    OptionRequest request;
    std::optional<std::string> execute;
    Args command;
    std::optional<std::string> directory;
    std::optional<std::string> theme;
};

TEST(ParseOptions, WalkTakesValuesVerbatimAndIgnoresEverythingElse) {
    const std::vector<WalkCase> cases = {
        {"no arguments", {}, OptionRequest::open_window, {}, {}, {}, {}},
        {"program name only", {"ombrix"}, OptionRequest::open_window, {}, {}, {}, {}},
        {"theme", {"ombrix", "--theme", "nord"}, OptionRequest::open_window, {}, {}, {}, "nord"},
        {"joined value is not split",
         {"ombrix", "--theme=nord"},
         OptionRequest::open_window,
         {},
         {},
         {},
         {}},
        {"-e last", {"ombrix", "-e"}, OptionRequest::open_window, {}, {}, {}, {}},
        {"-e takes -h as its command",
         {"ombrix", "-e", "-h"},
         OptionRequest::open_window,
         "-h",
         {},
         {},
         {}},
        {"help discards the rest",
         {"ombrix", "--theme", "nord", "--help"},
         OptionRequest::help,
         {},
         {},
         {},
         {}},
        {"later directory wins",
         {"ombrix", "--dir", "/tmp", "--working-directory", "/var"},
         OptionRequest::open_window,
         {},
         {},
         "/var",
         {}},
        {"version", {"ombrix", "-v"}, OptionRequest::version, {}, {}, {}, {}},
        {"version after ignored words",
         {"ombrix", "x", "", "-x", "--version", "-h"},
         OptionRequest::version,
         {},
         {},
         {},
         {}},
        {"short options do not combine",
         {"ombrix", "-hv", "-eh"},
         OptionRequest::open_window,
         {},
         {},
         {},
         {}},
        {"no abbreviations",
         {"ombrix", "--hel", "--exec", "x", "--them", "y"},
         OptionRequest::open_window,
         {},
         {},
         {},
         {}},
        {"later -e wins",
         {"ombrix", "--execute", "top", "-e", "htop"},
         OptionRequest::open_window,
         "htop",
         {},
         {},
         {}},
        {"command after --",
         {"ombrix", "--", "vim", "notes.txt"},
         OptionRequest::open_window,
         {},
         {"vim", "notes.txt"},
         {},
         {}},
        {"-- ends the walk",
         {"ombrix", "--theme", "nord", "--", "vim", "-h", "--theme", "x"},
         OptionRequest::open_window,
         {},
         {"vim", "-h", "--theme", "x"},
         {},
         "nord"},
        {"-- last", {"ombrix", "--"}, OptionRequest::open_window, {}, {}, {}, {}},
        {"-e takes -- as its value",
         {"ombrix", "-e", "--", "--", "htop"},
         OptionRequest::open_window,
         "--",
         {"htop"},
         {},
         {}},
        {"value starting with a dash",
         {"ombrix", "--working-directory", "--theme", "--theme", "-v"},
         OptionRequest::open_window,
         {},
         {},
         "--theme",
         "-v"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options = parse_options(c.args);
        EXPECT_EQ(options.request, c.request);
        EXPECT_EQ(options.execute, c.execute);
        EXPECT_EQ(options.command, c.command);
        EXPECT_EQ(options.directory, c.directory);
        EXPECT_EQ(options.theme, c.theme);
    }
}

TEST(ParseOptions, NoRestoreIsAFlagAnywhereBeforeTheCommand) {
    EXPECT_FALSE(parse_options({"ombrix"}).no_restore);
    EXPECT_TRUE(parse_options({"ombrix", "--no-restore"}).no_restore);
    const Options mixed =
        parse_options({"ombrix", "--theme", "nord", "--no-restore", "--dir", "/"});
    EXPECT_TRUE(mixed.no_restore);
    EXPECT_EQ(mixed.theme, "nord");
    EXPECT_EQ(mixed.directory, "/");
    // A value, or part of the command, is not the flag.
    EXPECT_FALSE(parse_options({"ombrix", "--theme", "--no-restore"}).no_restore);
    EXPECT_FALSE(parse_options({"ombrix", "--", "prog", "--no-restore"}).no_restore);
}

TEST(CommandArgv, SplitsTheExecuteTextLikeAShellAndPrefersTheArgumentsAfterDashes) {
    struct Case {
        Args args;
        std::optional<Args> argv;
    };
    const std::vector<Case> cases = {
        {{"ombrix"}, std::nullopt},
        {{"ombrix", "--theme", "nord"}, std::nullopt},
        {{"ombrix", "-e", "htop"}, Args{"htop"}},
        {{"ombrix", "-e", "vim notes.txt"}, Args{"vim", "notes.txt"}},
        {{"ombrix", "-e", "vim 'my notes.txt' \"a b\" c\\ d"},
         Args{"vim", "my notes.txt", "a b", "c d"}},
        // The arguments after "--" are taken as they are, spaces and quotes included.
        {{"ombrix", "-e", "top", "--", "vim", "my notes.txt", "'x'"},
         Args{"vim", "my notes.txt", "'x'"}},
    };
    for (const Case& c : cases) {
        auto argv = command_argv(parse_options(c.args));
        ASSERT_TRUE(argv.has_value()) << argv.error();
        EXPECT_EQ(*argv, c.argv);
    }
    for (const std::string text : {"vim 'notes.txt", "", "   ", "echo \"x"}) {
        auto argv = command_argv(parse_options({"ombrix", "-e", text}));
        ASSERT_FALSE(argv.has_value()) << text;
        EXPECT_NE(argv.error().find(text), std::string::npos) << argv.error();
        EXPECT_EQ(argv.error().find('\n'), std::string::npos) << argv.error();
    }
}

TEST(HelpText, TwelveLinesWithDescriptionsFromColumn34) {
    EXPECT_EQ(version_text(), "Zelvane Terminal (ombrix) 0.1.0\n");
    const std::string help(help_text());
    ASSERT_TRUE(help.ends_with('\n'));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < help.size();) {
        std::size_t end = help.find('\n', start);
        lines.push_back(help.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Zelvane Terminal (ombrix) 0.1.0");
    EXPECT_EQ(lines[1], "A fast, modern native Linux terminal emulator");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Usage: ombrix [OPTIONS]");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Options:");
    const std::vector<std::pair<std::string, std::string>> options = {
        {"  -e, --execute <CMD>", "Execute custom shell or command"},
        {"      --working-directory <DIR>", "Set initial working directory"},
        {"      --theme <THEME>", "Set active theme"},
        {"      --no-restore", "Start without the saved session"},
        {"  -h, --help", "Print help information"},
        {"  -v, --version", "Print version information"},
    };
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& line = lines[6 + i];
        EXPECT_TRUE(line.starts_with(options[i].first + " ")) << line;
        EXPECT_EQ(line.find_first_not_of(' ', options[i].first.size()), 33u) << line;
        EXPECT_EQ(line.substr(33), options[i].second);
    }
}

} // namespace
} // namespace ombrix::app
