#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the panels may know of a window's tabs: one record per tab and a way to pick one. The
// tab list implements it; the sidebar reads nothing else of the tab list.
namespace ombrix::ui {

struct Session {
    std::string title;
    std::size_t pane_count = 0;
    bool selected = false;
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
