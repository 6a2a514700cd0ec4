#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

// Addresses in a terminal's text, and what may be opened of a link.
namespace ombrix::terminal {

// The pattern (PCRE2, for UTF-8 text, multiline) that finds plain addresses: http, https, ftp
// and file URLs, mailto: addresses and www. host names. An address takes in balanced
// parentheses and brackets ("https://example.org/a_(b)") but not a closing one it did not open,
// nor angle brackets or quotes around it, nor punctuation that ends it (".", ",", ";", ":",
// "!", "?").
extern const std::string_view address_pattern;

struct FoundAddress {
    std::size_t start = 0; // byte offset in the text
    std::string text;
    bool operator==(const FoundAddress&) const = default;
};

// Every address the pattern finds in the text, in order.
std::vector<FoundAddress> find_addresses(std::string_view text);

// Links longer than this are not opened.
inline constexpr std::size_t link_size_limit = 4096;

// The address to hand to the desktop for a link (a plain address or an explicit hyperlink), or
// why it is not opened: a www. host name gets "http://"; a link longer than link_size_limit, or
// with control characters or blanks, or a file: URL naming another host than local_host (or
// "localhost"), is refused with the reason as said on standard error.
std::expected<std::string, std::string> address_to_open(std::string_view link,
                                                        std::string_view local_host);

} // namespace ombrix::terminal
