#include "ui/window/command_notification.hpp"

#include "ui/tab_manager/tab_manager.hpp"
#include "ui/window/main_window.hpp"
#include "util/gobject_ptr.hpp"
#include "util/signal.hpp"
#include "util/translation.hpp"

#include <adwaita.h>
#include <string>

namespace ombrix::ui {

namespace {

std::string notification_id(std::uint64_t pane_id) {
    return "command-" + std::to_string(pane_id);
}

// Selects the tab holding the pane in this window and focuses the pane; false when the
// window does not hold it.
bool show_pane_in(GtkWindow* window, std::uint64_t pane_id) {
    MainWindowRef record = main_window_of(window);
    if (!record || !record->tabs) {
        return false;
    }
    for (const TabEntry& entry : record->tabs->tabs()) {
        for (const terminal::PaneRef& pane : entry.tree->leaves()) {
            if (pane->id() != pane_id) {
                continue;
            }
            if (auto view = record->tabs->tab_view()) {
                adw_tab_view_set_selected_page(view.get(), entry.page.get());
            }
            entry.tree->focus_pane(pane);
            gtk_window_present(window);
            return true;
        }
    }
    return false;
}

} // namespace

bool pane_in_view(const terminal::TerminalPane& pane) {
    GtkRoot* root = gtk_widget_get_root(pane.container());
    return root != nullptr && GTK_IS_WINDOW(root) && gtk_window_is_active(GTK_WINDOW(root)) &&
           gtk_widget_get_mapped(pane.container());
}

void announce_command_end(const terminal::TerminalPane& pane,
                          const terminal::CommandOutcome& outcome,
                          std::int64_t notify_after_seconds) {
    if (!terminal::worth_announcing(outcome, notify_after_seconds, pane_in_view(pane))) {
        return;
    }
    GApplication* application = g_application_get_default();
    if (application == nullptr || !g_application_get_is_registered(application)) {
        return;
    }
    const std::string title =
        outcome.status == 0 ? std::string(_("Command finished"))
                            : util::format(_("Command failed (exit status %d)"), outcome.status);
    auto notification = adopt(g_notification_new(title.c_str()));
    if (!outcome.command_line.empty()) {
        g_notification_set_body(notification.get(), outcome.command_line.c_str());
    }
    g_notification_set_default_action_and_target_value(notification.get(), "app.show-pane",
                                                       g_variant_new_uint64(pane.id()));
    g_application_send_notification(application, notification_id(pane.id()).c_str(),
                                    notification.get());
}

void install_show_pane_action(GtkApplication* application) {
    auto action = adopt(g_simple_action_new("show-pane", G_VARIANT_TYPE_UINT64));
    connect<void(GSimpleAction*, GVariant*)>(
        action.get(), "activate", [application](GSimpleAction*, GVariant* target) {
            if (target == nullptr || !g_variant_is_of_type(target, G_VARIANT_TYPE_UINT64)) {
                return;
            }
            const std::uint64_t pane_id = g_variant_get_uint64(target);
            for (GList* item = gtk_application_get_windows(application); item != nullptr;
                 item = item->next) {
                if (show_pane_in(GTK_WINDOW(item->data), pane_id)) {
                    return;
                }
            }
        });
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));
}

} // namespace ombrix::ui
