#include "terminal/command_tracker.hpp"

namespace ombrix::terminal {

namespace {

// The shell's own measure where it sent one: the terminal sees the start and end reports
// only when it reads them, each up to a frame or more late.
std::chrono::milliseconds duration_of(const PromptReport& report, bool start_seen,
                                      CommandTracker::Clock::duration seen) {
    if (report.duration_ms) {
        return std::chrono::milliseconds(*report.duration_ms);
    }
    return start_seen ? std::chrono::duration_cast<std::chrono::milliseconds>(seen)
                      : std::chrono::milliseconds(0);
}

} // namespace

void CommandTracker::on_command(const CommandReport& report, Clock::time_point now) {
    activity_ = ShellActivity::running;
    running_command_ = report.command_line;
    started_ = now;
    last_outcome_.reset();
    jobs_at_prompt_.reset();
}

std::optional<CommandOutcome> CommandTracker::on_prompt(const PromptReport& report,
                                                        Clock::time_point now) {
    const bool was_running = activity_ == ShellActivity::running;
    activity_ = ShellActivity::at_prompt;
    jobs_at_prompt_ = report.jobs;
    std::optional<CommandOutcome> outcome;
    if (report.status) {
        // A command too short to have its start reported apart from its end still has one.
        outcome = CommandOutcome{
            .command_line = was_running ? running_command_ : std::string(),
            .status = *report.status,
            .duration = duration_of(report, was_running, now - started_),
        };
        last_outcome_ = outcome;
    }
    running_command_.clear();
    return outcome;
}

bool worth_announcing(const CommandOutcome& outcome, std::int64_t notify_after_seconds,
                      bool in_view) {
    return notify_after_seconds > 0 && !in_view &&
           outcome.duration >= std::chrono::seconds(notify_after_seconds);
}

std::optional<std::string> shown_duration(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds < 5) {
        return std::nullopt;
    }
    if (seconds < 60) {
        return std::to_string(seconds) + " s";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    }
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

} // namespace ombrix::terminal
