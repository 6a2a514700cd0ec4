/*
 * For a literal search, each byte in the special list is escaped, so "a.b(1)" becomes "a\.b\(1\)".
 * The listed bytes are all ASCII, so the bytes of multibyte UTF-8 sequences never match them.
 */
#include "terminal/search_pattern.hpp"

namespace ombrix::terminal {

std::string search_pattern(std::string_view text, bool regular_expression) {
    if (regular_expression) {
        return std::string(text);
    }
    constexpr std::string_view special = "#$&()*+-.?[\\]^{|}~";
    std::string escaped;
    // The worst case escapes every byte.
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

} // namespace ombrix::terminal
