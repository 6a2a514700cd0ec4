#include "ui/pane/pane_actions.hpp"

namespace ombrix::ui {

bool run_pane_action(WindowAction action, terminal::TerminalPane& pane) {
    terminal::VteBackend& backend = pane.backend();
    switch (action) {
    case WindowAction::copy:
        backend.copy();
        return true;
    case WindowAction::paste:
        backend.paste();
        return true;
    case WindowAction::select_all:
        backend.select_all();
        return true;
    case WindowAction::zoom_in:
        backend.zoom_in();
        return true;
    case WindowAction::zoom_out:
        backend.zoom_out();
        return true;
    case WindowAction::zoom_reset:
        backend.zoom_reset();
        return true;
    case WindowAction::previous_prompt:
        (void)pane.jump_to_prompt(terminal::JumpDirection::previous);
        return true;
    case WindowAction::next_prompt:
        (void)pane.jump_to_prompt(terminal::JumpDirection::next);
        return true;
    default:
        return false;
    }
}

} // namespace ombrix::ui
