// Sessions that come back: the real program, its real state file, kill -9 and starting again.
#include "app_fixture.hpp"
#include "config/session_file.hpp"
#include "config/session_state.hpp"

#include <chrono>
#include <cmath>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace ombrix::test {
namespace {

using config::LayoutNode;
using config::SessionState;
using config::SplitOrientation;
using config::TabState;
using config::WindowState;

class SessionRestoreTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // sh reports no directory: where its shell is comes from /proc, as for any such shell.
        g_mkdir_with_parents((home_ + "/.config/ombrix").c_str(), 0700);
        std::ofstream(config_path()) << "[general]\nshell = \"/bin/sh\"\n";
    }

    std::string state_path() const { return home_ + "/.local/state/ombrix/session.toml"; }
    std::string directory(int n) const { return home_ + "/work/d" + std::to_string(n); }

    LayoutNode pane(int n) {
        g_mkdir_with_parents(directory(n).c_str(), 0700);
        LayoutNode node;
        node.pane.directory = directory(n);
        return node;
    }
    static LayoutNode split(SplitOrientation orientation, double share) {
        LayoutNode node;
        node.is_split = true;
        node.orientation = orientation;
        node.share = share;
        return node;
    }

    // 3 windows, 8 tabs, 20 panes; each window's selected tab (the one laid out on screen) is
    // split three or four ways at uneven shares.
    SessionState arranged_session() {
        const auto lr = SplitOrientation::left_right;
        const auto tb = SplitOrientation::top_bottom;
        int n = 0;
        auto next = [&] {
            return pane(n++);
        };
        auto four = [&](double a, double b, double c) {
            return std::vector<LayoutNode>{split(lr, a), next(), split(tb, b), next(),
                                           split(lr, c), next(), next()};
        };
        WindowState first;
        first.width = 1000;
        first.height = 700;
        first.sidebar_visible = true;
        first.tabs = {TabState{four(0.3, 0.6, 0.4), 2},
                      TabState{{split(tb, 0.7), next(), split(lr, 0.5), next(), next()}, 1},
                      TabState{{next()}, 0}};
        WindowState second;
        second.width = 900;
        second.height = 600;
        second.selected_tab = 1;
        second.tabs = {TabState{{split(lr, 0.5), next(), next()}, 0},
                       TabState{four(0.65, 0.35, 0.55), 3}, TabState{{next()}, 0}};
        WindowState third;
        third.width = 800;
        third.height = 560;
        third.tabs = {TabState{four(0.25, 0.5, 0.75), 0}, TabState{{next()}, 0}};
        EXPECT_EQ(n, 20);
        return SessionState{{first, second, third}};
    }

    std::optional<SessionState> read_state() const {
        std::ifstream in(state_path());
        if (!in) {
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto state = config::session_from_toml(text.str());
        return state ? std::optional<SessionState>(*state) : std::nullopt;
    }

    // The windows (in any order), tabs, trees, directories and focused panes match; every
    // divider within 2 % of its share.
    static testing::AssertionResult same_layout(const SessionState& expected,
                                                const SessionState& actual) {
        if (expected.windows.size() != actual.windows.size()) {
            return testing::AssertionFailure()
                   << actual.windows.size() << " windows, not " << expected.windows.size();
        }
        for (const WindowState& want : expected.windows) {
            bool found = false;
            for (const WindowState& got : actual.windows) {
                if (matches(want, got)) {
                    found = true;
                }
            }
            if (!found) {
                return testing::AssertionFailure()
                       << "no window like the one of " << want.tabs.size() << " tabs, first "
                       << want.tabs[0].layout.size() << " nodes\n"
                       << config::session_to_toml(actual);
            }
        }
        return testing::AssertionSuccess();
    }
    static bool matches(const WindowState& want, const WindowState& got) {
        if (want.tabs.size() != got.tabs.size() || want.selected_tab != got.selected_tab ||
            want.sidebar_visible != got.sidebar_visible) {
            return false;
        }
        for (std::size_t t = 0; t < want.tabs.size(); ++t) {
            const TabState& a = want.tabs[t];
            const TabState& b = got.tabs[t];
            if (a.focused_pane != b.focused_pane || a.layout.size() != b.layout.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.layout.size(); ++i) {
                const LayoutNode& x = a.layout[i];
                const LayoutNode& y = b.layout[i];
                if (x.is_split != y.is_split || (x.is_split && x.orientation != y.orientation) ||
                    (x.is_split && std::abs(x.share - y.share) > 0.02) ||
                    (!x.is_split && x.pane.directory != y.pane.directory)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Waits until the program has written a state file that matches.
    testing::AssertionResult wait_for_state(const SessionState& expected, int timeout_ms = 20000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        testing::AssertionResult last = testing::AssertionFailure() << "no state file";
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto state = read_state()) {
                last = same_layout(expected, *state);
                if (last) {
                    return last;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    }

    static long long modified_ns(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return -1;
        }
        return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
};

// Three windows, eight tabs and twenty panes come back after kill -9, twice over: the layout
// the program wrote after restoring is the one it was given, and a kill in the middle leaves a
// file it restores again.
TEST_F(SessionRestoreTest, ALayoutComesBackAfterKillNine) {
    const SessionState session = arranged_session();
    ASSERT_TRUE(config::save_session(session, state_path()).has_value());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "after kill -9");
        const long long before = modified_ns(state_path());
        LaunchedApp app({}, env_, home_, "session" + std::to_string(round));
        ASSERT_EQ(wait_for_windows(app, 3).size(), 3u) << app.standard_error();
        // What is checked is the file the program wrote after restoring, not the one given.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (modified_ns(state_path()) == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(modified_ns(state_path()), before) << "the program wrote no state";
        ASSERT_TRUE(wait_for_state(session)) << app.standard_error();
        // Every pane's shell runs where the session left it (sh reports nothing: /proc).
        const std::string cwds =
            run_command("for p in $(pgrep -P " + std::to_string(app.pid()) +
                        " -x sh); do readlink /proc/$p/cwd; done | sort | tr '\\n' ' '");
        for (int n = 0; n < 20; ++n) {
            EXPECT_NE(cwds.find(directory(n) + " "), std::string::npos) << directory(n);
        }
        ASSERT_EQ(::kill(app.pid(), SIGKILL), 0);
        app.wait(5000);
        ASSERT_TRUE(read_state().has_value()) << "a kill leaves a whole file";
    }
}

// A launch with a command opens just its window and leaves the saved session for the next
// plain start; --no-restore does the same.
TEST_F(SessionRestoreTest, ALaunchWithACommandLeavesTheSavedSessionAlone) {
    const SessionState session = arranged_session();
    ASSERT_TRUE(config::save_session(session, state_path()).has_value());
    const long long saved_at = modified_ns(state_path());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-e", "sleep 600"}, std::vector<std::string>{"--no-restore"}}) {
        SCOPED_TRACE(args[0]);
        LaunchedApp app(args, env_, home_, "launch");
        ASSERT_EQ(wait_for_windows(app, 1).size(), 1u) << app.standard_error();
        // Its window must not reach the state file (a change is written within a second).
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(visible_windows_of(app.pid()).size(), 1u);
        EXPECT_EQ(modified_ns(state_path()), saved_at);
        ASSERT_EQ(::kill(app.pid(), SIGKILL), 0);
        app.wait(5000);
    }
    LaunchedApp plain({}, env_, home_, "plain");
    EXPECT_EQ(wait_for_windows(plain, 3).size(), 3u) << plain.standard_error();
    EXPECT_TRUE(wait_for_state(session));
}

// A state file that cannot be used starts a plain window, says so once, and is kept beside.
TEST_F(SessionRestoreTest, ABrokenStateFileStartsAPlainWindowAndIsKept) {
    g_mkdir_with_parents((home_ + "/.local/state/ombrix").c_str(), 0700);
    std::ofstream(state_path()) << "format_version = 1\n[[window]]\nwidth = \"broken\"\n";
    LaunchedApp app({}, env_, home_, "broken");
    ASSERT_EQ(wait_for_windows(app, 1).size(), 1u) << app.standard_error();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(visible_windows_of(app.pid()).size(), 1u);
    const std::string errors = app.standard_error();
    EXPECT_NE(errors.find("cannot be restored"), std::string::npos) << errors;
    EXPECT_NE(errors.find(state_path() + ".bak"), std::string::npos) << errors;
    std::ifstream backup(state_path() + ".bak");
    std::stringstream kept;
    kept << backup.rdbuf();
    EXPECT_NE(kept.str().find("broken"), std::string::npos);
    // The program's own session (one window, one tab) replaces the broken file.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<SessionState> state;
    while (std::chrono::steady_clock::now() < deadline &&
           !((state = read_state()) && state->windows.size() == 1 &&
             state->windows[0].tabs.size() == 1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->windows.size(), 1u);
    ASSERT_EQ(::kill(app.pid(), SIGKILL), 0);
    app.wait(5000);
}

} // namespace
} // namespace ombrix::test
