// Prints how long the main loop is blocked in the heavy cases of a real window: searching a long
// scrollback with hostile regular expressions, 200 tabs opened with the sidebar shown, a title
// storm with 100 tabs (sidebar shown and hidden), and splits deep in one tab. Needs a display.
//   stall_benchmark [search[:pasted]|tabs|titles|splits[:depth]|churn]...   (all but churn when
//   none is named)
#include "app/session_keeper.hpp"
#include "config/config_store.hpp"
#include "config/session_file.hpp"
#include "theme/catalogue.hpp"
#include "ui/main_loop_timer.hpp"
#include "ui/search_bar/search_bar.hpp"
#include "ui/tab_manager/tab_manager.hpp"
#include "ui/window/header_bar.hpp"
#include "ui/window/main_window.hpp"

#include <adwaita.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ombrix::ui::MainWindowRef;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The longest single main-loop iteration seen while pumping: what a user feels as a freeze.
double longest_block_ms = 0;

void pump_once(bool may_block) {
    auto start = Clock::now();
    g_main_context_iteration(nullptr, may_block);
    longest_block_ms = std::max(longest_block_ms, ms_since(start));
}

template <class Pred> bool pump_until(Pred pred, int timeout_ms = 600000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        if (Clock::now() > deadline) {
            return false;
        }
        pump_once(true);
    }
    return true;
}

void pump_for(int ms) {
    // Wakes the loop at the end even when nothing else is due (no cursor blinks while the
    // search entry has the keyboard).
    GSource* wake = g_timeout_source_new(static_cast<guint>(ms));
    g_source_set_callback(
        wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(wake, nullptr);
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    pump_until([&] { return Clock::now() >= end; });
    g_source_destroy(wake);
    g_source_unref(wake);
}

bool all_running(const ombrix::ui::TabManager& tabs) {
    for (const auto& pane : tabs.all_panes()) {
        if (pane->child_pid() == 0) {
            return false;
        }
    }
    return true;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Bench {
    AdwApplication* app;
    ombrix::config::StoreHandle store;
    ombrix::theme::CatalogueHandle catalogue;

    MainWindowRef open_window() {
        MainWindowRef window = ombrix::ui::build_main_window(app, store, catalogue);
        gtk_window_set_default_size(window->window.get().get(), 1000, 700);
        gtk_window_present(window->window.get().get());
        pump_until([&] { return all_running(*window->tabs); });
        pump_for(200);
        return window;
    }

    static void close_window(MainWindowRef& window) {
        gtk_window_destroy(window->window.get().get());
        window = {};
        pump_for(300);
    }

    static void show_sidebar(const MainWindowRef& window, bool shown) {
        ombrix::ui::set_sidebar_visible(window->split_view.get().get(),
                                        window->sidebar_toggle.get().get(), shown);
        pump_for(500);
    }
};

// Types the pattern into the search bar one character at a time, a keystroke every 80 ms.
void type_search(const MainWindowRef& window, const std::string& pattern) {
    GtkEditable* entry = GTK_EDITABLE(window->search_bar->entry());
    gtk_editable_set_text(entry, "");
    pump_for(50);
    for (std::size_t length = 1; length <= pattern.size(); ++length) {
        gtk_editable_set_text(entry, pattern.substr(0, length).c_str());
        pump_for(80);
    }
}

void bench_search(Bench& bench, bool typed) {
    MainWindowRef window = bench.open_window();
    VteTerminal* vte = window->tabs->focused_pane()->terminal();
    vte_terminal_set_scrollback_lines(vte, 20000);
    std::string line(79, 'a');
    line += "!\r\n";
    std::string block;
    for (int i = 0; i < 100; ++i) {
        block += line;
    }
    for (int i = 0; i < 100; ++i) {
        vte_terminal_feed(vte, block.data(), static_cast<gssize>(block.size()));
    }
    pump_for(500);

    window->search_bar->toggle_search();
    gtk_toggle_button_set_active(window->search_bar->regex_toggle(), TRUE);
    pump_for(200);
    for (const char* pattern : {"needle", "a!", "(a+)+$", "(.*)*q", "(a|a)+b", "([a-z]+)*!x"}) {
        // Pasted: one search of the whole pattern.
        gtk_editable_set_text(GTK_EDITABLE(window->search_bar->entry()), "");
        pump_for(300);
        longest_block_ms = 0;
        gtk_editable_set_text(GTK_EDITABLE(window->search_bar->entry()), pattern);
        pump_for(1000);
        std::printf("search %-12s on 10,000 lines, pasted: longest block %.0f ms (%s)\n", pattern,
                    longest_block_ms, vte_terminal_get_has_selection(vte) ? "found" : "not found");
        std::fflush(stdout);
        // The search call alone, without the frames around it.
        auto& backend = window->tabs->focused_pane()->backend();
        backend.clear_search();
        auto call_start = Clock::now();
        backend.search(pattern, false, true);
        const double first_call = ms_since(call_start);
        call_start = Clock::now();
        backend.search_next();
        std::printf("  search call %.0f ms, next %.0f ms\n", first_call, ms_since(call_start));
        if (!typed) {
            continue;
        }
        longest_block_ms = 0;
        auto start = Clock::now();
        type_search(window, pattern);
        // The last keystroke's search, and anything it queued, has finished.
        pump_for(1000);
        std::printf("search %-12s on 10,000 lines, typed: longest block %.0f ms, typing took "
                    "%.0f ms\n",
                    pattern, longest_block_ms, ms_since(start) - 1000);
        std::fflush(stdout);
    }
    Bench::close_window(window);
}

void bench_tabs(Bench& bench) {
    MainWindowRef window = bench.open_window();
    Bench::show_sidebar(window, true);
    longest_block_ms = 0;
    std::vector<double> costs;
    auto start = Clock::now();
    for (int i = 1; i < 200; ++i) {
        auto tab_start = Clock::now();
        window->tabs->new_tab(std::nullopt);
        pump_until([&] { return all_running(*window->tabs); });
        costs.push_back(ms_since(tab_start));
    }
    pump_for(500);
    auto mean = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            sum += costs[i];
        }
        return sum / static_cast<double>(to - from);
    };
    std::printf(
        "200 tabs with the sidebar shown: %.1f s in all, longest block %.0f ms; "
        "new tab until its shell runs: tabs 2-20 %.0f ms, 100-120 %.0f ms, 180-200 %.0f ms\n",
        ms_since(start) / 1000.0 - 0.5, longest_block_ms, mean(0, 19), mean(98, 118),
        mean(178, 198));
    std::fflush(stdout);
    Bench::close_window(window);
}

void bench_titles(Bench& bench) {
    MainWindowRef window = bench.open_window();
    for (int i = 1; i < 100; ++i) {
        window->tabs->new_tab(std::nullopt);
    }
    pump_until([&] { return all_running(*window->tabs); });
    pump_for(1000);
    // One program in one tab sets its title 50 times a second.
    VteTerminal* vte = window->tabs->all_panes().back()->terminal();
    for (bool shown : {false, true, false, true}) {
        Bench::show_sidebar(window, shown);
        longest_block_ms = 0;
        const double cpu_start = cpu_seconds();
        auto start = Clock::now();
        for (int i = 0; i < 150; ++i) {
            const std::string title = "\033]0;build step " + std::to_string(i) + "\007";
            vte_terminal_feed(vte, title.data(), static_cast<gssize>(title.size()));
            pump_for(20);
        }
        const double seconds = ms_since(start) / 1000.0;
        std::printf(
            "title storm (50/s, 100 tabs, sidebar %s): %.0f %% CPU, longest block %.0f ms\n",
            shown ? "shown" : "hidden", 100.0 * (cpu_seconds() - cpu_start) / seconds,
            longest_block_ms);
        std::fflush(stdout);
    }
    Bench::close_window(window);
}

void bench_splits(Bench& bench, int depth) {
    MainWindowRef window = bench.open_window();
    const std::set<int> reported = {1, 10, 20, 40, 60, 100, 150, 200};
    double since_report = 0;
    int counted = 0;
    auto all_start = Clock::now();
    longest_block_ms = 0;
    for (int d = 1; d <= depth; ++d) {
        auto start = Clock::now();
        // Alternating directions, each time splitting the newest (focused) pane: one chain of
        // nested splits as deep as the count.
        if (d % 2 == 0) {
            window->tabs->split_horizontal();
        } else {
            window->tabs->split_vertical();
        }
        pump_until([&] { return all_running(*window->tabs); });
        // Until the window has laid out and drawn the new pane.
        gtk_widget_queue_draw(GTK_WIDGET(window->window.get().get()));
        pump_for(1);
        since_report += ms_since(start);
        ++counted;
        if (reported.contains(d)) {
            std::printf("split at depth %3d: %.0f ms (mean since last figure), longest block "
                        "%.0f ms\n",
                        d, since_report / counted, longest_block_ms);
            std::fflush(stdout);
            since_report = 0;
            counted = 0;
            longest_block_ms = 0;
        }
    }
    std::printf("%d splits in one tab: %.1f s\n", depth, ms_since(all_start) / 1000.0);
    Bench::close_window(window);
}

// Everything at once, for the sanitizer build: 200 tabs and 200 splits with the sidebar and the
// search bar open, titles changing, then every pane closed again one by one.
void bench_churn(Bench& bench) {
    MainWindowRef window = bench.open_window();
    Bench::show_sidebar(window, true);
    window->search_bar->toggle_search();
    gtk_editable_set_text(GTK_EDITABLE(window->search_bar->entry()), "sh");
    auto start = Clock::now();
    longest_block_ms = 0;
    for (int i = 1; i < 200; ++i) {
        window->tabs->new_tab(std::nullopt);
        const std::string title = "\033]0;tab " + std::to_string(i) + "\007";
        VteTerminal* vte = window->tabs->focused_pane()->terminal();
        vte_terminal_feed(vte, title.data(), static_cast<gssize>(title.size()));
        pump_once(false);
    }
    pump_until([&] { return all_running(*window->tabs); });
    std::printf("churn: 200 tabs, longest block %.0f ms\n", longest_block_ms);
    longest_block_ms = 0;
    for (int d = 1; d <= 200; ++d) {
        if (d % 2 == 0) {
            window->tabs->split_horizontal();
        } else {
            window->tabs->split_vertical();
        }
        pump_once(false);
    }
    pump_until([&] { return all_running(*window->tabs); });
    std::printf("churn: 200 splits, longest block %.0f ms\n", longest_block_ms);
    longest_block_ms = 0;
    gtk_editable_set_text(GTK_EDITABLE(window->search_bar->entry()), "(a+)+$");
    pump_for(500);
    std::printf("churn: search, longest block %.0f ms\n", longest_block_ms);
    longest_block_ms = 0;
    const std::size_t panes = window->tabs->all_panes().size();
    while (window->tabs->all_panes().size() > 1) {
        window->tabs->close_pane();
        pump_once(false);
    }
    pump_for(500);
    std::printf("churn: %zu panes opened and closed in %.1f s, longest block %.0f ms\n", panes,
                ms_since(start) / 1000.0, longest_block_ms);
    std::fflush(stdout);
    Bench::close_window(window);
}

// Three windows of a restored session (8 tabs, 20 panes) kept by the session keeper through
// storms of changes: how often the file is written and the longest block, saving included.
// With NO_KEEPER set the windows tell nobody of their changes: the same storms without saving.
void bench_session(Bench& bench) {
    using namespace ombrix::config;
    const std::string path = std::string(g_get_home_dir()) + "/bench-session/session.toml";
    auto pane = [](const char* directory) {
        LayoutNode node;
        node.pane.directory = directory;
        return node;
    };
    auto split = [](SplitOrientation orientation, double share) {
        LayoutNode node;
        node.is_split = true;
        node.orientation = orientation;
        node.share = share;
        return node;
    };
    const auto lr = SplitOrientation::left_right;
    const auto tb = SplitOrientation::top_bottom;
    const std::vector<LayoutNode> four{split(lr, 0.3), pane("/tmp"), split(tb, 0.6), pane("/"),
                                       split(lr, 0.4), pane("/usr"), pane("/var")};
    WindowState first{
        1000,
        700,
        false,
        true,
        0,
        {TabState{four, 2},
         TabState{{split(tb, 0.7), pane("/"), split(lr, 0.5), pane("/"), pane("/")}, 0},
         TabState{{pane("/")}, 0}}};
    WindowState second{900,
                       600,
                       false,
                       false,
                       1,
                       {TabState{{split(lr, 0.5), pane("/"), pane("/")}, 0}, TabState{four, 0},
                        TabState{{pane("/")}, 0}}};
    WindowState third{800, 560, false, false, 0, {TabState{four, 0}, TabState{{pane("/")}, 0}}};

    auto keeper =
        std::make_shared<ombrix::app::SessionKeeper>(GTK_APPLICATION(bench.app), path, bench.store);
    std::vector<MainWindowRef> windows;
    for (const WindowState* state : {&first, &second, &third}) {
        MainWindowRef window = ombrix::ui::build_main_window(
            bench.app, bench.store, bench.catalogue, {}, state,
            g_getenv("NO_KEEPER") ? std::function<void()>() : keeper->change_listener());
        keeper->watch(window->window.get().get());
        gtk_window_present(window->window.get().get());
        windows.push_back(window);
    }
    pump_until([&] {
        return std::all_of(windows.begin(), windows.end(),
                           [](const MainWindowRef& w) { return all_running(*w->tabs); });
    });
    pump_for(2000);
    auto modified = [&] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0
                   ? info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000L
                   : 0L;
    };
    {
        const auto t = Clock::now();
        for (int i = 0; i < 10; ++i) {
            for (const MainWindowRef& window : windows) {
                (void)ombrix::ui::window_state(*window);
            }
        }
        std::printf("session: capturing the 3 windows takes %.2f ms\n", ms_since(t) / 10);
        SessionState state;
        for (const MainWindowRef& window : windows) {
            state.windows.push_back(ombrix::ui::window_state(*window));
        }
        double worst = 0;
        for (int i = 0; i < 10; ++i) {
            const auto w = Clock::now();
            (void)save_session(state, path + ".probe");
            worst = std::max(worst, ms_since(w));
        }
        std::printf("session: writing it takes at worst %.2f ms\n", worst);
    }
    // A storm of changes: each step is one change a user makes, every 10 ms for 3 s. Either
    // a divider dragged (the selected tab's first split) or the window's size asked for
    // (without a window manager the toolkit lays the window out anew at each step, saving or
    // not).
    GtkWidget* content = adw_tab_view_get_selected_page(windows[0]->tab_view.get().get()) != nullptr
                             ? adw_tab_page_get_child(
                                   adw_tab_view_get_selected_page(windows[0]->tab_view.get().get()))
                             : nullptr;
    GtkWidget* paned = content != nullptr ? gtk_widget_get_first_child(content) : nullptr;
    for (const char* storm : {"divider drags", "window sizes"}) {
        const bool dividers = std::string(storm) == "divider drags";
        if (dividers && (paned == nullptr || !GTK_IS_PANED(paned))) {
            continue;
        }
        longest_block_ms = 0;
        int writes = 0;
        long last = modified();
        const auto start = Clock::now();
        for (int step = 0; step < 300; ++step) {
            if (dividers) {
                gtk_paned_set_position(GTK_PANED(paned), 200 + step % 300);
            } else {
                gtk_window_set_default_size(windows[0]->window.get().get(), 900 + step % 200, 650);
            }
            pump_for(10);
            if (const long now = modified(); now != last) {
                ++writes;
                last = now;
            }
        }
        const double storm_ms = ms_since(start);
        const double longest = longest_block_ms;
        // The last change is written a second later (an idle wait, not a block).
        pump_for(1500);
        if (modified() != last) {
            ++writes;
        }
        std::printf("session: 300 %s in %.1f s made %d writes; longest block %.0f ms\n", storm,
                    storm_ms / 1000.0, writes, longest);
        std::fflush(stdout);
    }
    auto saved = load_session(path);
    std::printf("session: the file holds %zu windows\n", saved ? saved->windows.size() : 0);
    std::fflush(stdout);
    for (MainWindowRef& window : windows) {
        Bench::close_window(window);
    }
}

} // namespace

int main(int argc, char** argv) {
    gtk_init();
    adw_init();
    AdwApplication* app =
        adw_application_new("io.github.zelvane.Ombrix.StallBenchmark", G_APPLICATION_NON_UNIQUE);
    g_application_register(G_APPLICATION(app), nullptr, nullptr);
    g_application_hold(G_APPLICATION(app));
    // A plain shell: a first start of a richer one in the fresh home (fish builds its
    // completions) would take the CPU the figures are about.
    ombrix::config::Config config;
    config.general.shell = "/bin/sh";
    Bench bench{
        app,
        ombrix::config::ConfigStore::create(config, std::make_unique<ombrix::ui::MainLoopTimer>()),
        std::make_shared<ombrix::theme::ThemeCatalogue>(ombrix::theme::ThemeCatalogue::load())};

    std::vector<std::string> wanted(argv + 1, argv + argc);
    auto runs = [&](const std::string& name) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    if (runs("search") || runs("search:pasted")) {
        bench_search(bench, !runs("search:pasted") || wanted.empty());
    }
    if (runs("tabs")) {
        bench_tabs(bench);
    }
    if (!wanted.empty() && runs("session")) {
        bench_session(bench);
    }
    if (runs("titles")) {
        bench_titles(bench);
    }
    // Not part of the default run: it measures nothing new, it is there to be run under the
    // sanitizers.
    if (!wanted.empty() && runs("churn")) {
        bench_churn(bench);
    }
    for (const std::string& name : wanted.empty() ? std::vector<std::string>{"splits"} : wanted) {
        if (name.rfind("splits", 0) == 0) {
            bench_splits(bench, name.size() > 7 ? std::stoi(name.substr(7)) : 200);
        }
    }
    return 0;
}
