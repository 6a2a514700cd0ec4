/*
 * Builds the texts for a session row, its caption, its outcome mark and its screen-reader
 * description. Each text comes only from a position, a title, a pane count and a SessionActivity.
 * session_description reuses session_status_tooltip, so the spoken outcome matches the tooltip.
 */
#include "ui/sidebar/session_label.hpp"

#include "util/translation.hpp"

namespace ombrix::ui {

std::string session_label(std::size_t position, std::string_view title, std::size_t pane_count) {
    std::string label = std::to_string(position);
    label += ". ";
    label += title;
    // A single pane adds nothing. ngettext picks the form by count: position 3, "vim" and 2 panes
    // give "3. vim (2 panes)".
    if (pane_count >= 2) {
        label += " " + util::format(ngettext("(%zu pane)", "(%zu panes)", pane_count), pane_count);
    }
    return label;
}

std::string session_caption(const SessionActivity& activity) {
    // A running command takes the caption over from any earlier outcome.
    if (activity.running) {
        return activity.command_line.empty() ? std::string(_("Running")) : activity.command_line;
    }
    // The duration shows only once an exit status exists, that is, after a command ended. An empty
    // caption is hidden by the row.
    if (activity.exit_status && activity.duration) {
        return *activity.duration;
    }
    return {};
}

std::optional<std::string> session_status_tooltip(const SessionActivity& activity) {
    // There is no mark while a command runs or before any command has ended.
    if (activity.running || !activity.exit_status) {
        return std::nullopt;
    }
    if (activity.command_line.empty()) {
        return util::format(_("Exit status %d"), *activity.exit_status);
    }
    return util::format(_("Exit status %d: %s"), *activity.exit_status,
                        activity.command_line.c_str());
}

std::string session_description(const SessionActivity& activity) {
    if (activity.running) {
        return activity.command_line.empty()
                   ? std::string(_("Busy"))
                   : util::format(_("Busy: %s"), activity.command_line.c_str());
    }
    std::optional<std::string> outcome = session_status_tooltip(activity);
    if (!outcome) {
        return {};
    }
    if (activity.duration) {
        // Translators: how a command ended, then how long it ran ("Exit status 1: make, 12 s").
        return util::format(_("%s, %s"), outcome->c_str(), activity.duration->c_str());
    }
    return *outcome;
}

} // namespace ombrix::ui
