#pragma once

#include "config/config_store.hpp"
#include "gui_fixture.hpp"
#include "terminal/process.hpp"
#include "theme/catalogue.hpp"
#include "ui/main_loop_timer.hpp"
#include "ui/window/main_window.hpp"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>

namespace ombrix::test {

// One of the window's widgets, borrowed: the window holds it (the record only weakly).
template <class T> T* widget(const GWeakPtr<T>& weak) {
    return weak.get().get();
}

// A real main window with real shells, in a private home.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        store_ =
            config::ConfigStore::create(config::Config{}, std::make_unique<ui::MainLoopTimer>());
        config_ = store_->view();
        // sh starts fastest; the tests do not depend on the shell's features.
        configure([](config::Config& c) { c.general.shell = "/bin/sh"; });
        catalogue_ = std::make_shared<theme::ThemeCatalogue>(theme::ThemeCatalogue::load());
    }
    void TearDown() override {
        if (window_ && window_->window.get()) {
            gtk_window_destroy(widget(window_->window));
        }
        window_.reset();
        pump_pending();
    }

    // Changes the configuration as a part of the program that does not save would (the
    // windows follow it); a later save writes it too.
    void configure(const std::function<void(config::Config&)>& edit) {
        store_->update(edit, config::SaveTiming::with_next_save);
    }

    void open_window() {
        window_ = ui::build_main_window(application(), store_, catalogue_);
        gtk_window_present(widget(window_->window));
        ASSERT_TRUE(wait_for_shells());
        // Laid out at its size: the terminals have their rows and the widgets their places.
        ASSERT_TRUE(wait_for_frames(GTK_WIDGET(window())));
    }

    // Waits until every pane of the window has a running shell.
    bool wait_for_shells() {
        return pump_until([&] {
            for (const auto& pane : tabs().all_panes()) {
                if (pane->child_pid() == 0) {
                    return false;
                }
            }
            return true;
        });
    }

    ui::TabManager& tabs() { return *window_->tabs; }
    AdwTabView* tab_view() { return widget(window_->tab_view); }
    GtkWindow* window() { return widget(window_->window); }
    int page_count() { return adw_tab_view_get_n_pages(tab_view()); }

    terminal::PaneRef focused() { return tabs().focused_pane(); }
    std::vector<terminal::PaneRef> selected_leaves() {
        const ui::TabEntry* entry = tabs().find(adw_tab_view_get_selected_page(tab_view()));
        return entry ? entry->tree->leaves() : std::vector<terminal::PaneRef>{};
    }

    // Waits until the pane's terminal shows this text.
    static bool comes_to_show(const terminal::PaneRef& pane, const std::string& text) {
        return pump_until(
            [&] { return terminal_text(pane->terminal()).find(text) != std::string::npos; });
    }

    void type(const terminal::PaneRef& pane, const char* text) {
        vte_terminal_feed_child(pane->terminal(), text, -1);
    }

    // Whether every one of these processes has ended (and been reaped).
    static bool all_ended(const std::vector<pid_t>& pids) {
        for (pid_t pid : pids) {
            if (kill(pid, 0) == 0) {
                return false;
            }
        }
        return true;
    }

    // Waits until the pane's shell runs the program, `sleep` unless named (login shells also start
    // short-lived children of their own while reading their profile, which must not be mistaken for
    // it).
    bool wait_for_child_program(const terminal::PaneRef& pane, const char* program = "sleep") {
        return pump_until([&] { return runs_program(pane->child_pid(), program); });
    }

    static bool runs_sleep(std::uint32_t shell_pid) { return runs_program(shell_pid, "sleep"); }

    // Whether a direct child of the shell runs this program.
    static bool runs_program(std::uint32_t shell_pid, const std::string& program) {
        GDir* dir = g_dir_open("/proc", 0, nullptr);
        if (dir == nullptr) {
            return false;
        }
        bool found = false;
        while (const char* name = g_dir_read_name(dir)) {
            std::string stat = read_file(std::string("/proc/") + name + "/stat");
            auto close = stat.rfind(')');
            auto open = stat.find('(');
            if (close == std::string::npos || open == std::string::npos) {
                continue;
            }
            std::string comm = stat.substr(open + 1, close - open - 1);
            unsigned state_char = 0, parent = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %u",
                            reinterpret_cast<char*>(&state_char), &parent) == 2 &&
                parent == shell_pid && comm == program) {
                found = true;
                break;
            }
        }
        g_dir_close(dir);
        return found;
    }

    TempHome home_;
    config::StoreHandle store_;
    config::ConfigHandle config_; // the store's configuration, read-only
    theme::CatalogueHandle catalogue_;
    ui::MainWindowRef window_;
};

} // namespace ombrix::test
