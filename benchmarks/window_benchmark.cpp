// Prints figures for a real window: new-tab time until the shell runs, resident memory with 1
// and 20 tabs, and the time of one apply_window_theme with 20 panes; then at scale: 50 tabs and
// one tab split into 16 panes, each with the time to open them, resident memory, idle CPU with
// all of them open, and one theme change until the next frame is painted. Needs a display.
#include "app/renderer_choice.hpp"
#include "config/config_store.hpp"
#include "theme/catalogue.hpp"
#include "ui/main_loop_timer.hpp"
#include "ui/window/main_window.hpp"

#include <adwaita.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the main loop until pred holds or the time is up. A timer wakes the loop at the
// deadline: a window with nothing to do (the cursor no longer blinking) makes no events.
template <class Pred> bool pump_until(Pred pred, int timeout_ms = 20000) {
    bool timed_out = false;
    const guint timer = g_timeout_add(
        static_cast<guint>(timeout_ms),
        +[](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timed_out);
    while (!pred()) {
        if (timed_out) {
            return false;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!timed_out) {
        g_source_remove(timer);
    }
    return true;
}

long rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// CPU seconds of the whole process (every thread) so far.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU over `seconds` of running its main loop with nothing to do, in % of a core.
double idle_cpu_percent(double seconds) {
    const double before = cpu_seconds();
    pump_until([] { return false; }, static_cast<int>(seconds * 1000));
    return (cpu_seconds() - before) / seconds * 100.0;
}

// Changes the theme and runs the main loop until the window's next frame is painted. The
// change itself (restyling through the store), the work of that frame (from its before-paint
// phase to its after-paint: style, layout and drawing of what the new theme changed) and the
// whole time until painted, which also holds the wait for the frame clock's next tick.
struct ThemeChange {
    double applied = 0;
    double frame = 0;
    double styling = 0; // the frame's layout phase: styles validated, sizes allocated
    double drawing = 0; // its paint phase: snapshot and render
    double until_painted = 0;
    long page_faults = 0; // of the process, from the change until painted
};

long minor_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What this machine takes to fault in fresh memory the size of a window's image: every
// repaint that draws into new memory pays it (on a virtual machine, many times the cost of
// the same on bare hardware).
void print_fresh_memory_cost(GtkWidget* window) {
    const auto bytes = static_cast<std::size_t>(gtk_widget_get_width(window)) *
                       static_cast<std::size_t>(gtk_widget_get_height(window)) * 4;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        void* memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return;
        }
        const auto start = Clock::now();
        for (std::size_t offset = 0; offset < bytes; offset += 4096) {
            static_cast<volatile char*>(memory)[offset] = 1;
        }
        times.push_back(ms_since(start));
        munmap(memory, bytes);
    }
    std::sort(times.begin(), times.end());
    std::printf("fresh memory of the window's image size (%.1f MiB, %zu pages) faulted in: %.2f "
                "ms (median of 5)\n",
                static_cast<double>(bytes) / 1048576.0, bytes / 4096, times[2]);
}

// Stamped as each phase ends: the toolkit's own handlers were connected first.
struct FrameStamps {
    Clock::time_point before_paint;
    Clock::time_point update;
    Clock::time_point layout;
    Clock::time_point paint;
    Clock::time_point after_paint;
    bool painted = false;
};

// Stamps field of stamps when the phase ends, until the frame has been painted (after-paint).
gulong stamp_at_end_of(GdkFrameClock* clock, const char* phase, FrameStamps* stamps,
                       Clock::time_point FrameStamps::*field) {
    struct Stamp {
        FrameStamps* stamps;
        Clock::time_point FrameStamps::*field;
    };
    return g_signal_connect_data(
        clock, phase, G_CALLBACK(+[](GdkFrameClock*, Stamp* stamp) {
            if (stamp->stamps->painted) {
                return;
            }
            stamp->stamps->*stamp->field = Clock::now();
            stamp->stamps->painted = stamp->field == &FrameStamps::after_paint;
        }),
        new Stamp{stamps, field},
        +[](gpointer data, GClosure*) { delete static_cast<Stamp*>(data); }, GConnectFlags(0));
}

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

ThemeChange change_theme(const ombrix::config::StoreHandle& store, GtkWidget* window,
                         const char* theme) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
    FrameStamps stamps;
    const std::pair<const char*, Clock::time_point FrameStamps::*> phases[] = {
        {"before-paint", &FrameStamps::before_paint},
        {"update", &FrameStamps::update},
        {"layout", &FrameStamps::layout},
        {"paint", &FrameStamps::paint},
        {"after-paint", &FrameStamps::after_paint}};
    std::vector<gulong> handlers;
    for (const auto& [phase, field] : phases) {
        handlers.push_back(stamp_at_end_of(clock, phase, &stamps, field));
    }
    const long faults_before = minor_page_faults();
    const auto start = Clock::now();
    store->update([&](ombrix::config::Config& c) { c.appearance.theme = theme; },
                  ombrix::config::SaveTiming::with_next_save);
    ThemeChange change;
    change.applied = ms_since(start);
    gtk_widget_queue_draw(window);
    pump_until([&] { return stamps.painted; });
    change.until_painted = ms_between(start, stamps.after_paint);
    change.frame = ms_between(stamps.before_paint, stamps.after_paint);
    change.styling = ms_between(stamps.update, stamps.layout);
    change.drawing = ms_between(stamps.layout, stamps.paint);
    change.page_faults = minor_page_faults() - faults_before;
    for (const gulong handler : handlers) {
        g_signal_handler_disconnect(clock, handler);
    }
    return change;
}

constexpr int settle_ms = 12000;

// Switching between two tabs (the last two of the window), until the frame that shows the
// other tab is painted.
void print_tab_switches(const ombrix::ui::MainWindowRef& window) {
    AdwTabView* view = window->tab_view.get().get();
    GtkWidget* widget = GTK_WIDGET(window->window.get().get());
    const int pages = adw_tab_view_get_n_pages(view);
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        AdwTabPage* page = adw_tab_view_get_nth_page(view, pages - 1 - i % 2);
        GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
        bool painted = false;
        const gulong handler = g_signal_connect_swapped(
            clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
        const auto start = Clock::now();
        adw_tab_view_set_selected_page(view, page);
        pump_until([&] { return painted; });
        times.push_back(ms_since(start));
        g_signal_handler_disconnect(clock, handler);
        pump_until([] { return false; }, 200);
    }
    std::sort(times.begin(), times.end());
    std::printf("switching between two tabs until painted: %.2f ms (median of 20; max %.2f)\n",
                times[times.size() / 2], times.back());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print_theme_changes(const ombrix::config::StoreHandle& store, GtkWidget* window,
                         std::size_t panes) {
    std::vector<double> applied, frame, styling, drawing, painted, faults;
    for (int i = 0; i < 10; ++i) {
        const ThemeChange change = change_theme(store, window, i % 2 ? "nord" : "dracula");
        applied.push_back(change.applied);
        frame.push_back(change.frame);
        styling.push_back(change.styling);
        drawing.push_back(change.drawing);
        painted.push_back(change.until_painted);
        faults.push_back(static_cast<double>(change.page_faults));
        pump_until([] { return false; }, 50);
    }
    std::printf("theme change with %zu panes: applied %.2f ms + its frame %.2f ms (styles and "
                "layout %.2f, drawing %.2f) = %.2f ms of work; painted %.2f ms after the change, "
                "%.0f page faults (medians of 10; work max %.2f ms)\n",
                panes, median(applied), median(frame), median(styling), median(drawing),
                median(applied) + median(frame), median(painted), median(faults),
                *std::max_element(frame.begin(), frame.end()) +
                    *std::max_element(applied.begin(), applied.end()));
}

bool all_running(const ombrix::ui::TabManager& tabs) {
    for (const auto& pane : tabs.all_panes()) {
        if (pane->child_pid() == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

int main() {
    // Each figure as soon as it is known, also when the output is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The renderer the program itself would choose on this machine.
    ombrix::app::choose_renderer(
        ombrix::app::gl_off_switch(gtk_get_major_version(), gtk_get_minor_version()));
    gtk_init();
    adw_init();
    AdwApplication* app =
        adw_application_new("io.github.zelvane.Ombrix.Benchmark", G_APPLICATION_NON_UNIQUE);
    g_application_register(G_APPLICATION(app), nullptr, nullptr);
    g_application_hold(G_APPLICATION(app));

    auto store = ombrix::config::ConfigStore::create(ombrix::config::Config{},
                                                     std::make_unique<ombrix::ui::MainLoopTimer>());
    auto catalogue =
        std::make_shared<ombrix::theme::ThemeCatalogue>(ombrix::theme::ThemeCatalogue::load());

    auto start = Clock::now();
    ombrix::ui::MainWindowRef window = ombrix::ui::build_main_window(app, store, catalogue);
    gtk_window_present(window->window.get().get());
    pump_until([&] { return all_running(*window->tabs); });
    std::printf("window with first shell running: %.1f ms (shell %s)\n", ms_since(start),
                window->tabs->all_panes()[0]->shell().c_str());
    std::printf("RSS with 1 tab: %ld KiB\n", rss_kib());

    double total = 0;
    for (int i = 1; i < 20; ++i) {
        auto tab_start = Clock::now();
        window->tabs->new_tab(std::nullopt);
        pump_until([&] { return all_running(*window->tabs); });
        total += ms_since(tab_start);
    }
    std::printf("new tab until its shell runs: %.1f ms (mean of 19)\n", total / 19);
    for (int i = 0; i < 100; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    std::printf("RSS with 20 tabs: %ld KiB\n", rss_kib());

    const int runs = 20;
    auto theme_start = Clock::now();
    for (int i = 0; i < runs; ++i) {
        // The window re-applies its theme as the store tells it (apply_window_theme).
        store->update(
            [&](ombrix::config::Config& c) { c.appearance.theme = i % 2 ? "nord" : "dracula"; },
            ombrix::config::SaveTiming::with_next_save);
    }
    std::printf("apply_window_theme with %zu panes: %.2f ms (mean of %d)\n",
                window->tabs->all_panes().size(), ms_since(theme_start) / runs, runs);
    gtk_window_destroy(window->window.get().get());
    window = {};
    pump_until([] { return false; }, 500);

    // Scale: 50 tabs in one window.
    window = ombrix::ui::build_main_window(app, store, catalogue);
    gtk_window_present(window->window.get().get());
    pump_until([&] { return all_running(*window->tabs); });
    // Settled: the shells have started and the cursor has stopped blinking (10 s after the
    // last input, as the toolkit's default).
    pump_until([] { return false; }, settle_ms);
    const long one_tab = rss_kib();
    const double idle_one = idle_cpu_percent(10.0);
    // What any theme change costs: the whole window restyled and redrawn around one terminal.
    print_theme_changes(store, GTK_WIDGET(window->window.get().get()), 1);
    print_fresh_memory_cost(GTK_WIDGET(window->window.get().get()));
    auto tabs_start = Clock::now();
    for (int i = 1; i < 50; ++i) {
        window->tabs->new_tab(std::nullopt);
        pump_until([&] { return all_running(*window->tabs); });
    }
    const double tabs_ms = ms_since(tabs_start);
    pump_until([] { return false; }, settle_ms);
    const long fifty_tabs = rss_kib();
    const double idle_fifty = idle_cpu_percent(10.0);
    std::printf("50 tabs: 49 opened in %.0f ms (%.1f ms each, until each shell runs); RSS %ld "
                "KiB with 1 tab, %ld KiB with 50 (%.2f MiB per extra tab); idle CPU over 10 s "
                "%.2f %% of a core with 1 tab, %.2f %% with 50\n",
                tabs_ms, tabs_ms / 49, one_tab, fifty_tabs,
                static_cast<double>(fifty_tabs - one_tab) / 1024.0 / 49, idle_one, idle_fifty);
    print_theme_changes(store, GTK_WIDGET(window->window.get().get()),
                        window->tabs->all_panes().size());
    print_tab_switches(window);
    gtk_window_destroy(window->window.get().get());
    window = {};
    pump_until([] { return false; }, 500);

    // Scale: one tab split into 16 panes (each split halves the focused pane, alternating).
    window = ombrix::ui::build_main_window(app, store, catalogue);
    gtk_window_present(window->window.get().get());
    gtk_window_set_default_size(window->window.get().get(), 1600, 1000);
    pump_until([&] { return all_running(*window->tabs); });
    pump_until([] { return false; }, 2000);
    const long one_pane = rss_kib();
    auto panes_start = Clock::now();
    for (int i = 1; i < 16; ++i) {
        if (i % 2 == 1) {
            window->tabs->split_vertical();
        } else {
            window->tabs->split_horizontal();
        }
        if (i % 4 == 0) {
            window->tabs->focus_next_pane();
        }
        pump_until([&] { return all_running(*window->tabs); });
    }
    const double panes_ms = ms_since(panes_start);
    pump_until([] { return false; }, settle_ms);
    const long sixteen = rss_kib();
    const double idle_sixteen = idle_cpu_percent(10.0);
    std::printf("16 panes in one tab: 15 splits in %.0f ms (%.1f ms each); RSS %ld KiB with 1 "
                "pane, %ld KiB with 16; idle CPU over 10 s %.2f %% of a core\n",
                panes_ms, panes_ms / 15, one_pane, sixteen, idle_sixteen);
    print_theme_changes(store, GTK_WIDGET(window->window.get().get()),
                        window->tabs->all_panes().size());

    gtk_window_destroy(window->window.get().get());
    window = {};
    pump_until([] { return false; }, 300);
    return 0;
}
