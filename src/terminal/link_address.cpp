/*
 * Finds addresses in terminal text with one PCRE2 pattern, compiled once per process, and decides
 * whether a link may be opened. find_addresses runs the pattern again and again from a moving byte
 * offset and records each match's start and text. address_to_open checks size first, then control
 * characters, blanks and UTF-8, and only then looks at the scheme.
 */
#include "terminal/link_address.hpp"

#include "util/translation.hpp"
#include "util/unicode.hpp"

// This must come before pcre2.h: a width of 8 makes the unsuffixed names, such as pcre2_compile
// and pcre2_match, the 8-bit versions used below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <memory>
#include <pcre2.h>

namespace ombrix::terminal {

// A character of an address: anything but blanks, quotes, angle brackets and brackets; a
// bracketed part (one level of nesting inside parentheses) is taken in whole.
const std::string_view address_pattern =
    R"((?<![\w.@-])(?i:(?:https?|ftp|file)://|mailto:|www\.))"
    R"((?:[^\s<>"'`(){}\[\]（）「」『』【】《》〈〉]|\((?:[^\s<>"'`(){}\[\]]|\([^\s<>"'`(){}\[\]]*\))*\))"
    R"(|\[[^\s<>"'`(){}\[\]]*\])+(?<![.,;:!?。、，；：！？]))";

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// The function-local static compiles the pattern on first use only. A failed compile leaves a null
// pointer for every later call, and find_addresses treats that as finding nothing.
const pcre2_code* compiled_pattern() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code([] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(address_pattern.data()),
                             address_pattern.size(), PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE,
                             &error, &offset, nullptr);
    }());
    return code.get();
}

bool has_control_or_blank(std::string_view text) {
    for (unsigned char c : text) {
        // Tab, newline and the other C0 controls are all below 0x20; 0x7F is DEL.
        if (c < 0x20 || c == 0x7F || c == ' ') {
            return true;
        }
    }
    // C1 controls in UTF-8 (U+0080 to U+009F).
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // For example, U+009B is encoded as the bytes C2 9B.
        if (static_cast<unsigned char>(text[i]) == 0xC2 &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           util::equals_ignore_ascii_case(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::vector<FoundAddress> find_addresses(std::string_view text) {
    std::vector<FoundAddress> found;
    const pcre2_code* code = compiled_pattern();
    // Under PCRE2_UTF, pcre2_match checks the text itself and fails on bad UTF-8; checking here
    // first turns that failure into an empty result.
    if (code == nullptr || !util::is_valid_utf8(text)) {
        return found;
    }
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    PCRE2_SIZE offset = 0;
    while (offset <= text.size()) {
        const int matched = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()),
                                        text.size(), offset, 0, data.get(), nullptr);
        if (matched <= 0) {
            break;
        }
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(data.get());
        found.push_back(
            FoundAddress{range[0], std::string(text.substr(range[0], range[1] - range[0]))});
        // The next search starts at the end of the match, so a match over bytes 10 to 32 resumes
        // at 32. An empty match steps one byte on instead of matching at the same place forever.
        offset = range[1] > range[0] ? range[1] : range[0] + 1;
    }
    return found;
}

std::expected<std::string, std::string> address_to_open(std::string_view link,
                                                        std::string_view local_host) {
    if (link.size() > link_size_limit) {
        return std::unexpected(util::format(_("it is longer than %zu bytes"), link_size_limit));
    }
    if (link.empty() || has_control_or_blank(link) || !util::is_valid_utf8(link)) {
        return std::unexpected(std::string(_("it contains control characters or blanks")));
    }
    if (starts_with_ignoring_case(link, "www.")) {
        return "http://" + std::string(link);
    }
    if (starts_with_ignoring_case(link, "file:")) {
        std::string_view rest = link.substr(5);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::string_view host = rest.substr(0, rest.find('/'));
            if (!host.empty() && !util::equals_ignore_ascii_case(host, "localhost") &&
                !util::equals_ignore_ascii_case(host, local_host)) {
                return std::unexpected(std::string(_("it names a file on another host")));
            }
        }
    }
    // mailto: links, and links with any other scheme, pass through unchanged.
    return std::string(link);
}

} // namespace ombrix::terminal
