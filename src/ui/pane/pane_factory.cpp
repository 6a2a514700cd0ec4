#include "ui/pane/pane_factory.hpp"

#include "ui/accessible_name.hpp"
#include "ui/pane/context_menu.hpp"
#include "ui/pane/hidden_updates.hpp"
#include "ui/pane/links.hpp"
#include "ui/pane/overlay_scrollbar.hpp"
#include "util/translation.hpp"

namespace ombrix::ui {

terminal::PaneRef create_pane(const config::Config& config, const theme::Theme& theme,
                              const std::optional<std::string>& shell_override,
                              const std::optional<std::string>& directory_override,
                              const std::optional<terminal::CommandChoice>& command) {
    terminal::PaneRef pane =
        terminal::create_terminal_pane(config, theme, shell_override, directory_override, command);
    set_accessible_name(pane->backend().widget(), _("Terminal"));
    attach_context_menu(pane, config.shortcuts);
    attach_links(pane);
    attach_overlay_scrollbar(pane);
    release_updates_when_hidden(pane->terminal());
    return pane;
}

} // namespace ombrix::ui
