#include "ui/window/main_window.hpp"

#include "ui/adw_compat.hpp"
#include "ui/keys/key_events.hpp"
#include "ui/next_frame.hpp"
#include "ui/window/command_notification.hpp"
#include "ui/window/empty_window.hpp"
#include "ui/window/header_bar.hpp"
#include "ui/window/tab_names.hpp"
#include "ui/window/window_actions.hpp"
#include "ui/window/window_close.hpp"
#include "ui/window/window_state.hpp"
#include "ui/window/window_theme.hpp"
#include "ui/window/window_title.hpp"
#include "util/signal.hpp"

namespace ombrix::ui {
namespace {

GtkWidget* new_window(AdwApplication* application, const config::Config& config,
                      const config::WindowState* restored) {
    // Without restoring, the recorded size and state stay recorded (the window still updates
    // them) but this window starts as a first one would.
    const bool restore = config.general.restore_window_state;
    config::WindowConfig initial = restore ? config.window : config::WindowConfig{};
    if (restored != nullptr) {
        initial.width = restored->width;
        initial.height = restored->height;
        initial.is_maximized = restored->maximized;
    }
    GtkWidget* window =
        GTK_WIDGET(g_object_new(ADW_TYPE_APPLICATION_WINDOW, "application", application, "title",
                                "Zelvane Terminal", "icon-name", OMBRIX_APP_ID, "default-width",
                                initial.width, "default-height", initial.height, nullptr));
    gtk_widget_add_css_class(window, "ombrix-window");
    if (initial.is_maximized) {
        gtk_window_maximize(GTK_WINDOW(window));
    }
    return window;
}

AdwTabBar* new_tab_bar(AdwTabView* tab_view) {
    AdwTabBar* tab_bar = adw_tab_bar_new();
    adw_tab_bar_set_view(tab_bar, tab_view);
    adw_tab_bar_set_autohide(tab_bar, FALSE);
    adw_tab_bar_set_expand_tabs(tab_bar, FALSE);
    return tab_bar;
}

// Find in scrollback, searching the selected tab's focused pane.
std::shared_ptr<SearchBar> new_search_bar(AdwTabView* tab_view,
                                          const std::shared_ptr<TabManager>& tabs) {
    auto bar = SearchBar::create([tabs = std::weak_ptr<TabManager>(tabs)]() {
        auto manager = tabs.lock();
        terminal::PaneRef pane = manager ? manager->focused_pane() : nullptr;
        // Shares the pane's ownership, so a weak holder lets the pane (and its shell) go.
        return pane ? std::shared_ptr<terminal::TerminalBackend>(pane, &pane->backend()) : nullptr;
    });
    bar->follow_selection(tab_view);
    return bar;
}

// The sidebar: sessions, shell and split buttons, theme chooser. Its actions hold the tab list
// weakly; the sessions list follows every tab change.
std::shared_ptr<Sidebar> new_sidebar(const std::shared_ptr<TabManager>& tabs,
                                     const config::StoreHandle& store,
                                     const theme::CatalogueHandle& catalogue,
                                     const ShortcutMap& shortcuts) {
    std::weak_ptr<TabManager> weak_tabs = tabs;
    SidebarActions actions{[weak_tabs](const std::optional<std::string>& shell) {
                               if (auto tabs = weak_tabs.lock()) {
                                   tabs->new_tab(shell);
                               }
                           },
                           [weak_tabs] {
                               if (auto tabs = weak_tabs.lock()) {
                                   tabs->split_horizontal();
                               }
                           },
                           [weak_tabs] {
                               if (auto tabs = weak_tabs.lock()) {
                                   tabs->split_vertical();
                               }
                           },
                           [weak_tabs] {
                               auto tabs = weak_tabs.lock();
                               if (terminal::PaneRef pane = tabs ? tabs->focused_pane() : nullptr) {
                                   pane->grab_focus();
                               }
                           }};
    Sidebar::Tooltips tooltips{action_tooltip(shortcuts, WindowAction::split_horizontal),
                               action_tooltip(shortcuts, WindowAction::split_vertical)};
    auto sidebar = Sidebar::create(tabs, store, catalogue, std::move(actions), tooltips);
    tabs->set_command_end_handler(
        [store](const terminal::TerminalPane& pane, const terminal::CommandOutcome& outcome) {
            announce_command_end(pane, outcome, store->current().terminal.notify_after_seconds);
        });
    return sidebar;
}

// The sessions list and the tabs' names follow every change of a tab: its title, its panes, what
// its shell runs. The names follow once a frame, when the tab bar has made its tabs.
void follow_sessions(const std::shared_ptr<TabManager>& tabs,
                     const std::shared_ptr<Sidebar>& sidebar, AdwTabBar* tab_bar,
                     AdwTabView* tab_view) {
    tabs->set_sessions_changed_handler(
        [weak_tabs = std::weak_ptr<TabManager>(tabs),
         weak_sidebar = std::weak_ptr<Sidebar>(sidebar), weak_bar = GWeakPtr<AdwTabBar>(tab_bar),
         weak_view = GWeakPtr<AdwTabView>(tab_view), naming = std::make_shared<NextFrame>()] {
            if (auto panel = weak_sidebar.lock()) {
                panel->refresh_sessions();
            }
            auto bar = weak_bar.get();
            if (!bar) {
                return;
            }
            naming->request(GTK_WIDGET(bar.get()), [weak_tabs, weak_bar, weak_view] {
                auto manager = weak_tabs.lock();
                auto shown_bar = weak_bar.get();
                auto view = weak_view.get();
                if (manager && shown_bar && view) {
                    name_tabs(shown_bar.get(), view.get(), manager->sessions());
                }
            });
        });
}

GtkWidget* new_expanding_box() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_hexpand(box, TRUE);
    gtk_widget_set_vexpand(box, TRUE);
    return box;
}

// Sidebar (hidden) beside the content: the search row above the tab view, and above both a
// notice when there is one.
GtkWidget* new_split_view(GtkWidget* sidebar, GtkWidget* notice, GtkWidget* search_row,
                          GtkWidget* tab_area) {
    GtkWidget* split_view = compat::split_view_new();
    gtk_widget_set_hexpand(split_view, TRUE);
    gtk_widget_set_vexpand(split_view, TRUE);
    compat::split_view_set_sidebar_width_limits(split_view, 160.0, 220.0);
    GtkWidget* content = new_expanding_box();
    if (notice != nullptr) {
        gtk_box_append(GTK_BOX(content), notice);
    }
    gtk_box_append(GTK_BOX(content), search_row);
    gtk_box_append(GTK_BOX(content), tab_area);
    compat::split_view_set_content(split_view, content);
    compat::split_view_set_sidebar(split_view, sidebar);
    compat::split_view_set_show_sidebar(split_view, false);
    return split_view;
}

// Re-applies every change of the configuration to the window until the window is destroyed.
void follow_config(GtkWidget* window, const MainWindowRef& record) {
    auto subscription = std::make_shared<config::ConfigStore::Subscription>(
        record->store->subscribe([weak_record = std::weak_ptr<MainWindow>(record)](
                                     const config::Config& before, const config::Config& after) {
            if (auto window = weak_record.lock()) {
                follow_config_change(*window, before, after);
            }
        }));
    connect<void(GtkWidget*)>(window, "destroy",
                              [subscription](GtkWidget*) { subscription->reset(); });
}

constexpr const char* record_key = "ombrix-main-window";

// Tells on_change of every change of the window's part of a saved session: its tabs and
// panes (through the tab list), its size and maximized state, its sidebar.
void follow_session_changes(GtkWidget* window, const MainWindow& record,
                            std::function<void()> on_change) {
    record.tabs->set_layout_changed_handler(on_change);
    for (const char* property :
         {"notify::default-width", "notify::default-height", "notify::maximized"}) {
        connect<void(GtkWindow*, GParamSpec*)>(
            window, property, [on_change](GtkWindow*, GParamSpec*) { on_change(); });
    }
    if (auto toggle = record.sidebar_toggle.get()) {
        connect<void(GtkToggleButton*)>(toggle.get(), "toggled",
                                        [on_change](GtkToggleButton*) { on_change(); });
    }
}

} // namespace

MainWindowRef main_window_of(GtkWindow* window) {
    auto* record = static_cast<MainWindowRef*>(g_object_get_data(G_OBJECT(window), record_key));
    return record != nullptr ? *record : nullptr;
}

config::WindowState window_state(const MainWindow& window) {
    config::WindowState state;
    if (auto shown = window.window.get()) {
        int width = 0;
        int height = 0;
        gtk_window_get_default_size(shown.get(), &width, &height);
        state.width = width > 0 ? width : state.width;
        state.height = height > 0 ? height : state.height;
        state.maximized = gtk_window_is_maximized(shown.get());
    }
    if (auto split = window.split_view.get()) {
        state.sidebar_visible = compat::split_view_get_show_sidebar(split.get());
    }
    state.tabs = window.tabs->tab_states();
    if (auto view = window.tab_view.get()) {
        if (AdwTabPage* selected = adw_tab_view_get_selected_page(view.get())) {
            state.selected_tab =
                static_cast<std::size_t>(adw_tab_view_get_page_position(view.get(), selected));
        }
    }
    return state;
}

MainWindowRef build_main_window(AdwApplication* application, const config::StoreHandle& store,
                                const theme::CatalogueHandle& catalogue,
                                const terminal::LaunchOptions& launch,
                                const config::WindowState* restored,
                                std::function<void()> session_changed) {
    const config::Config& config = store->current();

    // The toolkit owns a toplevel window (it is never floating) and, once they are placed in
    // it, every widget below: each is made floating and handed to its parent.
    GtkWidget* window = new_window(application, config, restored);

    AdwTabView* tab_view = adw_tab_view_new();
    gtk_widget_set_hexpand(GTK_WIDGET(tab_view), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(tab_view), TRUE);
    // The window's own keys are the whole set: the tab view's built-in ones (Alt+1,
    // Ctrl+Home, Ctrl+Tab ...) would take keys from programs in the terminal.
    adw_tab_view_set_shortcuts(tab_view, ADW_TAB_VIEW_SHORTCUT_NONE);
    auto tabs = TabManager::create(tab_view, store->view(), catalogue);
    // The first shell is spawned before the rest of the window exists: the spawn runs on its
    // own while the window is built, themed and presented. The tab is announced to the
    // window's handlers once they are connected (below).
    if (restored != nullptr && !restored->tabs.empty()) {
        for (const config::TabState& tab : restored->tabs) {
            tabs->restore_tab(tab);
        }
        tabs->select_session(std::min(restored->selected_tab, restored->tabs.size() - 1));
    } else {
        tabs->new_tab(std::nullopt, launch);
    }

    ShortcutMap shortcuts = load_shortcuts(config.shortcuts);
    AdwTabBar* tab_bar = new_tab_bar(tab_view);
    auto search_bar = new_search_bar(tab_view, tabs);
    auto sidebar = new_sidebar(tabs, store, catalogue, shortcuts);
    // Said in the first window only: that settings cannot be saved (the reason is on standard
    // error too).
    std::optional<std::string> unsaved = store->take_unsaved_notice();
    GtkWidget* notice = unsaved ? compat::banner_new(unsaved->c_str()) : nullptr;
    GtkWidget* split_view = new_split_view(sidebar->widget(), notice, search_bar->widget(),
                                           new_tab_area(tab_view, shortcuts, tabs));
    HeaderBar header = build_header_bar(tab_bar, shortcuts);

    GtkWidget* window_box = new_expanding_box();
    gtk_box_append(GTK_BOX(window_box), header.header);
    gtk_box_append(GTK_BOX(window_box), split_view);
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), window_box);

    auto record = std::make_shared<MainWindow>(MainWindow{
        .store = store,
        .catalogue = catalogue,
        .provider = shared_window_provider(),
        .shortcuts = shortcuts,
        .tabs = tabs,
        .search_bar = search_bar,
        .sidebar = sidebar,
        .window = GWeakPtr<GtkWindow>(GTK_WINDOW(window)),
        .tab_view = GWeakPtr<AdwTabView>(tab_view),
        .tab_bar = GWeakPtr<AdwTabBar>(tab_bar),
        .header_bar = GWeakPtr<GtkWidget>(header.header),
        .sidebar_toggle = GWeakPtr<GtkToggleButton>(header.sidebar_toggle),
        .split_view = GWeakPtr<GtkWidget>(split_view),
    });

    follow_sessions(tabs, sidebar, tab_bar, tab_view);
    connect_header_actions(header, *record);
    // Shown as the configuration (or the restored session) last left it.
    set_sidebar_visible(split_view, header.sidebar_toggle,
                        restored != nullptr ? restored->sidebar_visible
                                            : config.window.sidebar_visible);
    follow_tab_title(GTK_WINDOW(window), tab_view);
    install_key_controller(GTK_WINDOW(window), record);
    track_window_state(GTK_WINDOW(window), store);
    ask_before_window_closes(GTK_WINDOW(window), tabs, store->view());
    follow_config(window, record);
    apply_window_theme(*record);
    g_object_set_data_full(G_OBJECT(window), record_key, new MainWindowRef(record),
                           [](gpointer data) { delete static_cast<MainWindowRef*>(data); });
    if (session_changed) {
        follow_session_changes(window, *record, std::move(session_changed));
    }
    // The first tab was selected before anything followed the selection: the window title,
    // the keyboard focus, the search bar and the sessions list take it up now.
    g_object_notify(G_OBJECT(tab_view), "selected-page");
    return record;
}

} // namespace ombrix::ui
