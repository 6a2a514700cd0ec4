#include "config/session_state.hpp"

#include "util/toml_prescan.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <toml++/toml.h>

namespace ombrix::config {
namespace {

constexpr std::int64_t min_window_extent = 100;
constexpr std::int64_t max_window_extent = 32768;
constexpr double min_share = 0.05;
constexpr double max_share = 0.95;
constexpr std::size_t max_text_length = 4096;

constexpr std::string_view orientation_name(SplitOrientation orientation) {
    return orientation == SplitOrientation::left_right ? "left_right" : "top_bottom";
}

// A wrong type anywhere makes the file one this program did not write: it is refused whole.
struct Refused {
    std::string why;
};

template <class T>
std::optional<T> value_of(const toml::table& table, std::string_view key, std::string_view where) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    auto value = node->value_exact<T>();
    if (!value) {
        throw Refused{"`" + std::string(key) + "` of " + std::string(where) +
                      " has the wrong type"};
    }
    return value;
}

const toml::array* tables_of(const toml::table& table, std::string_view key,
                             std::string_view where) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr || (!array->empty() && !array->is_array_of_tables())) {
        throw Refused{"`" + std::string(key) + "` of " + std::string(where) +
                      " is not a list of tables"};
    }
    return array;
}

// A text kept only when it can be what it says: no NUL, not absurdly long, and for paths
// absolute.
std::optional<std::string> usable_text(std::optional<std::string> text, bool path) {
    if (!text || text->empty() || text->size() > max_text_length ||
        text->find('\0') != std::string::npos || (path && !text->starts_with('/'))) {
        return std::nullopt;
    }
    return text;
}

std::int32_t clamped_extent(std::optional<std::int64_t> value, std::int32_t fallback) {
    if (!value) {
        return fallback;
    }
    return static_cast<std::int32_t>(std::clamp(*value, min_window_extent, max_window_extent));
}

std::size_t index_or_first(std::optional<std::int64_t> value, std::size_t count) {
    if (!value || *value < 0 || static_cast<std::uint64_t>(*value) >= count) {
        return 0;
    }
    return static_cast<std::size_t>(*value);
}

LayoutNode read_node(const toml::table& table) {
    LayoutNode node;
    if (auto split = value_of<std::string>(table, "split", "a layout node")) {
        if (*split != "left_right" && *split != "top_bottom") {
            throw Refused{"unknown split `" + *split + "`"};
        }
        node.is_split = true;
        node.orientation =
            *split == "left_right" ? SplitOrientation::left_right : SplitOrientation::top_bottom;
        const double share = value_of<double>(table, "share", "a split").value_or(0.5);
        node.share = std::isfinite(share) ? std::clamp(share, min_share, max_share) : 0.5;
        return node;
    }
    node.pane.directory = usable_text(value_of<std::string>(table, "directory", "a pane"), true);
    node.pane.shell = usable_text(value_of<std::string>(table, "shell", "a pane"), true);
    node.pane.command = usable_text(value_of<std::string>(table, "command", "a pane"), false);
    return node;
}

WindowState read_window(const toml::table& table, std::size_t& panes_left) {
    WindowState window;
    window.width = clamped_extent(value_of<std::int64_t>(table, "width", "a window"), 960);
    window.height = clamped_extent(value_of<std::int64_t>(table, "height", "a window"), 640);
    window.maximized = value_of<bool>(table, "maximized", "a window").value_or(false);
    window.sidebar_visible = value_of<bool>(table, "sidebar_visible", "a window").value_or(false);
    const auto selected = value_of<std::int64_t>(table, "selected_tab", "a window");
    if (const toml::array* tabs = tables_of(table, "tab", "a window")) {
        for (const toml::node& entry : *tabs) {
            const toml::table& tab_table = *entry.as_table();
            TabState tab;
            const auto focused = value_of<std::int64_t>(tab_table, "focused_pane", "a tab");
            if (const toml::array* nodes = tables_of(tab_table, "node", "a tab")) {
                for (const toml::node& node : *nodes) {
                    tab.layout.push_back(read_node(*node.as_table()));
                }
            }
            const auto panes = layout_pane_count(tab.layout);
            // A tree that is not one (or too deep) costs its tab, not the session.
            if (!panes || *panes > panes_left || window.tabs.size() == max_session_tabs) {
                continue;
            }
            panes_left -= *panes;
            tab.focused_pane = index_or_first(focused, *panes);
            window.tabs.push_back(std::move(tab));
        }
    }
    window.selected_tab = index_or_first(selected, window.tabs.size());
    return window;
}

} // namespace

std::optional<std::size_t> layout_pane_count(const std::vector<LayoutNode>& nodes) {
    // The depths of the parts still to come, innermost last.
    std::vector<std::size_t> pending{0};
    std::size_t panes = 0;
    for (const LayoutNode& node : nodes) {
        if (pending.empty()) {
            return std::nullopt; // nodes after a complete tree
        }
        const std::size_t depth = pending.back();
        pending.pop_back();
        if (node.is_split) {
            if (depth + 1 > max_session_tree_depth) {
                return std::nullopt;
            }
            pending.push_back(depth + 1);
            pending.push_back(depth + 1);
        } else {
            ++panes;
        }
    }
    if (!pending.empty()) {
        return std::nullopt; // a split without both parts, or no node at all
    }
    return panes;
}

std::string session_to_toml(const SessionState& session) {
    toml::table document;
    document.insert("format_version", session_format_version);
    toml::array windows;
    for (const WindowState& window : session.windows) {
        toml::table window_table;
        window_table.insert("width", static_cast<std::int64_t>(window.width));
        window_table.insert("height", static_cast<std::int64_t>(window.height));
        window_table.insert("maximized", window.maximized);
        window_table.insert("sidebar_visible", window.sidebar_visible);
        window_table.insert("selected_tab", static_cast<std::int64_t>(window.selected_tab));
        toml::array tabs;
        for (const TabState& tab : window.tabs) {
            toml::table tab_table;
            tab_table.insert("focused_pane", static_cast<std::int64_t>(tab.focused_pane));
            toml::array nodes;
            for (const LayoutNode& node : tab.layout) {
                toml::table node_table;
                if (node.is_split) {
                    node_table.insert("split", std::string(orientation_name(node.orientation)));
                    node_table.insert("share", node.share);
                } else {
                    for (const auto& [key, value] : {std::pair{"directory", &node.pane.directory},
                                                     std::pair{"shell", &node.pane.shell},
                                                     std::pair{"command", &node.pane.command}}) {
                        if (*value) {
                            node_table.insert(key, **value);
                        }
                    }
                }
                nodes.push_back(std::move(node_table));
            }
            tab_table.insert("node", std::move(nodes));
            tabs.push_back(std::move(tab_table));
        }
        window_table.insert("tab", std::move(tabs));
        windows.push_back(std::move(window_table));
    }
    document.insert("window", std::move(windows));
    std::ostringstream out;
    out << "# The windows, tabs and split panes of the last session, brought back at the next "
           "start.\n# Written by the program; edits are read, but overwritten at the next "
           "change.\n\n";
    out << toml::toml_formatter(document) << '\n';
    return out.str();
}

std::expected<SessionState, std::string> session_from_toml(std::string_view text) {
    if (text.size() > max_session_file_size) {
        return std::unexpected("larger than " + std::to_string(max_session_file_size) + " bytes");
    }
    if (auto refused = util::refuse_hostile_toml(text)) {
        return std::unexpected("refused: " + std::move(*refused));
    }
    toml::table document;
#if TOML_EXCEPTIONS
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return std::unexpected(std::string(error.description()));
    }
#else
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        return std::unexpected(std::string(parsed.error().description()));
    }
    document = std::move(parsed).table();
#endif
    try {
        const auto version = value_of<std::int64_t>(document, "format_version", "the file");
        if (!version) {
            return std::unexpected(std::string("no format_version"));
        }
        if (*version != session_format_version) {
            return std::unexpected("format version " + std::to_string(*version) +
                                   " is not one this program reads");
        }
        SessionState session;
        std::size_t panes_left = max_session_panes;
        if (const toml::array* windows = tables_of(document, "window", "the file")) {
            for (const toml::node& entry : *windows) {
                if (session.windows.size() == max_session_windows || panes_left == 0) {
                    break;
                }
                session.windows.push_back(read_window(*entry.as_table(), panes_left));
            }
        }
        return session;
    } catch (const Refused& refused) {
        return std::unexpected(refused.why);
    }
}

} // namespace ombrix::config
