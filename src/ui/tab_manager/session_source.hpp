#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the panels may know of a window's tabs: one record per tab and a way to pick one. The
// tab list implements it; the sidebar reads nothing else of the tab list.
namespace ombrix::ui {

// What the shell of a tab's focused pane reports doing (nothing without shell integration).
struct SessionActivity {
    bool running = false;
    // The command line running, or the one whose outcome is shown (may be empty).
    std::string command_line;
    // How the last command line ended, until the next one starts.
    std::optional<int> exit_status;
    // Its duration as shown, when it is worth showing.
    std::optional<std::string> duration;
    bool operator==(const SessionActivity&) const = default;
};

struct Session {
    std::string title;
    std::size_t pane_count = 0;
    bool selected = false;
    SessionActivity activity;
    bool operator==(const Session&) const = default;
};

class SessionSource {
public:
    // One record per tab, in tab order.
    virtual std::vector<Session> sessions() const = 0;
    // Selects the tab at this position; does nothing for a position past the last tab.
    virtual void select_session(std::size_t position) = 0;

protected:
    ~SessionSource() = default;
};

} // namespace ombrix::ui
