/*
 * Checks three things: how shell reports carried as file URIs are parsed, how command lines are
 * cleaned for display, and how report tokens are made. parse_shell_report takes a URI and the
 * expected token. It yields a PromptReport or a CommandReport only when the host, token, sequence
 * number, kind and fields all match, and gives no value for every other input.
 * displayable_command_line and new_report_token are each checked on their own.
 */
#include "terminal/shell_report.hpp"

#include <gtest/gtest.h>
#include <set>

namespace ombrix::terminal {
namespace {

// Thirty-two lowercase hexadecimal characters, the same form new_report_token is expected to
// produce below.
constexpr std::string_view token = "0123456789abcdef0123456789abcdef";

// Builds a URI in the accepted layout: host ombrix, then the token, then the sequence number, kind
// and fields taken from rest.
std::string address(std::string_view rest) {
    return "file://ombrix/" + std::string(token) + "/" + std::string(rest);
}

TEST(ShellReport, WellFormedReportsOfThisShell) {
    struct Case {
        std::string uri;
        ShellReport expected;
    };
    // Prompt reports hold up to three fields, and each empty field becomes nullopt. A trailing
    // slash after the second field is allowed. Sequence numbers are not compared with one another,
    // so three cases can share 4.
    const Case cases[] = {
        {address("1/prompt//"), PromptReport{}},
        {address("2/prompt/0/"), PromptReport{0, std::nullopt, std::nullopt}},
        {address("3/prompt/127/2"), PromptReport{127, 2, std::nullopt}},
        {address("4/prompt//0"), PromptReport{std::nullopt, 0, std::nullopt}},
        {address("4/prompt/1//12345"), PromptReport{1, std::nullopt, 12345}},
        {address("4/prompt/0/3/"), PromptReport{0, 3, std::nullopt}},
        {address("5/command/make%20-j4"), CommandReport{"make -j4"}},
        // Slashes stay as they are; escapes, UTF-8 and the percent sign itself decode.
        {address("6/command/cat%20/etc/os-release%20%7C%20grep%20%C3%A4%25"),
         CommandReport{"cat /etc/os-release | grep ä%"}},
        {address("7/command/"), CommandReport{""}},
        // A multi-line command is shown on one line.
        {address("8/command/for%20i%20in%201%3B%0Ado%20echo%09x%0Adone"),
         CommandReport{"for i in 1; do echo x done"}},
    };
    for (const auto& [uri, expected] : cases) {
        auto report = parse_shell_report(uri, token);
        ASSERT_TRUE(report.has_value()) << uri;
        EXPECT_EQ(*report, expected) << uri;
    }
}

TEST(ShellReport, AnythingElseIsNoReport) {
    // Same length as token but different characters, so only the token comparison can reject it.
    const std::string other_token(token.size(), 'f');
    // The first prompt field must fit 0 to 255, so 256 and -1 fail. A 14-digit third field fails,
    // and at most three fields are taken. A percent escape needs two hex digits.
    const std::string cases[] = {
        "",
        "file:///home/user/notes.txt",
        // Another shell's token, a token cut short or longer, and none.
        "file://ombrix/" + other_token + "/1/prompt/0/",
        "file://ombrix/" + std::string(token.substr(1)) + "/1/prompt/0/",
        "file://ombrix/" + std::string(token) + "0/1/prompt/0/",
        "file://ombrix//1/prompt/0/",
        "file://other/" + std::string(token) + "/1/prompt/0/",
        // Without a sequence number, or with one that is not a number.
        address("prompt/0/"),
        address("x1/prompt/0/"),
        // Unknown kinds and broken fields.
        address("1/exec/ls"),
        address("1/prompt"),
        address("1/prompt/0"),
        address("1/prompt/256/"),
        address("1/prompt/-1/"),
        address("1/prompt/1x/"),
        address("1/prompt/0/x"),
        address("1/prompt/0/1/x"),
        address("1/prompt/0/1/-5"),
        address("1/prompt/0/1/99999999999999"),
        address("1/prompt/0/1/5/extra"),
        address("1/command"),
        address("1/command/bad%2"),
        address("1/command/bad%zz"),
        // Too large to be a report.
        address("1/command/" + std::string(report_size_limit, 'a')),
    };
    for (const auto& uri : cases) {
        EXPECT_FALSE(parse_shell_report(uri, token).has_value()) << uri;
    }
    // An empty expected token rejects the report even though the URI carries a well-formed token.
    EXPECT_FALSE(parse_shell_report(address("1/prompt/0/"), "").has_value());
}

TEST(ShellReport, CommandLinesAreMadeFitToShow) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Control characters become spaces and the result is trimmed, so a control character at either
    // end vanishes. An invalid byte becomes the UTF-8 replacement character, and valid multi-byte
    // text passes unchanged.
    const Case cases[] = {
        {"  ls -l  ", "ls -l"},
        {"echo \x1b]0;title\x07", "echo  ]0;title"},
        {"a\r\nb\x7f"
         "c",
         "a  b c"},
        {"caf\xe9 ok", "caf\xEF\xBF\xBD ok"},
        {"\xc2\x85next", "next"},
        {"日本語", "日本語"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(displayable_command_line(text), shown) << text;
    }
    // Cut at the limit, never inside a character.
    std::string long_line(command_line_limit - 1, 'x');
    long_line += "ä";
    const std::string shown = displayable_command_line(long_line);
    EXPECT_EQ(shown, std::string(command_line_limit - 1, 'x'));
}

// Fifty calls must all succeed and give distinct 32-character lowercase hex strings; the optional
// result lets generation fail, which counts as a test failure.
TEST(ShellReport, TokensAreFreshHexadecimalSecrets) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto token = new_report_token();
        ASSERT_TRUE(token.has_value());
        EXPECT_EQ(token->size(), 32u);
        EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
        seen.insert(*token);
    }
    EXPECT_EQ(seen.size(), 50u);
}

} // namespace
} // namespace ombrix::terminal
