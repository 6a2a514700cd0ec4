#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "config/session_state.hpp"

#include <expected>
#include <optional>
#include <string>

// The session's file: state_dir()/session.toml.
namespace ombrix::config {

// Where the session is kept; none without a home directory.
std::optional<std::string> session_file_path();

// The saved session, or none when there is nothing to restore: no file, or one that cannot be
// used (unreadable, empty, not TOML, another format version, a wrong value), which is also kept
// under a free backup name beside it so the next save cannot destroy it. Says why on standard
// error, except for a missing file (every first start).
std::optional<SessionState> load_session(const std::string& path);

// Writes the session with mode 0600 to a fresh file renamed over path (a link at path is
// replaced, not followed), creating its directory (0700) if needed.
std::expected<void, std::string> save_session(const SessionState& session, const std::string& path);

} // namespace ombrix::config
