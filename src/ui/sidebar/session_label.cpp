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

} // namespace ombrix::ui
