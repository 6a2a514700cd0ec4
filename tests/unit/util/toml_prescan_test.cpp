/*
 * Each case feeds a text to refuse_hostile_toml, which returns a reason when it refuses the text
 * and nothing otherwise. The cases refused are keys and headers with far too many dotted parts,
 * brackets or inline tables nested far too deep, and certain non-ASCII bytes in bare keys, outside
 * any string, or after a backslash. The accepted cases sit exactly at max_toml_key_parts and
 * max_toml_nesting, or put the same characters inside strings and comments. Every accepted text is
 * also parsed with toml++, so the prescan and the parser are exercised together.
 */
#include "util/toml_prescan.hpp"

#include <gtest/gtest.h>
#include <string>
#include <toml++/toml.h>

namespace ombrix::util {
namespace {

// Concatenates piece times times; zero times gives an empty string.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct Case {
    const char* name;
    std::string text;
    bool refused;
};

// Lets GoogleTest print a failing case by its name instead of dumping its long text.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TomlPrescan : public testing::TestWithParam<Case> {};

// What passes must also be safe for the library: every accepted text is parsed here too, so a
// sanitizer build sees it.
TEST_P(TomlPrescan, RefusesOnlyWhatTheLibraryCannotTake) {
    const auto& c = GetParam();
    auto refused = refuse_hostile_toml(c.text);
    // On a wrong result, value_or shows the refusal reason, or nothing when the text passed.
    EXPECT_EQ(refused.has_value(), c.refused) << refused.value_or("");
    if (!refused) {
        // A parse error is acceptable here, since accepted text need not be valid TOML; only a
        // crash or a sanitizer report fails the test.
        try {
            (void)toml::parse(c.text);
        } catch (const toml::parse_error&) {
        }
    }
}

// KeyAtTheLimit is "x" followed by max_toml_key_parts - 1 ".a" pieces, giving exactly
// max_toml_key_parts parts, and NestingAtTheLimit opens exactly max_toml_nesting brackets, so both
// bounds are inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, TomlPrescan,
    testing::Values(
        Case{"LongDottedKey", "x" + repeat(".a", 50000) + " = 1\n", true},
        Case{"LongDottedHeader", "[x" + repeat(".a", 50000) + "]\n", true},
        Case{"DeepArrays", "x = " + repeat("[", 50000) + "\n", true},
        Case{"DeepInlineTables", "x = " + repeat("{a=", 50000) + "\n", true},
        Case{"CombiningMarkAlone", "\xcc\xad", true},
        Case{"LatinLetterAsKey", "\xc3\xa9 = 1\n", true},
        Case{"NonAsciiEscape", "x = \"\\\xc3\xa9\"\n", true},
        Case{"NonAsciiEscapeInMultiLine", "x = \"\"\"\\\xcc\xad\"\"\"\n", true},
        Case{"KeyAtTheLimit", "x" + repeat(".a", max_toml_key_parts - 1) + " = 1\n", false},
        Case{"NestingAtTheLimit",
             "x = " + repeat("[", max_toml_nesting) + repeat("]", max_toml_nesting) + "\n", false},
        // Dots and brackets inside strings and comments are text.
        Case{"DotsInStrings",
             "x = \"" + repeat(".", 1000) + "\"\ny = '" + repeat("[", 1000) + "'\n", false},
        Case{"DotsInMultiLineStrings",
             "x = \"\"\"a\"\"\"\"\ny = '''" + repeat("{", 1000) + "''''\nz = \"\xc3\xa9\"\n",
             false},
        Case{"DotsInComment", "# " + repeat(".[{", 1000) + "\nx = 1\n", false},
        Case{"ManyFloatsAndDates", repeat("a.b.c = 1.5\nd = 1979-05-27T07:32:00.999Z\n", 1000),
             false},
        Case{"NonAsciiInStringsAndComments",
             "# caf\xc3\xa9\nname = \"Caf\xc3\xa9 \xcc\xad\"\n'k\xc3\xa9y' = '\xc3\xa9'\n", false},
        Case{"ByteOrderMark", "\xef\xbb\xbfx = 1\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ombrix::util
