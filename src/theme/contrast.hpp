#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "theme/color.hpp"

#include <span>

// How well one colour stands out against others, as accessibility guidelines measure it.
namespace ombrix::theme {

// `top`, with its alpha, painted over `below` (which is taken as opaque): the opaque colour
// that is seen. This is how a translucent overlay or fill is measured.
Rgba composite_over(const Rgba& top, const Rgba& below);

// The contrast ratio of two opaque colours as accessibility guidelines define it: from 1
// (the same luminance) to 21 (black on white). Alpha is not looked at: composite a
// translucent colour over what lies below it first.
double contrast_ratio(const Rgba& first, const Rgba& second);

// The weakest contrast ratio of `color` against any of `surfaces` (21 when there are none).
double lowest_contrast_ratio(const Rgba& color, std::span<const Rgba> surfaces);

// Black or white, whichever stands out more against the least contrasting of `surfaces`.
Rgba black_or_white_against(std::span<const Rgba> surfaces);

// The first of `candidates` that stands out at least `wanted` against every one of
// `surfaces`; when none does, black or white (black_or_white_against), which is the best a
// colour can do if the surfaces allow it at all.
Rgba first_standing_out(std::span<const Rgba> candidates, std::span<const Rgba> surfaces,
                        double wanted);

} // namespace ombrix::theme
