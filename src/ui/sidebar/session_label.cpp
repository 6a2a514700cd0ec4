#include "ui/sidebar/session_label.hpp"

namespace ombrix::ui {

std::string session_label(std::size_t position, std::string_view title, std::size_t pane_count) {
    std::string label = std::to_string(position);
    label += ". ";
    label += title;
    if (pane_count >= 2) {
        label += " (" + std::to_string(pane_count) + " panes)";
    }
    return label;
}

std::string session_caption(const SessionActivity& activity) {
    if (activity.running) {
        return activity.command_line.empty() ? std::string("Running") : activity.command_line;
    }
    if (activity.exit_status && activity.duration) {
        return *activity.duration;
    }
    return {};
}

std::optional<std::string> session_status_tooltip(const SessionActivity& activity) {
    if (activity.running || !activity.exit_status) {
        return std::nullopt;
    }
    std::string tooltip = "Exit status " + std::to_string(*activity.exit_status);
    if (!activity.command_line.empty()) {
        tooltip += ": " + activity.command_line;
    }
    return tooltip;
}

} // namespace ombrix::ui
