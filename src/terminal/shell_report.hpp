#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// What the integration hooks of a shell report about it, and how a report is read. The hooks
// write each report into the terminal's output stream as the "current file" address
// ("file://ombrix/TOKEN/N/prompt/STATUS/JOBS/MILLISECONDS" and
// "file://ombrix/TOKEN/N/command/LINE", N counting the shell's reports), so it reaches the terminal
// in order with what the shell and its programs print. TOKEN is a secret given to that shell alone:
// text a program prints by accident cannot forge a report.
namespace ombrix::terminal {

// The shell is about to show its prompt.
struct PromptReport {
    // Exit status of the command line that ran since the previous prompt; none when no command
    // ran (an empty line) or the shell could not tell.
    std::optional<int> status;
    // Jobs of the shell's own (started by the user) that still run; none when not reported.
    std::optional<int> jobs;
    // How long that command line ran, as the shell measured it, in milliseconds; none when
    // not reported.
    std::optional<std::int64_t> duration_ms;
    bool operator==(const PromptReport&) const = default;
};

// The shell is about to run a command line.
struct CommandReport {
    // As the user typed it, made fit to show (see displayable_command_line); may be empty.
    std::string command_line;
    bool operator==(const CommandReport&) const = default;
};

using ShellReport = std::variant<PromptReport, CommandReport>;

// A report larger than this is not read (the hooks send at most a few kilobytes).
inline constexpr std::size_t report_size_limit = 16 * 1024;
// Command lines are shown and sent on at most this many bytes.
inline constexpr std::size_t command_line_limit = 1000;

// The report an address holds, if it is one of this shell's (its token matches exactly) and
// well formed; anything else is none.
std::optional<ShellReport> parse_shell_report(std::string_view uri, std::string_view token);

// A command line as one line of text: control characters (newlines and tabs included) as
// single spaces, bytes that are not UTF-8 as U+FFFD, blanks trimmed at both ends, cut at a
// character boundary within command_line_limit bytes.
std::string displayable_command_line(std::string_view text);

// A fresh secret for one shell: 32 hexadecimal digits from the system's random source; none
// when that source fails.
std::optional<std::string> new_report_token();

} // namespace ombrix::terminal
