#include "util/toml_prescan.hpp"

namespace ombrix::util {
namespace {

enum class State { plain, comment, basic, literal, multi_basic, multi_literal };

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// The number of copies of c starting at text[pos].
std::size_t run_of(std::string_view text, std::size_t pos, char c) {
    std::size_t end = pos;
    while (end < text.size() && text[end] == c) {
        ++end;
    }
    return end - pos;
}

} // namespace

std::optional<std::string> refuse_hostile_toml(std::string_view text) {
    if (text.starts_with("\xef\xbb\xbf")) {
        text.remove_prefix(3);
    }
    State state = State::plain;
    std::size_t depth = 0;
    // Dots since the last place a key could start: one more than the parts of a dotted key
    // (a number or a date has one or two).
    std::size_t dots = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
        case State::plain:
            if (c == '#') {
                state = State::comment;
            } else if (c == '"' || c == '\'') {
                bool multi = run_of(text, i, c) >= 3;
                state = c == '"' ? (multi ? State::multi_basic : State::basic)
                                 : (multi ? State::multi_literal : State::literal);
                i += multi ? 2 : 0;
            } else if (c == '[' || c == '{') {
                dots = 0;
                if (++depth > max_toml_nesting) {
                    return "nested deeper than " + std::to_string(max_toml_nesting) + " levels";
                }
            } else if (c == ']' || c == '}') {
                dots = 0;
                depth -= depth > 0 ? 1 : 0;
            } else if (c == '=' || c == ',' || c == '\n') {
                dots = 0;
            } else if (c == '.') {
                if (++dots >= max_toml_key_parts) {
                    return "a key of more than " + std::to_string(max_toml_key_parts) + " parts";
                }
            } else if (!is_ascii(c)) {
                // Never valid outside strings and comments, and some of these characters
                // reach undefined behaviour inside the library.
                return "a non-ASCII character outside a string or comment";
            }
            break;
        case State::comment:
            if (c == '\n') {
                state = State::plain;
                dots = 0;
            }
            break;
        case State::basic:
        case State::multi_basic:
            if (c == '\\') {
                // Never a valid escape; the library checks it as white space and falters.
                if (i + 1 < text.size() && !is_ascii(text[i + 1])) {
                    return "a non-ASCII character after a backslash";
                }
                ++i;
            } else if (state == State::basic && (c == '"' || c == '\n')) {
                state = State::plain;
            } else if (state == State::multi_basic && c == '"' && run_of(text, i, c) >= 3) {
                // Up to two quotes may close the string's content before the delimiter.
                i += run_of(text, i, c) - 1;
                state = State::plain;
            }
            break;
        case State::literal:
            if (c == '\'' || c == '\n') {
                state = State::plain;
            }
            break;
        case State::multi_literal:
            if (c == '\'' && run_of(text, i, c) >= 3) {
                i += run_of(text, i, c) - 1;
                state = State::plain;
            }
            break;
        }
    }
    return std::nullopt;
}

} // namespace ombrix::util
