#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Where a pane's prompts are in its scrollback, and where a jump from prompt to prompt takes
// the view. Rows count from the start of the terminal's output, as the terminal numbers them
// (the first kept row rises as old rows leave the scrollback).
namespace ombrix::terminal {

enum class JumpDirection { previous, next };

// The terminal's vertical scroll state, in rows: the first kept row, the end, the rows in view
// and the first row in view.
struct ScrollState {
    double lower = 0;
    double upper = 0;
    double page = 0;
    double top = 0;
};

class PromptMarks {
public:
    // At most this many are kept, the oldest dropped first.
    static constexpr std::size_t limit = 100000;

    // A prompt on this row. Marks on this row or below it go first: rows are numbered anew
    // after the terminal was reset, and a prompt never comes before an earlier one.
    void add(std::int64_t row);
    // Marks above the first kept row go (their rows left the scrollback).
    void forget_before(std::int64_t first_row);
    const std::vector<std::int64_t>& rows() const { return rows_; }

private:
    std::vector<std::int64_t> rows_; // ascending
};

// Where the view's top goes to show the previous or next prompt with the row above it (the
// first line of a two-line prompt, or the output the prompt follows); next from the last
// prompt is the end of the output. None when there is nothing further that way.
std::optional<double> prompt_jump_target(const std::vector<std::int64_t>& rows,
                                         const ScrollState& scroll, JumpDirection direction);

} // namespace ombrix::terminal
