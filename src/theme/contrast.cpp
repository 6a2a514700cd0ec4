/*
 * Measures how well colours stand out from each other. Each sRGB component is linearised and
 * weighted into a luminance, and two luminances give a ratio. Translucent colours are flattened
 * first with composite_over. first_standing_out checks candidates in order against all surfaces
 * and falls back to black or white.
 */
#include "theme/contrast.hpp"

#include <algorithm>
#include <cmath>

namespace ombrix::theme {
namespace {

double relative_luminance(const Rgba& color) {
    auto linear = [](float component) {
        const double c = std::clamp(static_cast<double>(component), 0.0, 1.0);
        // sRGB decoding: for example, 0.5 becomes about 0.214.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

constexpr Rgba black{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba white{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

Rgba composite_over(const Rgba& top, const Rgba& below) {
    const float alpha = std::clamp(top.alpha, 0.0f, 1.0f);
    auto mix = [alpha](float over, float under) {
        // The returned alpha is always 1. White at 0.08 over black gives 0.08 per channel.
        return over * alpha + under * (1.0f - alpha);
    };
    return Rgba{mix(top.red, below.red), mix(top.green, below.green), mix(top.blue, below.blue),
                1.0f};
}

double contrast_ratio(const Rgba& first, const Rgba& second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    // The 0.05 offsets keep black's zero luminance from dividing by zero: black on white is 1.05 /
    // 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double lowest_contrast_ratio(const Rgba& color, std::span<const Rgba> surfaces) {
    // Starting at 21, the highest possible ratio, makes an empty span return 21.
    double lowest = contrast_ratio(black, white);
    for (const Rgba& surface : surfaces) {
        lowest = std::min(lowest, contrast_ratio(color, surface));
    }
    return lowest;
}

Rgba black_or_white_against(std::span<const Rgba> surfaces) {
    // On a tie, black is chosen.
    return lowest_contrast_ratio(black, surfaces) >= lowest_contrast_ratio(white, surfaces) ? black
                                                                                            : white;
}

Rgba first_standing_out(std::span<const Rgba> candidates, std::span<const Rgba> surfaces,
                        double wanted) {
    for (const Rgba& candidate : candidates) {
        if (lowest_contrast_ratio(candidate, surfaces) >= wanted) {
            return candidate;
        }
    }
    return black_or_white_against(surfaces);
}

} // namespace ombrix::theme
