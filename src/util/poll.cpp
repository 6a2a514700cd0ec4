#include "util/poll.hpp"

#include <glib.h>

namespace ombrix::util {

void poll_then(std::chrono::milliseconds interval, int max_polls, std::function<bool()> waiting,
               std::function<void()> then) {
    struct Poll {
        std::function<bool()> waiting;
        std::function<void()> then;
        int polls_left;
    };
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
        [](gpointer data) -> gboolean {
            auto* poll = static_cast<Poll*>(data);
            if (poll->waiting() && --poll->polls_left > 0) {
                return G_SOURCE_CONTINUE;
            }
            poll->then();
            return G_SOURCE_REMOVE;
        },
        new Poll{std::move(waiting), std::move(then), max_polls},
        [](gpointer data) { delete static_cast<Poll*>(data); });
}

} // namespace ombrix::util
