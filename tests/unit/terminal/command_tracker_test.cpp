#include "terminal/command_tracker.hpp"
#include "terminal/prompt_marks.hpp"

#include <gtest/gtest.h>

namespace ombrix::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = CommandTracker::Clock;

TEST(CommandTracker, FollowsPromptsAndCommandLines) {
    CommandTracker tracker;
    const Clock::time_point start{};
    EXPECT_EQ(tracker.activity(), ShellActivity::unreported);

    // The first prompt ends nothing.
    EXPECT_EQ(tracker.on_prompt(PromptReport{std::nullopt, 0, std::nullopt}, start), std::nullopt);
    EXPECT_EQ(tracker.activity(), ShellActivity::at_prompt);
    EXPECT_EQ(tracker.jobs_at_prompt(), 0);

    tracker.on_command(CommandReport{"make -j4"}, start + 1s);
    EXPECT_EQ(tracker.activity(), ShellActivity::running);
    EXPECT_EQ(tracker.running_command(), "make -j4");
    EXPECT_EQ(tracker.jobs_at_prompt(), std::nullopt);

    auto ended = tracker.on_prompt(PromptReport{2, 1, std::nullopt}, start + 13s);
    const CommandOutcome expected{"make -j4", 2, 12000ms};
    EXPECT_EQ(ended, expected);
    EXPECT_EQ(tracker.last_outcome(), expected);
    EXPECT_EQ(tracker.activity(), ShellActivity::at_prompt);
    EXPECT_EQ(tracker.running_command(), "");
    EXPECT_EQ(tracker.jobs_at_prompt(), 1);

    // An empty line: a prompt without a status keeps the last outcome.
    EXPECT_EQ(tracker.on_prompt(PromptReport{}, start + 14s), std::nullopt);
    EXPECT_EQ(tracker.last_outcome(), expected);

    // A command whose start was not seen apart from its end: status only.
    auto quick = tracker.on_prompt(PromptReport{1, 0, std::nullopt}, start + 15s);
    EXPECT_EQ(quick, (CommandOutcome{"", 1, 0ms}));

    // The shell's own measure wins over when the terminal saw the reports: a 10 s command
    // whose start was read late is still 10 s.
    tracker.on_command(CommandReport{"sleep 10"}, start + 20s);
    auto measured = tracker.on_prompt(PromptReport{0, 0, 10003}, start + 29900ms);
    EXPECT_EQ(measured, (CommandOutcome{"sleep 10", 0, 10003ms}));

    // The next command line hides the last outcome while it runs.
    tracker.on_command(CommandReport{"vim"}, start + 16s);
    EXPECT_EQ(tracker.last_outcome(), std::nullopt);
}

TEST(CommandTracker, AnnouncesLongCommandsOutOfViewOnly) {
    struct Case {
        std::chrono::milliseconds duration;
        std::int64_t threshold;
        bool in_view;
        bool announced;
    };
    const Case cases[] = {
        {10000ms, 10, false, true}, {9999ms, 10, false, false}, {60000ms, 10, true, false},
        {60000ms, 0, false, false}, {1000ms, 1, false, true},
    };
    for (const auto& [duration, threshold, in_view, announced] : cases) {
        EXPECT_EQ(worth_announcing(CommandOutcome{"sleep", 0, duration}, threshold, in_view),
                  announced)
            << duration.count() << " ms, threshold " << threshold << ", in view " << in_view;
    }
}

TEST(CommandTracker, DurationsWorthShowing) {
    EXPECT_EQ(shown_duration(4999ms), std::nullopt);
    EXPECT_EQ(shown_duration(5000ms), "5 s");
    EXPECT_EQ(shown_duration(59999ms), "59 s");
    EXPECT_EQ(shown_duration(184000ms), "3 min 4 s");
    EXPECT_EQ(shown_duration(7500000ms), "2 h 5 min");
}

TEST(PromptMarks, KeepsPromptsInOrderWithinTheScrollback) {
    PromptMarks marks;
    marks.add(3);
    marks.add(10);
    marks.add(40);
    EXPECT_EQ(marks.rows(), (std::vector<std::int64_t>{3, 10, 40}));
    // The terminal was reset: its rows count from the top again.
    marks.add(5);
    EXPECT_EQ(marks.rows(), (std::vector<std::int64_t>{3, 5}));
    marks.add(5);
    EXPECT_EQ(marks.rows(), (std::vector<std::int64_t>{3, 5}));
    marks.forget_before(4);
    EXPECT_EQ(marks.rows(), (std::vector<std::int64_t>{5}));

    PromptMarks many;
    for (std::int64_t row = 0; row < static_cast<std::int64_t>(PromptMarks::limit) + 5; ++row) {
        many.add(row);
    }
    EXPECT_EQ(many.rows().size(), PromptMarks::limit);
    EXPECT_EQ(many.rows().front(), 5);
}

TEST(PromptMarks, JumpsShowThePromptWithTheRowAboveIt) {
    // Prompts on rows 10, 200, 210 and 1000; 50 rows in view; 1020 rows in all, so the view
    // ends at 970.
    const std::vector<std::int64_t> rows{10, 200, 210, 1000};
    auto at = [](double top) {
        return ScrollState{0, 1020, 50, top};
    };
    struct Case {
        double top;
        JumpDirection direction;
        std::optional<double> target;
    };
    using enum JumpDirection;
    const Case cases[] = {
        // From the end: the last prompt is in view and cannot come higher, so the one before.
        {970, previous, 209},
        {209, previous, 199},
        {199, previous, 9},
        {9, previous, std::nullopt},
        {9, next, 199},
        {199, next, 209},
        // The last prompt cannot be placed below the end: next goes to the end.
        {209, next, 970},
        {970, next, std::nullopt},
        // Between rows, after a smooth scroll.
        {199.3, previous, 9},
        {500, next, 970},
    };
    for (const auto& [top, direction, target] : cases) {
        EXPECT_EQ(prompt_jump_target(rows, at(top), direction), target)
            << "from " << top << (direction == previous ? " up" : " down");
    }
    // Prompts that left the scrollback are not jumped to; the first kept row is.
    EXPECT_EQ(prompt_jump_target(rows, ScrollState{100, 1020, 50, 150}, previous), std::nullopt);
    EXPECT_EQ(prompt_jump_target({0}, ScrollState{0, 1020, 50, 500}, previous), 0.0);
    EXPECT_EQ(prompt_jump_target({}, ScrollState{0, 30, 50, 0}, next), std::nullopt);
}

} // namespace
} // namespace ombrix::terminal
