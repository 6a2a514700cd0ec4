/*
 * Tests search_pattern, which turns typed search text into a regular expression. Literal text gets
 * a backslash before each of eighteen special characters and nothing else, while true as the
 * second argument passes the text through unchanged. pcre_matches compiles the result with GLib's
 * regex to confirm that escaped text matches exactly itself.
 */
#include "terminal/search_pattern.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <string>

namespace ombrix::terminal {
namespace {

// Whether the pattern, compiled as PCRE2 (GLib's regex engine), matches the subject.
bool pcre_matches(const std::string& pattern, const std::string& subject) {
    GError* error = nullptr;
    GRegex* regex =
        g_regex_new(pattern.c_str(), GRegexCompileFlags(0), GRegexMatchFlags(0), &error);
    // A pattern that fails to compile is a test failure, reported with GLib's message; the error
    // is freed and false returned so the caller's check fails too.
    if (regex == nullptr) {
        ADD_FAILURE() << "pattern " << pattern << ": " << error->message;
        g_error_free(error);
        return false;
    }
    bool found = g_regex_match(regex, subject.c_str(), GRegexMatchFlags(0), nullptr);
    g_regex_unref(regex);
    return found;
}

TEST(SearchPatternTest, EscapesExactlyTheEighteenCharacters) {
    EXPECT_EQ(search_pattern("#$&()*+-.?[\\]^{|}~", false),
              "\\#\\$\\&\\(\\)\\*\\+\\-\\.\\?\\[\\\\\\]\\^\\{\\|\\}\\~");
    EXPECT_EQ(search_pattern("a b/!@%,:;\"'<>=_`", false), "a b/!@%,:;\"'<>=_`");
    EXPECT_EQ(search_pattern("grüße \t☃", false), "grüße \t☃");
    EXPECT_EQ(search_pattern("a.b(", true), "a.b(");
}

TEST(SearchPatternTest, EscapedTextMatchesOnlyItself) {
    EXPECT_TRUE(pcre_matches(search_pattern("a.b", false), "xa.by"));
    EXPECT_FALSE(pcre_matches(search_pattern("a.b", false), "axb"));
    EXPECT_TRUE(pcre_matches(search_pattern("a.b", true), "axb"));
    EXPECT_TRUE(pcre_matches(search_pattern("f(x", false), "f(x)"));
    // Every printable ASCII character, specials and all, found literally.
    std::string printable;
    // Blank up to tilde is 95 characters; anchoring both ends means any special left unescaped
    // would change what matches and fail the check.
    for (char c = 0x20; c < 0x7f; ++c) {
        printable.push_back(c);
    }
    EXPECT_TRUE(pcre_matches("^" + search_pattern(printable, false) + "$", printable));
}

} // namespace
} // namespace ombrix::terminal
