/*
 * Tests two steps of link handling. find_addresses picks addresses out of terminal text and trims
 * the punctuation around them. address_to_open then turns a found link into the text to open, or
 * refuses it with a reason. Whole result lists are compared, so an extra or missing match fails
 * just as surely as a wrong trim.
 */
#include "terminal/link_address.hpp"

#include <gtest/gtest.h>

namespace ombrix::terminal {
namespace {

// Keeps only the text of each match, in the order find_addresses returns them, so that cases
// compare as plain string lists; match positions are checked separately at the end of the first
// test.
std::vector<std::string> addresses_in(std::string_view text) {
    std::vector<std::string> texts;
    for (const auto& found : find_addresses(text)) {
        texts.push_back(found.text);
    }
    return texts;
}

TEST(LinkAddress, FindsTheAddressAsMeant) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    // Each case pairs a line with every address expected in it, in order; an empty list means
    // nothing may be found. Closing brackets stay when they balance an opening one inside the
    // address, as in a_(b) or a[1]. Surrounding quotes and angle or full-width brackets go, and so
    // does a trailing period, question mark, comma, colon or semicolon.
    const Case cases[] = {
        {"see https://example.org/page for more", {"https://example.org/page"}},
        {"(see https://example.org/a_(b))", {"https://example.org/a_(b)"}},
        {"https://example.org.", {"https://example.org"}},
        {"<https://example.org>", {"https://example.org"}},
        {"\"https://example.org/q?a=1&b=2#top\",", {"https://example.org/q?a=1&b=2#top"}},
        {"'http://example.org/x'", {"http://example.org/x"}},
        {"Is it https://example.org/faq? Yes!", {"https://example.org/faq"}},
        {"https://en.wikipedia.org/wiki/Foo_(bar), then",
         {"https://en.wikipedia.org/wiki/Foo_(bar)"}},
        {"[docs](https://example.org/d/e)", {"https://example.org/d/e"}},
        {"https://example.org/a[1]/b;", {"https://example.org/a[1]/b"}},
        {"Mail mailto:someone@example.org.", {"mailto:someone@example.org"}},
        {"open file:///home/user/notes.txt:", {"file:///home/user/notes.txt"}},
        {"ftp://ftp.example.org/pub/file.tar.gz", {"ftp://ftp.example.org/pub/file.tar.gz"}},
        {"go to www.example.org/path!", {"www.example.org/path"}},
        {"HTTPS://EXAMPLE.ORG/UP", {"HTTPS://EXAMPLE.ORG/UP"}},
        // Host names and paths in other scripts.
        {"https://пример.рф/путь/страница.", {"https://пример.рф/путь/страница"}},
        {"（https://例子.中国/页面）", {"https://例子.中国/页面"}},
        {"见「https://例子.中国/a」。", {"https://例子.中国/a"}},
        {"链接：https://例子.中国/b。", {"https://例子.中国/b"}},
        {"https://ελληνικά.gr/ά, https://b.org", {"https://ελληνικά.gr/ά", "https://b.org"}},
        // Two on a line; none in words that merely contain a scheme.
        {"a https://a.org b http://b.org/c", {"https://a.org", "http://b.org/c"}},
        {"xhttps://a.org awww.b.org user@www.c.org", {}},
        {"https:// www. mailto: file://", {}},
        {"plain text, no address", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(addresses_in(text), expected) << text;
    }
    // start is a byte offset into the text: the two letters and the blank before the scheme put it
    // at 3.
    const auto found = find_addresses("ab https://x.org");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, 3u);
}

TEST(LinkAddress, WhatIsOpened) {
    struct Case {
        std::string link;
        std::string opened; // empty: refused
    };
    const Case cases[] = {
        {"https://example.org/a_(b)", "https://example.org/a_(b)"},
        {"www.example.org/x", "http://www.example.org/x"},
        {"WWW.example.org", "http://WWW.example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:///home/user/a%20b.txt", "file:///home/user/a%20b.txt"},
        {"file://localhost/etc/hosts", "file://localhost/etc/hosts"},
        {"file://myhost/etc/hosts", "file://myhost/etc/hosts"},
        {"FILE://MyHost/etc/hosts", "FILE://MyHost/etc/hosts"},
        {"file:/etc/hosts", "file:/etc/hosts"},
        {"file://otherhost/etc/passwd", ""},
        {"https://example.org/\x1b]0;x\x07", ""},
        {"https://example.org/a\nb", ""},
        {"https://example.org/a b", ""},
        {"https://example.org/\xc2\x9b"
         "31m",
         ""},
        {"https://example.org/\xff", ""},
        {"", ""},
        {"https://example.org/" + std::string(link_size_limit, 'a'), ""},
    };
    for (const auto& [link, opened] : cases) {
        auto result = address_to_open(link, "myhost");
        if (opened.empty()) {
            EXPECT_FALSE(result.has_value()) << link;
        } else {
            // ASSERT ends the test at the first wrongly refused link, so *result is never read
            // from an empty result; the refusal reason is printed with it.
            ASSERT_TRUE(result.has_value()) << link << ": " << result.error();
            EXPECT_EQ(*result, opened);
        }
    }
    // error() holds the refusal reason as text; these checks pin its exact wording for a foreign
    // host and for one byte over link_size_limit.
    EXPECT_EQ(address_to_open("file://otherhost/x", "myhost").error(),
              "it names a file on another host");
    EXPECT_EQ(address_to_open(std::string(link_size_limit + 1, 'a'), "myhost").error(),
              "it is longer than 4096 bytes");
}

} // namespace
} // namespace ombrix::terminal
