// The session's state file: what it holds, how it is written, and what a broken or hostile one
// does (nothing worse than a plain start).
#include "config/session_file.hpp"
#include "config/session_state.hpp"
#include "support/temp_files.hpp"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::config {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

LayoutNode pane(std::optional<std::string> directory, std::optional<std::string> shell = {},
                std::optional<std::string> command = {}) {
    LayoutNode node;
    node.pane = PaneState{std::move(directory), std::move(shell), std::move(command)};
    return node;
}

LayoutNode split(SplitOrientation orientation, double share) {
    LayoutNode node;
    node.is_split = true;
    node.orientation = orientation;
    node.share = share;
    return node;
}

// Two windows: one with a tab split three ways (an editor, a build and a log pane) and a tab
// running fish; one maximized with a single pane.
SessionState sample_session() {
    WindowState first;
    first.width = 1200;
    first.height = 800;
    first.sidebar_visible = true;
    first.selected_tab = 1;
    first.tabs.push_back(TabState{
        {split(SplitOrientation::left_right, 0.6), pane("/home/me/src/editor"),
         split(SplitOrientation::top_bottom, 0.3), pane("/home/me/src/build"), pane(std::nullopt)},
        2});
    first.tabs.push_back(TabState{{pane("/tmp", "/usr/bin/fish")}, 0});
    WindowState second;
    second.maximized = true;
    second.tabs.push_back(TabState{{pane("/var/log", std::nullopt, "journalctl -f")}, 0});
    return SessionState{{first, second}};
}

TEST(SessionState, RoundTripsThroughItsText) {
    const SessionState session = sample_session();
    const std::string text = session_to_toml(session);
    EXPECT_NE(text.find("format_version = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("[[window.tab.node]]"), std::string::npos) << text;
    auto read = session_from_toml(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, session);

    // No windows is a session too (the next start opens a plain window).
    auto empty = session_from_toml(session_to_toml(SessionState{}));
    ASSERT_TRUE(empty.has_value()) << empty.error();
    EXPECT_TRUE(empty->windows.empty());
}

TEST(SessionState, RefusesWhatItDidNotWrite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "no format_version"},
        {"window = 3", "no format_version"},
        {"format_version = 2\n", "format version 2"},
        {"format_version = \"1\"\n", "wrong type"},
        {"format_version = 1\n[[window]]\nwidth = \"wide\"\n", "wrong type"},
        {"format_version = 1\nwindow = [1, 2]\n", "not a list of tables"},
        {"format_version = 1\n[[window]]\n[[window.tab]]\n[[window.tab.node]]\nsplit = "
         "\"diagonal\"\n",
         "unknown split"},
        {"format_version = 1\n[[window]\n", ""},
        {"\xff\xfe garbage", ""},
    };
    for (const auto& [text, why] : cases) {
        auto read = session_from_toml(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_NE(read.error().find(why), std::string::npos) << text << " -> " << read.error();
    }
}

TEST(SessionState, ChecksValuesInsteadOfTrustingThem) {
    const std::string text = R"(format_version = 1
[[window]]
width = -5
height = 999999999
selected_tab = 7
[[window.tab]]
focused_pane = 12
[[window.tab.node]]
split = "top_bottom"
share = 3.5
[[window.tab.node]]
directory = "relative/dir"
shell = "fish"
[[window.tab.node]]
directory = "/ok"
[[window.tab]]
focused_pane = -1
[[window.tab.node]]
split = "left_right"
[[window.tab.node]]
directory = "/only/one/part"
)";
    auto read = session_from_toml(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    ASSERT_EQ(read->windows.size(), 1u);
    const WindowState& window = read->windows[0];
    EXPECT_EQ(window.width, 100);
    EXPECT_EQ(window.height, 32768);
    // The second tab's tree lacks a part: that tab is left out, the first kept.
    ASSERT_EQ(window.tabs.size(), 1u);
    EXPECT_EQ(window.selected_tab, 0u);
    const TabState& tab = window.tabs[0];
    EXPECT_EQ(tab.focused_pane, 0u);
    ASSERT_EQ(tab.layout.size(), 3u);
    EXPECT_DOUBLE_EQ(tab.layout[0].share, 0.95);
    EXPECT_EQ(tab.layout[1].pane, PaneState{});
    EXPECT_EQ(tab.layout[2].pane.directory, "/ok");
}

TEST(SessionState, TreesAreCheckedWithoutRecursion) {
    struct Case {
        std::vector<LayoutNode> nodes;
        std::optional<std::size_t> panes;
    };
    const auto leaf = pane("/");
    const auto fork = split(SplitOrientation::left_right, 0.5);
    std::vector<LayoutNode> deepest;
    for (std::size_t i = 0; i < max_session_tree_depth; ++i) {
        deepest.push_back(fork);
        deepest.push_back(leaf);
    }
    deepest.push_back(leaf);
    std::vector<LayoutNode> too_deep = deepest;
    too_deep.insert(too_deep.begin(), {fork, leaf});
    const Case cases[] = {
        {{}, std::nullopt},
        {{leaf}, 1},
        {{leaf, leaf}, std::nullopt},
        {{fork, leaf}, std::nullopt},
        {{fork, leaf, leaf}, 2},
        {{fork, fork, leaf, leaf, leaf}, 3},
        {{fork, leaf, fork, leaf, leaf}, 3},
        {deepest, max_session_tree_depth + 1},
        {too_deep, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout_pane_count(c.nodes), c.panes) << c.nodes.size() << " nodes";
    }
}

// A file that asks for thousands of tabs, or one split ten thousand levels deep, is trimmed or
// refused quickly, never restored in full.
TEST(SessionState, AbsurdSessionsAreCapped) {
    std::string many = "format_version = 1\n";
    for (int w = 0; w < 40; ++w) {
        many += "[[window]]\n";
        for (int t = 0; t < 300; ++t) {
            many += "[[window.tab]]\n[[window.tab.node]]\ndirectory = \"/tmp\"\n";
        }
    }
    auto read = session_from_toml(many);
    ASSERT_TRUE(read.has_value()) << read.error();
    std::size_t panes = 0;
    for (const WindowState& window : read->windows) {
        EXPECT_LE(window.tabs.size(), max_session_tabs);
        panes += window.tabs.size();
    }
    EXPECT_LE(read->windows.size(), max_session_windows);
    EXPECT_EQ(panes, max_session_panes);

    std::string deep = "format_version = 1\n[[window]]\n[[window.tab]]\n";
    for (int i = 0; i < 10000; ++i) {
        deep += "[[window.tab.node]]\nsplit = \"left_right\"\n";
    }
    auto deep_read = session_from_toml(deep);
    ASSERT_TRUE(deep_read.has_value()) << deep_read.error();
    EXPECT_TRUE(deep_read->windows.at(0).tabs.empty());

    EXPECT_FALSE(session_from_toml(std::string(max_session_file_size + 1, '#')).has_value());
}

TEST(SessionFile, IsWrittenPrivatelyAndReadBack) {
    TempDir dir;
    const std::string path = dir / "state/ombrix/session.toml";
    ASSERT_TRUE(save_session(sample_session(), path).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((dir / "state/ombrix").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(load_session(path), sample_session());

    // A link planted at the path is replaced, not followed.
    const std::string elsewhere = dir / "elsewhere";
    write_file(elsewhere, "precious");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    ASSERT_TRUE(save_session(sample_session(), path).has_value());
    EXPECT_EQ(read_file(elsewhere), "precious");
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(SessionFile, AFileThatCannotBeUsedIsKeptBesideAndNothingIsRestored) {
    TempDir dir;
    const std::string path = dir / "session.toml";
    EXPECT_EQ(load_session(path), std::nullopt); // none yet

    for (const std::string& content :
         {std::string(""), std::string("  \n"), std::string("format_version = 9\n"),
          std::string("not toml at all [[[")}) {
        write_file(path, content);
        EXPECT_EQ(load_session(path), std::nullopt) << content;
        ASSERT_TRUE(::access((path + ".bak").c_str(), F_OK) == 0) << content;
        EXPECT_EQ(read_file(path + ".bak"), content);
        // The backup is never replaced: the next broken file takes the next free name.
        ASSERT_EQ(::unlink((path + ".bak").c_str()), 0);
    }

    // Neither a directory nor a FIFO in its place hangs or crashes the start.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(load_session(path), std::nullopt);
}

} // namespace
} // namespace ombrix::config
