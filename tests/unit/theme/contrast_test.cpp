#include "theme/color.hpp"
#include "theme/contrast.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ombrix::theme {
namespace {

Rgba color(const char* hex) {
    return *parse_hex_color(hex);
}

std::vector<Rgba> colors(std::initializer_list<const char*> hexes) {
    std::vector<Rgba> out;
    for (const char* hex : hexes) {
        out.push_back(color(hex));
    }
    return out;
}

TEST(ContrastRatio, FollowsTheAccessibilityGuidelinesFormula) {
    struct Case {
        const char* first;
        const char* second;
        double expected;
    };
    const Case cases[] = {
        {"#000000", "#ffffff", 21.0},
        {"#ffffff", "#000000", 21.0},
        {"#777777", "#777777", 1.0},
        // Published pairs: grey 767676 on white is the smallest grey that reaches 4.5:1.
        {"#767676", "#ffffff", 4.54},
        {"#0000ff", "#ffffff", 8.59},
        {"#ff0000", "#000000", 5.25},
        // Alpha is not looked at.
        {"#00000000", "#ffffff", 21.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast_ratio(*parse_hex_color(c.first), *parse_hex_color(c.second)),
                    c.expected, 0.01)
            << c.first << " on " << c.second;
    }
}

TEST(CompositeOver, BlendsTheTopColourByItsAlphaIntoAnOpaqueOne) {
    struct Case {
        const char* top;
        const char* below;
        // What the toolkit puts on the screen, byte for byte.
        int red, green, blue;
    };
    const Case cases[] = {
        {"#ffffff80", "#000000", 128, 128, 128},
        {"#ffffffff", "#123456", 255, 255, 255},
        {"#ffffff00", "#123456", 0x12, 0x34, 0x56},
        // The line between panes in the default theme: white at 8% over its background, as
        // read from a screenshot of the window.
        {"#ffffff14", "#181825", 0x2a, 0x2a, 0x36},
        {"#0000001f", "#fdf6e3", 0xde, 0xd8, 0xc7},
        // A translucent colour below counts as opaque: what lies under the window is unknown.
        {"#00000080", "#ffffff10", 127, 127, 127},
    };
    for (const Case& c : cases) {
        const Rgba seen = composite_over(color(c.top), color(c.below));
        EXPECT_EQ(seen.alpha, 1.0f) << c.top << " over " << c.below;
        EXPECT_NEAR(seen.red * 255.0f, c.red, 0.51f) << c.top << " over " << c.below;
        EXPECT_NEAR(seen.green * 255.0f, c.green, 0.51f) << c.top << " over " << c.below;
        EXPECT_NEAR(seen.blue * 255.0f, c.blue, 0.51f) << c.top << " over " << c.below;
    }
}

TEST(LowestContrastRatio, IsTheWeakestAgainstAnySurface) {
    const Rgba white = color("#ffffff");
    EXPECT_NEAR(lowest_contrast_ratio(white, colors({"#000000", "#777777", "#303030"})), 4.48,
                0.01);
    EXPECT_NEAR(lowest_contrast_ratio(white, colors({"#777777"})), 4.48, 0.01);
    // Against nothing a colour is as good as it gets.
    EXPECT_EQ(lowest_contrast_ratio(white, {}), 21.0);
}

TEST(BlackOrWhiteAgainst, ChoosesByTheLeastContrastingSurface) {
    struct Case {
        std::vector<Rgba> surfaces;
        const char* expected;
    };
    const Case cases[] = {
        {colors({"#101010"}), "#ffffff"},
        {colors({"#f0f0f0"}), "#000000"},
        // Black suits the first surface better (5.3 against 4.0), but white is the one that
        // stands out against both (4.0 against 2.6).
        {colors({"#808080", "#505050"}), "#ffffff"},
        {colors({"#505050", "#808080"}), "#ffffff"},
        {colors({"#a0a0a0", "#777777"}), "#000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(black_or_white_against(c.surfaces), color(c.expected)) << c.expected;
    }
}

TEST(FirstStandingOut, TakesTheFirstCandidateThatIsEnoughEverywhere) {
    struct Case {
        const char* what;
        std::vector<Rgba> candidates;
        std::vector<Rgba> surfaces;
        const char* expected;
    };
    const Case cases[] = {
        // Not the best candidate (white), the first one that is enough.
        {"first enough", colors({"#202020", "#8888ff", "#ffffff"}), colors({"#101010"}), "#8888ff"},
        // Enough against the first surface but not the second.
        {"every surface", colors({"#8888ff", "#ffff00"}), colors({"#101010", "#6060a0"}),
         "#ffff00"},
        {"none enough", colors({"#202020", "#181818"}), colors({"#101010", "#151515"}), "#ffffff"},
        {"no candidates", {}, colors({"#fdf6e3"}), "#000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_standing_out(c.candidates, c.surfaces, 3.0), color(c.expected)) << c.what;
    }
}

} // namespace
} // namespace ombrix::theme
