#pragma once

#include "config/config_store.hpp"
#include "theme/catalogue.hpp"
#include "ui/main_loop_timer.hpp"
#include "ui/next_frame.hpp"
#include "ui/tab_manager/session_source.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::ui {

// What the sidebar's controls ask the window to do. Each is called on the main thread with
// nothing of the sidebar borrowed.
struct SidebarActions {
    std::function<void(const std::optional<std::string>& shell)> new_tab;
    std::function<void()> split_horizontal;
    std::function<void()> split_vertical;
    // Gives the keyboard back to the focused terminal once a control has done its work.
    std::function<void()> return_focus;
};

// The window's sidebar column: the session list, the shell and split buttons and the theme
// chooser. The chooser writes the configured theme through the store and follows it when it is
// changed elsewhere; the window restyles itself as the store tells it. The column's widgets hold
// the sidebar only weakly; whoever calls refresh_sessions (the window's handlers, the tab list)
// keeps it.
class Sidebar : public std::enable_shared_from_this<Sidebar> {
public:
    struct Tooltips {
        std::string split_horizontal = "Split Horizontal (Ctrl+Shift+E)";
        std::string split_vertical = "Split Vertical (Ctrl+Shift+O)";
    };

    // The sidebar lists the sessions of the source, which it holds weakly.
    static std::shared_ptr<Sidebar> create(std::weak_ptr<SessionSource> sessions,
                                           config::StoreHandle store,
                                           theme::CatalogueHandle catalogue, SidebarActions actions,
                                           const Tooltips& tooltips);

    Sidebar(const Sidebar&) = delete;
    Sidebar& operator=(const Sidebar&) = delete;

    // The column to place in the split view's sidebar slot.
    GtkWidget* widget() const { return box_.get(); }

    // Brings the session list up to date on the next frame: one row per tab in tab-list order,
    // the selected tab marked. Any number of changes before that frame cost one update; while
    // the column is not on screen the update waits until it is shown.
    void refresh_sessions();

    // Gives the keyboard to the selected tab's row (the first row without a selection) once the
    // column is on screen, for those who reach the sidebar without a mouse. Escape in the column
    // gives it back to the terminal.
    void focus_sessions();

    GtkListBox* session_list() const { return GTK_LIST_BOX(list_.get()); }
    GtkDropDown* theme_dropdown() const { return GTK_DROP_DOWN(themes_.get()); }

private:
    Sidebar(std::weak_ptr<SessionSource> sessions, config::StoreHandle store,
            theme::CatalogueHandle catalogue, SidebarActions actions);
    void build(const Tooltips& tooltips);
    void connect_controls(GtkWidget* add, GtkWidget* fish, GtkWidget* bash, GtkWidget* horizontal,
                          GtkWidget* vertical);
    void update_session_rows();
    // Scrolls the list so the selected tab's row is in view, looking again on later frames
    // (as many as attempts_left) while the row has no place yet.
    void reveal_selected_row(int attempts_left);
    void focus_sessions_when_shown(int attempts_left);
    void on_row_activated(GtkListBoxRow* row);
    void on_theme_selected();
    // Moves the theme chooser to the configured theme without choosing it again.
    void sync_theme_selection();

    std::weak_ptr<SessionSource> sessions_;
    config::StoreHandle store_;
    theme::CatalogueHandle catalogue_;
    SidebarActions actions_;
    // Returns the keyboard after the chooser's list has closed (it gives the focus to the
    // chooser as it closes).
    MainLoopTimer focus_return_;
    GObjectPtr<GtkWidget> box_;
    GObjectPtr<GtkWidget> list_;
    GObjectPtr<GtkWidget> themes_;
    // Set while the chooser is moved by sync_theme_selection, so the move chooses nothing.
    bool syncing_theme_ = false;
    // The session list missed a change while the column was hidden.
    bool sessions_stale_ = true;
    // The rows' update and the scroll to the selected row, each waiting for the next frame.
    NextFrame rows_update_;
    NextFrame reveal_row_;
    NextFrame focus_request_;
    GObjectPtr<GtkWidget> scrolled_;
    // What the list's rows show, row by row.
    std::vector<Session> shown_sessions_;
    // The chooser following theme changes made elsewhere, as long as the sidebar lives.
    config::ConfigStore::Subscription theme_follow_;
};

} // namespace ombrix::ui
