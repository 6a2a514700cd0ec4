#pragma once

#include "gui_fixture.hpp"
#include "launched_app.hpp"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace ombrix::test {

// Launches of the real binary in a private HOME with its own configuration and data folders.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ombrix-app-test.XXXXXX";
        home_ = g_mkdtemp(pattern);
        env_ = {{"HOME", home_},
                {"XDG_CONFIG_HOME", home_ + "/.config"},
                {"XDG_DATA_HOME", home_ + "/.local/share"}};
        // On its first start in a home, fish generates completions with a background job that
        // runs for a minute; a window with a running program asks before it closes.
        g_mkdir_with_parents((home_ + "/.local/share/fish/generated_completions").c_str(), 0700);
    }
    void TearDown() override { remove_tree(home_); }

    std::string config_path() const { return home_ + "/.config/ombrix/config.toml"; }

    // Polls until the process shows `count` windows; returns them.
    std::vector<unsigned long> wait_for_windows(LaunchedApp& app, std::size_t count,
                                                int timeout_ms = 20000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        std::vector<unsigned long> windows;
        while (std::chrono::steady_clock::now() < deadline && app.running()) {
            windows = visible_windows_of(app.pid());
            if (windows.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return windows;
    }

    // Polls until the process shows exactly `count` windows.
    bool wait_for_window_count(LaunchedApp& app, std::size_t count, int timeout_ms = 15000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (visible_windows_of(app.pid()).size() != count) {
            if (std::chrono::steady_clock::now() > deadline || !app.running()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    static void close_window(unsigned long window) {
        std::string tool = std::string(OMBRIX_BUILD_DIR) + "/tests/gui/app/x11-close-window";
        ASSERT_EQ(std::system((tool + " " + std::to_string(window)).c_str()), 0);
    }

    std::string home_;
    std::map<std::string, std::string> env_;
};

} // namespace ombrix::test
