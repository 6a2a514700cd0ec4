/*
 * Keeps a pane's prompt rows in ascending order and computes where a prompt jump puts the top of
 * the view. A target is the row above the prompt, clamped between the first kept row and the
 * lowest top the view can reach.
 */
#include "terminal/prompt_marks.hpp"

#include <algorithm>
#include <cmath>

namespace ombrix::terminal {

void PromptMarks::add(std::int64_t row) {
    // lower_bound finds the first mark at or below the new row, and everything from there is
    // erased. With marks {5, 9, 12}, add(9) gives {5, 9}, so the list stays ascending.
    rows_.erase(std::lower_bound(rows_.begin(), rows_.end(), row), rows_.end());
    rows_.push_back(row);
    // Only one mark is added per call, so at most the single oldest mark goes.
    if (rows_.size() > limit) {
        rows_.erase(rows_.begin(),
                    rows_.begin() + static_cast<std::ptrdiff_t>(rows_.size() - limit));
    }
}

void PromptMarks::forget_before(std::int64_t first_row) {
    rows_.erase(rows_.begin(), std::lower_bound(rows_.begin(), rows_.end(), first_row));
}

std::optional<double> prompt_jump_target(const std::vector<std::int64_t>& rows,
                                         const ScrollState& scroll, JumpDirection direction) {
    // This is the highest top the view can reach. It is the first kept row when the output is
    // shorter than one page.
    const double bottom = std::max(scroll.lower, scroll.upper - scroll.page);
    auto place = [&](std::int64_t row) {
        // With lower 0, upper 50 and page 20, row 40 gives 39, which is clamped to 30.
        return std::clamp(static_cast<double>(row) - 1.0, scroll.lower, bottom);
    };
    // Half a row of slack: the view may rest between rows after a smooth scroll.
    const double top = scroll.top;
    if (direction == JumpDirection::previous) {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // Marks are ascending, so once one lies above the first kept row, every mark after it
            // in this walk does too.
            if (*it < scroll.lower) {
                break;
            }
            if (place(*it) < top - 0.5) {
                return place(*it);
            }
        }
        return std::nullopt;
    }
    for (std::int64_t row : rows) {
        if (row >= scroll.lower && place(row) > top + 0.5) {
            return place(row);
        }
    }
    // Past the last prompt, the jump goes to the end of the output, unless the view is already
    // within half a row of it.
    if (bottom > top + 0.5) {
        return bottom;
    }
    return std::nullopt;
}

} // namespace ombrix::terminal
