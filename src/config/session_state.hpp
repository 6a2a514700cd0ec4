#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layout of every window as the last session left it: what a later start brings back.
// Scrollback and running programs are not part of it; a restored pane starts a fresh shell.
namespace ombrix::config {

inline constexpr std::int64_t session_format_version = 1;

// Beyond these a session file is trimmed (further windows, tabs and panes are left out) or, for
// a tab's split tree, refused: restoring must stay quick, and a hostile file must not make the
// program spawn shells without end.
inline constexpr std::size_t max_session_windows = 16;
inline constexpr std::size_t max_session_tabs = 64;       // per window
inline constexpr std::size_t max_session_panes = 256;     // in all
inline constexpr std::size_t max_session_tree_depth = 32; // splits from a tab's root to a pane
inline constexpr std::size_t max_session_file_size = 1024 * 1024;

// One pane: where its shell was, and what started it when not the configured shell.
struct PaneState {
    // The shell's working directory (absolute), if known.
    std::optional<std::string> directory;
    // A shell other than the configured one (the sidebar's shell buttons): restored with it.
    std::optional<std::string> shell;
    // A program started instead of a shell (a launch's command). Kept for the record only: a
    // restored pane starts the configured shell and runs nothing by itself.
    std::optional<std::string> command;
    bool operator==(const PaneState&) const = default;
};

// How a split places its two parts.
enum class SplitOrientation { left_right, top_bottom };

// A tab's split tree in pre-order: a split node is followed by its first part's nodes, then
// its second part's. A tree of one pane is a single pane node.
struct LayoutNode {
    bool is_split = false;
    // Split nodes: the orientation, and the first part's share of the space (0..1).
    SplitOrientation orientation = SplitOrientation::left_right;
    double share = 0.5;
    // Pane nodes.
    PaneState pane;
    bool operator==(const LayoutNode&) const = default;
};

struct TabState {
    std::vector<LayoutNode> layout;
    // The focused pane: its position among the tab's panes in tree order.
    std::size_t focused_pane = 0;
    bool operator==(const TabState&) const = default;
};

struct WindowState {
    std::int32_t width = 960;
    std::int32_t height = 640;
    bool maximized = false;
    bool sidebar_visible = false;
    std::size_t selected_tab = 0;
    std::vector<TabState> tabs;
    bool operator==(const WindowState&) const = default;
};

struct SessionState {
    std::vector<WindowState> windows;
    bool operator==(const SessionState&) const = default;
};

// Whether nodes form exactly one well-formed tree within the depth limit; its pane count.
std::optional<std::size_t> layout_pane_count(const std::vector<LayoutNode>& nodes);

// The TOML text of a session, with its format version.
std::string session_to_toml(const SessionState& session);

// Reads a session from TOML text. Refused (with a description) when the text is not TOML, is
// of another format version, or holds a value of the wrong type or a tree that is not one; a
// session beyond the limits above is trimmed. Values are checked, not trusted: sizes are
// clamped, shares kept inside 0.05..0.95, a selection or focus out of range taken as the first,
// relative directories dropped.
std::expected<SessionState, std::string> session_from_toml(std::string_view text);

} // namespace ombrix::config
