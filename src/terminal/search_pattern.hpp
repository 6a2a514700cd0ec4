#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <string>
#include <string_view>

namespace ombrix::terminal {

// The regular expression the search bar hands to the terminal: the text as typed when it is
// meant as a regular expression, otherwise the text with a backslash before each character
// that is special in a PCRE2 pattern (# $ & ( ) * + - . ? [ \ ] ^ { | } ~), so it is matched
// literally. Every other byte, white space and UTF-8 sequences included, is kept unchanged.
std::string search_pattern(std::string_view text, bool regular_expression);

} // namespace ombrix::terminal
