/*
 * Reads the reports the shell hooks write as the terminal's current-file address, and makes the
 * token each shell's reports carry. parse_shell_report walks the path one slash-separated segment
 * at a time: prefix, token (compared in constant time), sequence number, then a kind. A command
 * kind gives a percent-decoded line made displayable; a prompt kind gives status, jobs and
 * duration fields, each checked for range. Any malformed part makes the whole report none.
 */
#include "terminal/shell_report.hpp"

#include "util/unicode.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <glib.h>
#include <sys/random.h>

namespace ombrix::terminal {

namespace {

constexpr std::string_view report_prefix = "file://ombrix/";

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Percent-escapes decoded; a broken escape makes the whole text unreadable.
std::optional<std::string> percent_decoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Two more characters must follow the percent: a text ending in "%2" is refused, while
        // "%20" decodes to a space.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// A decimal number within [0, highest], written without sign or blanks.
std::optional<int> small_number(std::string_view text, int highest) {
    // Nine digits at most (999999999) stay within int range. A leading blank or plus makes
    // from_chars fail, and a minus is caught by value < 0.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > highest) {
        return std::nullopt;
    }
    return value;
}

// A duration in milliseconds: digits only, at most about three centuries.
std::optional<std::int64_t> milliseconds(std::string_view text) {
    // Thirteen digits, at most 9999999999999, fit an int64 easily.
    if (text.empty() || text.size() > 13) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The first path segment and the rest after its slash (the rest is none without a slash).
std::pair<std::string_view, std::optional<std::string_view>> next_segment(std::string_view text) {
    // Example: "a/b/c" gives "a" and "b/c"; "a/" gives "a" and an empty rest; "a" gives "a" and
    // none.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return {text, std::nullopt};
    }
    return {text.substr(0, slash), text.substr(slash + 1)};
}

// The same length and bytes, compared without stopping at the first difference: how long a
// comparison takes says nothing about the token.
bool same_token(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Every byte difference is ORed in, so the loop always runs the full length; only a length
    // mismatch returns early.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

std::optional<ShellReport> parse_shell_report(std::string_view uri, std::string_view token) {
    // An empty token would match an empty token segment, so an empty token refuses every report.
    if (token.empty() || uri.size() > report_size_limit || !uri.starts_with(report_prefix)) {
        return std::nullopt;
    }
    auto [sent_token, after_token] = next_segment(uri.substr(report_prefix.size()));
    if (!after_token || !same_token(sent_token, token)) {
        return std::nullopt;
    }
    // A number that makes each report differ from the one before: the terminal passes a
    // report on only when it changes.
    auto [sequence, after_sequence] = next_segment(*after_token);
    // The sequence is checked to be 1 to 20 digits and is not otherwise used here.
    if (!after_sequence || sequence.empty() || sequence.size() > 20 ||
        sequence.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    auto [kind, fields] = next_segment(*after_sequence);
    // A command needs a slash after its kind even with nothing behind it: ".../command/" gives an
    // empty line, while ".../command" gives none.
    if (kind == "command" && fields) {
        // The line is the rest of the path: the hooks leave its slashes unescaped.
        auto line = percent_decoded(*fields);
        if (!line) {
            return std::nullopt;
        }
        return CommandReport{displayable_command_line(*line)};
    }
    if (kind == "prompt" && fields) {
        // Example: "prompt/0/2/153" gives status 0, 2 jobs and 153 ms. "prompt/0//153", as bash
        // sends it, leaves jobs unset. "prompt/0" is refused for lack of a slash after the status.
        auto [status_text, after_status] = next_segment(*fields);
        if (!after_status) {
            return std::nullopt;
        }
        auto [jobs_text, after_jobs] = next_segment(*after_status);
        PromptReport report;
        if (after_jobs && !after_jobs->empty()) {
            auto [duration_text, rest] = next_segment(*after_jobs);
            if (rest) {
                return std::nullopt;
            }
            report.duration_ms = milliseconds(duration_text);
            if (!report.duration_ms) {
                return std::nullopt;
            }
        }
        if (!status_text.empty()) {
            report.status = small_number(status_text, 255);
            if (!report.status) {
                return std::nullopt;
            }
        }
        if (!jobs_text.empty()) {
            report.jobs = small_number(jobs_text, 1000000);
            if (!report.jobs) {
                return std::nullopt;
            }
        }
        return report;
    }
    return std::nullopt;
}

std::string displayable_command_line(std::string_view text) {
    std::string shown;
    shown.reserve(std::min(text.size(), command_line_limit));
    const char* next = text.data();
    const char* end = text.data() + text.size();
    while (next < end) {
        // Returns -1 for an invalid sequence and -2 for one cut short by the end. In both cases
        // one byte is consumed, so each bad byte becomes its own U+FFFD.
        const gunichar c = g_utf8_get_char_validated(next, end - next);
        std::string piece;
        std::size_t consumed = 1;
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            piece = "\xEF\xBF\xBD";
        } else {
            consumed = static_cast<std::size_t>(g_utf8_next_char(next) - next);
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
                piece = " ";
            } else {
                piece.assign(next, consumed);
            }
        }
        // Checked before appending, so a character that would cross the limit is dropped whole and
        // reading stops there.
        if (shown.size() + piece.size() > command_line_limit) {
            break;
        }
        shown += piece;
        next += consumed;
    }
    // Trimming comes after the cut, so "\tls\n" becomes " ls " and then "ls".
    return std::string(util::trim_white_space(shown));
}

std::optional<std::string> new_report_token() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        // A partial fill loops for the rest. EINTR retries, while zero or any other error gives up
        // the whole token.
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    // Two lowercase hex digits per byte, high nibble first: 16 bytes give 32 characters, and byte
    // 0xA7 gives "a7".
    for (unsigned char byte : bytes) {
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0xF]);
    }
    return token;
}

} // namespace ombrix::terminal
