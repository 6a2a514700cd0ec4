#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "terminal/shell_report.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What a pane's shell does, as its integration hooks report it: at its prompt, running a
// command line, and how the last command line ended.
namespace ombrix::terminal {

enum class ShellActivity {
    unreported, // no report yet (no integration, or the shell is still starting)
    at_prompt,
    running,
};

struct CommandOutcome {
    std::string command_line; // empty when its start was not reported
    int status = 0;
    // As the shell measured it; else from its start to the prompt after it as the terminal
    // saw them; zero when neither is known.
    std::chrono::milliseconds duration{0};
    bool operator==(const CommandOutcome&) const = default;
};

class CommandTracker {
public:
    using Clock = std::chrono::steady_clock;

    void on_command(const CommandReport& report, Clock::time_point now);
    // The outcome of the command line the prompt ends, when the report tells its status.
    std::optional<CommandOutcome> on_prompt(const PromptReport& report, Clock::time_point now);

    ShellActivity activity() const { return activity_; }
    // The command line running (while running()).
    const std::string& running_command() const { return running_command_; }
    Clock::time_point started() const { return started_; }
    // How the latest command line ended, until the next one starts.
    const std::optional<CommandOutcome>& last_outcome() const { return last_outcome_; }
    // Jobs the shell reported at its latest prompt.
    std::optional<int> jobs_at_prompt() const { return jobs_at_prompt_; }

private:
    ShellActivity activity_ = ShellActivity::unreported;
    std::string running_command_;
    Clock::time_point started_{};
    std::optional<CommandOutcome> last_outcome_;
    std::optional<int> jobs_at_prompt_;
};

// Whether a command's end is announced: it ran at least notify_after_seconds (0: never) and
// its pane is not in view.
bool worth_announcing(const CommandOutcome& outcome, std::int64_t notify_after_seconds,
                      bool in_view);

// An outcome's duration worth showing beside its status: none under 5 s; "12 s",
// "3 min 4 s", "2 h 5 min".
std::optional<std::string> shown_duration(std::chrono::milliseconds duration);

} // namespace ombrix::terminal
