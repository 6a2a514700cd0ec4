#include "ui/tab_manager/tab_manager.hpp"

#include "terminal/pane_state.hpp"
#include "terminal/shell_launch.hpp"
#include "ui/pane/pane_factory.hpp"
#include "ui/tab_manager/close_confirmation.hpp"
#include "ui/tab_manager/tab_icons.hpp"
#include "util/signal.hpp"

#include <algorithm>

namespace ombrix::ui {
namespace {

// The tab list that holds the pane now (its tab may have been dragged to another window).
std::shared_ptr<TabManager> manager_of(const terminal::TerminalPane& pane) {
    GtkWidget* view = gtk_widget_get_ancestor(pane.container(), ADW_TYPE_TAB_VIEW);
    return view ? TabManager::of(ADW_TAB_VIEW(view)) : nullptr;
}

// What the sidebar shows of a pane's shell.
SessionActivity session_activity(const terminal::PaneRef& pane) {
    SessionActivity activity;
    if (!pane) {
        return activity;
    }
    const terminal::CommandTracker& commands = pane->commands();
    if (commands.activity() == terminal::ShellActivity::running) {
        activity.running = true;
        activity.command_line = commands.running_command();
    } else if (const auto& outcome = commands.last_outcome()) {
        activity.command_line = outcome->command_line;
        activity.exit_status = outcome->status;
        activity.duration = terminal::shown_duration(outcome->duration);
    }
    return activity;
}

// The pane tree travels with its page, so a tab dragged into another window's tab bar keeps
// its terminals: the receiving window finds the tree on the page.
constexpr const char* tree_key = "ombrix-pane-tree";
constexpr const char* manager_key = "ombrix-tab-manager";

void attach_tree(AdwTabPage* page, const PaneTreeRef& tree) {
    g_object_set_data_full(G_OBJECT(page), tree_key, new PaneTreeRef(tree),
                           [](gpointer data) { delete static_cast<PaneTreeRef*>(data); });
}

PaneTreeRef tree_of(AdwTabPage* page) {
    auto* stored = static_cast<PaneTreeRef*>(g_object_get_data(G_OBJECT(page), tree_key));
    return stored ? *stored : nullptr;
}

// The tab view currently showing a page, if any.
// The view selects its first page by itself while appending, before the page has a title;
// the selection is announced again so the window title gets the tab's title.
void select_new_page(AdwTabView* view, AdwTabPage* page) {
    const bool already_selected = adw_tab_view_get_selected_page(view) == page;
    adw_tab_view_set_selected_page(view, page);
    if (already_selected) {
        g_object_notify(G_OBJECT(view), "selected-page");
    }
}

AdwTabView* tab_view_of(AdwTabPage* page) {
    GtkWidget* child = adw_tab_page_get_child(page);
    return child ? ADW_TAB_VIEW(gtk_widget_get_ancestor(child, ADW_TYPE_TAB_VIEW)) : nullptr;
}

} // namespace

TabManager::TabManager(AdwTabView* tab_view, config::ConfigHandle config,
                       theme::CatalogueHandle catalogue)
    : tab_view_(tab_view), config_(std::move(config)), catalogue_(std::move(catalogue)) {}

std::shared_ptr<TabManager> TabManager::create(AdwTabView* tab_view, config::ConfigHandle config,
                                               theme::CatalogueHandle catalogue) {
    std::shared_ptr<TabManager> manager(
        new TabManager(tab_view, std::move(config), std::move(catalogue)));
    g_object_set_data_full(
        G_OBJECT(tab_view), manager_key, new std::weak_ptr<TabManager>(manager),
        [](gpointer data) { delete static_cast<std::weak_ptr<TabManager>*>(data); });
    manager->connect_tab_view();
    return manager;
}

std::shared_ptr<TabManager> TabManager::of(AdwTabView* tab_view) {
    auto* stored =
        static_cast<std::weak_ptr<TabManager>*>(g_object_get_data(G_OBJECT(tab_view), manager_key));
    return stored ? stored->lock() : nullptr;
}

void TabManager::connect_tab_view() {
    auto view = tab_view();
    // The tab view owns these handlers; they hold the manager, which holds the view weakly.
    std::shared_ptr<TabManager> self = shared_from_this();
    connect<void(AdwTabView*, AdwTabPage*, int)>(
        view.get(), "page-attached", [self](AdwTabView*, AdwTabPage* page, int position) {
            self->on_page_attached(page, position);
        });
    connect<void(AdwTabView*, AdwTabPage*, int)>(
        view.get(), "page-detached",
        [self](AdwTabView*, AdwTabPage* page, int) { self->on_page_detached(page); });
    connect<void(AdwTabView*, AdwTabPage*, int)>(
        view.get(), "page-reordered", [self](AdwTabView*, AdwTabPage* page, int position) {
            self->on_page_reordered(page, position);
        });
    connect<void(AdwTabView*, GParamSpec*)>(
        view.get(), "notify::selected-page",
        [self](AdwTabView*, GParamSpec*) { self->on_selection_changed(); });
    // Moved to a screen of another scale, the tabs take pictures drawn for it.
    connect<void(AdwTabView*, GParamSpec*)>(view.get(), "notify::scale-factor",
                                            [self](AdwTabView*, GParamSpec*) {
                                                self->update_tab_icons();
                                                self->update_tab_indicators();
                                            });
    connect<gboolean(AdwTabView*, AdwTabPage*)>(
        view.get(), "close-page", [self](AdwTabView* tab_view, AdwTabPage* page) -> gboolean {
            // A shell that ended while the question was open could not close its tab then.
            auto on_kept = [weak_self = std::weak_ptr<TabManager>(self),
                            weak_page = GWeakPtr<AdwTabPage>(page)] {
                auto manager = weak_self.lock();
                auto kept = weak_page.get();
                if (manager && kept) {
                    manager->settle_exited_panes(kept.get());
                }
            };
            confirm_close_page(tab_view, page, self->find(page),
                               self->config_->general.confirm_on_close, std::move(on_kept));
            return TRUE;
        });
}

void TabManager::on_page_attached(AdwTabPage* page, int position) {
    // A page made by new_tab gets its entry there; one dragged in from another window brings
    // its tree along.
    PaneTreeRef tree = tree_of(page);
    if (!tree || find(page) != nullptr) {
        return;
    }
    insert_entry(page, tree, position);
    update_tab_indicators();
    notify_sessions_changed();
}

void TabManager::insert_entry(AdwTabPage* page, const PaneTreeRef& tree, int position) {
    auto index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(position, 0)), tabs_.size());
    tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(index), TabEntry{ref(page), tree});
}

void TabManager::on_page_detached(AdwTabPage* page) {
    // Moved out before erasing, so the trees (and their terminals) are released only after
    // the list is consistent again.
    std::vector<TabEntry> removed;
    auto keep = std::stable_partition(tabs_.begin(), tabs_.end(),
                                      [page](const TabEntry& e) { return e.page.get() != page; });
    std::move(keep, tabs_.end(), std::back_inserter(removed));
    tabs_.erase(keep, tabs_.end());
    // However the tab went (its close button, a confirmed question, its shell's exit, a drag
    // to another window), the sessions list must not go on showing it.
    notify_sessions_changed();
}

void TabManager::on_page_reordered(AdwTabPage* page, int position) {
    auto it = std::find_if(tabs_.begin(), tabs_.end(),
                           [page](const TabEntry& e) { return e.page.get() == page; });
    if (it == tabs_.end()) {
        return;
    }
    TabEntry entry = std::move(*it);
    tabs_.erase(it);
    insert_entry(entry.page.get(), entry.tree, position);
    // A tab dragged along the tab bar moves its row too.
    notify_sessions_changed();
}

const TabEntry* TabManager::find(AdwTabPage* page) const {
    auto it = std::find_if(tabs_.begin(), tabs_.end(),
                           [page](const TabEntry& e) { return e.page.get() == page; });
    return it == tabs_.end() ? nullptr : &*it;
}

void TabManager::new_tab(const std::optional<std::string>& shell_override,
                         const terminal::LaunchOptions& launch) {
    auto view = tab_view();
    if (!view) {
        return;
    }
    theme::Theme theme = catalogue_->get(config_->appearance.theme);
    terminal::PaneRef pane =
        create_pane(*config_, theme, shell_override, launch.directory, launch.command);
    PaneTreeRef tree = PaneTree::create(pane);
    AdwTabPage* page = open_tab(pane, tree, launch.environment);
    select_new_page(view.get(), page);
    update_tab_indicators();
    notify_sessions_changed();
}

AdwTabPage* TabManager::open_tab(const terminal::PaneRef& pane, const PaneTreeRef& tree,
                                 const std::optional<terminal::Environment>& environment) {
    auto view = tab_view();
    AdwTabPage* page = adw_tab_view_append(view.get(), tree->content());
    attach_tree(page, tree);
    // The spawn runs on its own while the tab (and, for a window's first tab, the window) is
    // finished: the shell starts as early as its exit can be traced to the page.
    terminal::launch_shell(pane, exit_handler(page, pane), environment);
    if (auto icon = tab_icon(gtk_widget_get_scale_factor(GTK_WIDGET(view.get())))) {
        adw_tab_page_set_icon(page, G_ICON(icon.get()));
    }
    adw_tab_page_set_title(page, pane->title().c_str());
    // Keyboard focus can only be given once the terminal is inside the window.
    tree->focus_pane(pane);
    insert_entry(page, tree, adw_tab_view_get_page_position(view.get(), page));
    track_tab_title(page, pane);
    follow_pane(pane);
    tree->set_divider_listener(layout_listener());
    return page;
}

void TabManager::follow_pane(const terminal::PaneRef& pane) {
    pane->add_directory_listener(layout_listener());
    // The sidebar shows what the focused pane's shell runs. The tab may have moved to another
    // window since, so the list is found from the pane.
    pane->add_activity_listener([weak = std::weak_ptr<terminal::TerminalPane>(pane)](
                                    const std::optional<terminal::CommandOutcome>& ended) {
        auto pane = weak.lock();
        auto manager = pane ? manager_of(*pane) : nullptr;
        if (!manager) {
            return;
        }
        if (manager->sessions_changed_) {
            manager->sessions_changed_();
        }
        if (ended && manager->command_end_) {
            manager->command_end_(*pane, *ended);
        }
    });
    // Another pane of the tab focused: the sidebar shows what that one runs.
    GtkEventController* focus = gtk_event_controller_focus_new();
    connect<void(GtkEventControllerFocus*)>(
        focus, "enter",
        [weak = std::weak_ptr<terminal::TerminalPane>(pane)](GtkEventControllerFocus*) {
            auto pane = weak.lock();
            auto manager = pane && pane->reports_commands() ? manager_of(*pane) : nullptr;
            if (manager && manager->sessions_changed_) {
                manager->sessions_changed_();
            }
        });
    gtk_widget_add_controller(pane->backend().widget(), focus);
}

void TabManager::restore_tab(const config::TabState& state) {
    auto view = tab_view();
    if (!view) {
        return;
    }
    const std::vector<config::LayoutNode>& nodes = state.layout;
    if (!config::layout_pane_count(nodes)) {
        new_tab(std::nullopt);
        return;
    }
    // Where each node's subtree ends (pre-order): a split's second part starts where its
    // first part ends.
    std::vector<std::size_t> end(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) {
        end[i] = nodes[i].is_split ? end[end[i + 1]] : i + 1;
    }
    auto first_leaf = [&](std::size_t i) {
        while (nodes[i].is_split) {
            ++i;
        }
        return i;
    };
    theme::Theme theme = catalogue_->get(config_->appearance.theme);
    auto pane_for = [&](std::size_t leaf) {
        const config::PaneState& saved = nodes[leaf].pane;
        // A directory gone since falls back like a configured one; a command is never run
        // again: its pane gets the configured shell.
        return create_pane(*config_, theme, saved.shell, saved.directory);
    };

    terminal::PaneRef root_pane = pane_for(first_leaf(0));
    PaneTreeRef tree = PaneTree::create(root_pane);
    AdwTabPage* page = open_tab(root_pane, tree, std::nullopt);
    std::vector<double> shares;
    // Each split node splits the pane that holds its first leaf; the new pane holds its
    // second part's first leaf.
    std::function<void(std::size_t, const terminal::PaneRef&)> build =
        [&](std::size_t i, const terminal::PaneRef& holder) {
            if (!nodes[i].is_split) {
                return;
            }
            shares.push_back(nodes[i].share);
            const std::size_t second = end[i + 1];
            terminal::PaneRef added = pane_for(first_leaf(second));
            tree->focus_pane(holder);
            const GtkOrientation orientation =
                nodes[i].orientation == config::SplitOrientation::top_bottom
                    ? GTK_ORIENTATION_VERTICAL
                    : GTK_ORIENTATION_HORIZONTAL;
            if (!tree->insert_split(orientation, added)) {
                return;
            }
            terminal::launch_shell(added, exit_handler(page, added));
            follow_pane(added);
            build(i + 1, holder);
            build(second, added);
        };
    build(0, root_pane);
    const std::vector<terminal::PaneRef> panes = tree->leaves();
    tree->focus_pane(state.focused_pane < panes.size() ? panes[state.focused_pane] : root_pane);
    tree->restore_shares(std::move(shares));
    select_new_page(view.get(), page);
    update_tab_indicators();
    notify_sessions_changed();
}

std::vector<config::TabState> TabManager::tab_states() const {
    std::vector<config::TabState> states;
    const config::Config& config = *config_;
    for (const TabEntry& entry : tabs_) {
        config::TabState state;
        state.layout = entry.tree->layout_state(
            [&](const terminal::PaneRef& pane) { return pane_state(*pane, config); });
        const std::vector<terminal::PaneRef> panes = entry.tree->leaves();
        for (std::size_t i = 0; i < panes.size(); ++i) {
            if (panes[i]->id() == entry.tree->focused_id()) {
                state.focused_pane = i;
            }
        }
        states.push_back(std::move(state));
    }
    return states;
}

void TabManager::track_tab_title(AdwTabPage* page, const terminal::PaneRef& pane) {
    // The pane owns the listener; the page is held weakly.
    pane->add_title_listener([weak_page = GWeakPtr<AdwTabPage>(page)](const std::string& title) {
        auto page = weak_page.get();
        if (!page) {
            return;
        }
        adw_tab_page_set_title(page.get(), title.c_str());
        // The tab may have been dragged to another window since: refresh the list that shows
        // it now.
        AdwTabView* view = tab_view_of(page.get());
        if (auto manager = view ? TabManager::of(view) : nullptr) {
            manager->notify_sessions_changed();
        }
    });
}

terminal::ChildExitedHandler TabManager::exit_handler(AdwTabPage* page,
                                                      const terminal::PaneRef& pane) {
    // Weak references only: the handler lives on the terminal, which the page and the pane
    // own. The tab may have moved to another window since, so its manager is looked up now.
    return [weak_page = GWeakPtr<AdwTabPage>(page),
            weak_pane = std::weak_ptr<terminal::TerminalPane>(pane)]() {
        auto page = weak_page.get();
        auto pane = weak_pane.lock();
        if (!page || !pane) {
            return;
        }
        AdwTabView* view = tab_view_of(page.get());
        if (view == nullptr) {
            return;
        }
        auto manager = TabManager::of(view);
        const TabEntry* entry = manager ? manager->find(page.get()) : nullptr;
        if (entry == nullptr || entry->tree->pane_count() < 2) {
            adw_tab_view_close_page(view, page.get());
            return;
        }
        PaneTreeRef tree = entry->tree;
        tree->remove_pane(pane->id());
        manager->notify_sessions_changed();
    };
}

void TabManager::close_tab() {
    auto view = tab_view();
    if (!view) {
        return;
    }
    if (AdwTabPage* page = adw_tab_view_get_selected_page(view.get())) {
        adw_tab_view_close_page(view.get(), page);
    }
}

void TabManager::next_tab() {
    if (auto view = tab_view()) {
        adw_tab_view_select_next_page(view.get());
    }
}

void TabManager::prev_tab() {
    if (auto view = tab_view()) {
        adw_tab_view_select_previous_page(view.get());
    }
}

void TabManager::split(GtkOrientation orientation) {
    auto view = tab_view();
    if (!view) {
        return;
    }
    theme::Theme theme = catalogue_->get(config_->appearance.theme);
    PaneTreeRef tree = selected_tree();
    terminal::PaneRef focused = tree ? tree->focused_pane() : nullptr;
    if (focused) {
        // A pane opened with a shell of its own (the sidebar's shell buttons) splits into the
        // same shell; a launched command's pane splits into the configured one.
        const std::optional<std::string> shell =
            focused->login_shell() ? std::optional<std::string>(focused->shell()) : std::nullopt;
        terminal::PaneRef pane = create_pane(*config_, theme, shell, focused->cwd());
        AdwTabPage* selected = adw_tab_view_get_selected_page(view.get());
        if (selected == nullptr) {
            return;
        }
        terminal::launch_shell(pane, exit_handler(selected, pane));
        follow_pane(pane);
        // If the focused pane vanished meanwhile the new pane is dropped with its terminal.
        tree->insert_split(orientation, pane);
    }
    notify_sessions_changed();
}

void TabManager::close_pane() {
    auto view = tab_view();
    if (!view) {
        return;
    }
    AdwTabPage* page = adw_tab_view_get_selected_page(view.get());
    if (page == nullptr) {
        return;
    }
    const TabEntry* entry = find(page);
    if (entry == nullptr || entry->tree->pane_count() <= 1) {
        adw_tab_view_close_page(view.get(), page);
        return;
    }
    PaneTreeRef tree = entry->tree;
    terminal::PaneRef focused = tree->focused_pane();
    if (!focused) {
        return;
    }
    if (!config_->general.confirm_on_close || !runs_a_program({focused})) {
        // The removal itself gives the focus to the first remaining pane.
        tree->remove_pane(focused->id());
        return;
    }
    // A pane's program is ended only after the same question as for a tab. Everything is
    // looked up again after the answer: the pane or its tab may be gone by then.
    ask_before_closing(GTK_WIDGET(view.get()), Closing::pane, 1,
                       [weak_self = weak_from_this(), weak_page = GWeakPtr<AdwTabPage>(page),
                        id = focused->id()](bool close) {
                           auto manager = weak_self.lock();
                           auto kept = weak_page.get();
                           if (close && manager && kept) {
                               manager->remove_pane(kept.get(), id);
                           }
                       });
}

void TabManager::remove_pane(AdwTabPage* page, std::uint64_t id) {
    const TabEntry* entry = find(page);
    auto view = tab_view();
    if (entry == nullptr || !view || !entry->tree->find(id)) {
        return;
    }
    PaneTreeRef tree = entry->tree;
    tree->remove_pane(id);
    if (tree->pane_count() == 0) {
        // It had become the tab's last pane meanwhile: the tab goes with it, with nothing
        // left to ask about.
        adw_tab_view_close_page(view.get(), page);
    }
    notify_sessions_changed();
}

void TabManager::settle_exited_panes(AdwTabPage* page) {
    const TabEntry* entry = find(page);
    auto view = tab_view();
    if (entry == nullptr || !view) {
        return;
    }
    PaneTreeRef tree = entry->tree;
    for (const auto& pane : tree->leaves()) {
        if (!pane->shell_exited()) {
            continue;
        }
        if (tree->pane_count() < 2) {
            adw_tab_view_close_page(view.get(), page);
            return;
        }
        tree->remove_pane(pane->id());
    }
}

PaneTreeRef TabManager::selected_tree() const {
    auto view = tab_view();
    AdwTabPage* page = view ? adw_tab_view_get_selected_page(view.get()) : nullptr;
    const TabEntry* entry = page ? find(page) : nullptr;
    return entry ? entry->tree : nullptr;
}

void TabManager::focus_next_pane() {
    if (PaneTreeRef tree = selected_tree()) {
        tree->focus_next_pane();
    }
}

void TabManager::focus_prev_pane() {
    if (PaneTreeRef tree = selected_tree()) {
        tree->focus_prev_pane();
    }
}

std::size_t TabManager::selected_pane_count() const {
    PaneTreeRef tree = selected_tree();
    return tree ? tree->pane_count() : 0;
}

terminal::PaneRef TabManager::focused_pane() const {
    PaneTreeRef tree = selected_tree();
    return tree ? tree->focused_pane() : nullptr;
}

std::vector<terminal::PaneRef> TabManager::all_panes() const {
    std::vector<terminal::PaneRef> panes;
    for (const auto& entry : tabs_) {
        auto leaves = entry.tree->leaves();
        panes.insert(panes.end(), leaves.begin(), leaves.end());
    }
    return panes;
}

void TabManager::update_tab_icons() {
    auto view = tab_view();
    if (!view) {
        return;
    }
    auto icon = tab_icon(gtk_widget_get_scale_factor(GTK_WIDGET(view.get())));
    for (const auto& entry : tabs_) {
        adw_tab_page_set_icon(entry.page.get(), icon ? G_ICON(icon.get()) : nullptr);
    }
}

void TabManager::update_tab_indicators() {
    auto view = tab_view();
    AdwTabPage* selected = view ? adw_tab_view_get_selected_page(view.get()) : nullptr;
    auto dot = view ? selection_dot(gtk_widget_get_scale_factor(GTK_WIDGET(view.get()))) : nullptr;
    for (const auto& entry : tabs_) {
        bool show = dot && selected != nullptr && entry.page.get() == selected;
        adw_tab_page_set_indicator_icon(entry.page.get(), show ? G_ICON(dot.get()) : nullptr);
    }
}

void TabManager::on_selection_changed() {
    update_tab_indicators();
    // The keyboard goes to the tab's marked pane, the one its key actions act on.
    if (terminal::PaneRef pane = focused_pane()) {
        pane->grab_focus();
    }
    notify_sessions_changed();
}

std::vector<Session> TabManager::sessions() const {
    auto view = tab_view();
    AdwTabPage* selected = view ? adw_tab_view_get_selected_page(view.get()) : nullptr;
    std::vector<Session> result;
    result.reserve(tabs_.size());
    for (const TabEntry& entry : tabs_) {
        const char* title = adw_tab_page_get_title(entry.page.get());
        result.push_back(Session{title ? title : "", entry.tree->pane_count(),
                                 selected != nullptr && entry.page.get() == selected,
                                 session_activity(entry.tree->focused_pane())});
    }
    return result;
}

void TabManager::select_session(std::size_t position) {
    auto view = tab_view();
    if (!view || position >= tabs_.size()) {
        return;
    }
    // Selecting runs the selection handlers, which may change the list: hold the page itself.
    GObjectPtr<AdwTabPage> page = tabs_[position].page;
    adw_tab_view_set_selected_page(view.get(), page.get());
}

void TabManager::set_sessions_changed_handler(std::function<void()> handler) {
    sessions_changed_ = std::move(handler);
}

void TabManager::notify_sessions_changed() const {
    if (sessions_changed_) {
        sessions_changed_();
    }
    notify_layout_changed();
}

void TabManager::set_layout_changed_handler(std::function<void()> handler) {
    *layout_changed_ = std::move(handler);
}

std::function<void()> TabManager::layout_listener() const {
    return [listener = std::weak_ptr<std::function<void()>>(layout_changed_)] {
        if (auto call = listener.lock(); call && *call) {
            (*call)();
        }
    };
}

void TabManager::notify_layout_changed() const {
    if (*layout_changed_) {
        (*layout_changed_)();
    }
}

} // namespace ombrix::ui
