#pragma once

#include "config/config.hpp"
#include "config/session_state.hpp"
#include "terminal/launch_options.hpp"
#include "terminal/shell_launch.hpp"
#include "terminal/terminal_pane.hpp"
#include "theme/catalogue.hpp"
#include "ui/pane/pane_tree.hpp"
#include "ui/tab_manager/session_source.hpp"
#include "util/gobject_ptr.hpp"

#include <adwaita.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A window's tabs: the list tying every page of the tab view to its pane tree, opening tabs and
// splits, and the look-ups the rest of the window needs.
namespace ombrix::ui {

struct TabEntry {
    GObjectPtr<AdwTabPage> page;
    PaneTreeRef tree;
};

// The window's tab list, kept in the tab view's page order: reordering in the tab bar and
// tabs dragged between windows are followed, so every tab of the view is in the list.
class TabManager : public SessionSource, public std::enable_shared_from_this<TabManager> {
public:
    // Takes over the tab view's page bookkeeping ("page-attached", "page-detached",
    // "page-reordered") and follows its selection: the selection dot, the keyboard focus on
    // the selected tab's marked pane and the sessions list. The manager holds the view weakly:
    // the view owns what the manager refers to, never the other way round.
    static std::shared_ptr<TabManager> create(AdwTabView* tab_view, config::ConfigHandle config,
                                              theme::CatalogueHandle catalogue);
    // The manager of the window that shows this tab view, if it still exists.
    static std::shared_ptr<TabManager> of(AdwTabView* tab_view);

    TabManager(const TabManager&) = delete;
    TabManager& operator=(const TabManager&) = delete;

    GObjectPtr<AdwTabView> tab_view() const { return tab_view_.get(); }
    const config::ConfigHandle& config() const { return config_; }
    const theme::CatalogueHandle& catalogue() const { return catalogue_; }

    // Opens a tab with a new terminal and selects it.
    void new_tab(const std::optional<std::string>& shell_override,
                 const terminal::LaunchOptions& launch = {});
    // Opens a tab as a saved session left it: its split tree with a fresh shell in every
    // pane (in the pane's directory, with the pane's own shell if it had one), the dividers at
    // their shares once the tab is on screen, the saved pane focused. A tree that is not one
    // opens a plain tab. Selects it.
    void restore_tab(const config::TabState& state);
    // The tabs as a saved session keeps them, in order.
    std::vector<config::TabState> tab_states() const;
    // Closes the selected tab through the close question.
    void close_tab();
    void next_tab();
    void prev_tab();

    // Split the focused pane of the selected tab: the new pane goes below
    // (GTK_ORIENTATION_VERTICAL) or to the right (GTK_ORIENTATION_HORIZONTAL).
    void split(GtkOrientation orientation);
    void split_horizontal() { split(GTK_ORIENTATION_VERTICAL); }
    void split_vertical() { split(GTK_ORIENTATION_HORIZONTAL); }
    // Closes the focused pane, or the whole tab when it is the tab's only pane. A pane whose
    // shell runs a program goes only after the close question (unless it is switched off).
    void close_pane();
    void focus_next_pane();
    void focus_prev_pane();

    // The focused pane of the selected tab.
    terminal::PaneRef focused_pane() const;
    // How many panes the selected tab has (0 without one).
    std::size_t selected_pane_count() const;
    // Every pane of the window: tabs in order, each tab's panes in tree order.
    std::vector<terminal::PaneRef> all_panes() const;
    // The selection dot on the selected tab only.
    void update_tab_indicators();
    // Every tab's prompt picture, drawn for the view's scale.
    void update_tab_icons();

    const std::vector<TabEntry>& tabs() const { return tabs_; }
    // The entry of a page, or null.
    const TabEntry* find(AdwTabPage* page) const;

    // Called when a command line ends in one of the window's panes (its shell reported the
    // outcome): the window announces it where the user is not looking.
    using CommandEndHandler = std::function<void(const terminal::TerminalPane& pane,
                                                 const terminal::CommandOutcome& outcome)>;
    void set_command_end_handler(CommandEndHandler handler) { command_end_ = std::move(handler); }

    // Called after tab and split operations so the sessions list can follow; set by the
    // window once its sidebar exists.
    void set_sessions_changed_handler(std::function<void()> handler);
    void notify_sessions_changed() const;
    // Called whenever what tab_states() gives may have changed: a tab opened, closed, moved or
    // selected, a split, a divider moved, a shell's directory changed.
    void set_layout_changed_handler(std::function<void()> handler);

    std::vector<Session> sessions() const override;
    void select_session(std::size_t position) override;

private:
    TabManager(AdwTabView* tab_view, config::ConfigHandle config, theme::CatalogueHandle catalogue);
    void connect_tab_view();
    void on_page_attached(AdwTabPage* page, int position);
    void on_page_detached(AdwTabPage* page);
    void on_page_reordered(AdwTabPage* page, int position);
    void on_selection_changed();
    // Puts a new tab of this tree (whose first pane is `pane`) into the view, with its icon,
    // title and entry; the pane's shell is started. Returns the page.
    AdwTabPage* open_tab(const terminal::PaneRef& pane, const PaneTreeRef& tree,
                         const std::optional<terminal::Environment>& environment);
    // A new pane of this tab follows the session's changes (its directory).
    void follow_pane(const terminal::PaneRef& pane);
    void notify_layout_changed() const;
    // Calls the layout handler for a pane or tree of this tab list, which may outlive it.
    std::function<void()> layout_listener() const;
    // Puts an entry at the page's position in the view (clamped to the list).
    void insert_entry(AdwTabPage* page, const PaneTreeRef& tree, int position);
    // The pane tree of the selected tab, or null.
    PaneTreeRef selected_tree() const;
    // What a pane's shell exit does: remove the pane, or close its tab if it was the last.
    terminal::ChildExitedHandler exit_handler(AdwTabPage* page, const terminal::PaneRef& pane);
    void track_tab_title(AdwTabPage* page, const terminal::PaneRef& pane);
    // Removes a pane of this page's tree, if it is still there; closes the tab if that left
    // it without panes.
    void remove_pane(AdwTabPage* page, std::uint64_t id);
    // After a declined close: panes whose shells ended meanwhile go now, and the tab with
    // its last one.
    void settle_exited_panes(AdwTabPage* page);

    GWeakPtr<AdwTabView> tab_view_;
    config::ConfigHandle config_;
    CommandEndHandler command_end_;
    theme::CatalogueHandle catalogue_;
    std::vector<TabEntry> tabs_;
    std::function<void()> sessions_changed_;
    std::shared_ptr<std::function<void()>> layout_changed_ =
        std::make_shared<std::function<void()>>();
};

} // namespace ombrix::ui
