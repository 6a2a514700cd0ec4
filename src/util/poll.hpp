#pragma once
// Core library: toolkit-free (GLib only).

#include <chrono>
#include <functional>

namespace ombrix::util {

// Looks at `waiting` on the main loop every `interval`, and runs `then` once it is false or
// after `max_polls` looks, whichever comes first. For a state the toolkit changes without a
// signal to follow (a widget's first layout, a dialog animating away); `then` must itself
// check that what it acts on still exists.
void poll_then(std::chrono::milliseconds interval, int max_polls, std::function<bool()> waiting,
               std::function<void()> then);

} // namespace ombrix::util
