#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "config/config.hpp"

#include <expected>
#include <optional>
#include <string>

// Reading config.toml at start-up and writing it back atomically.
namespace ombrix::config {

// The configuration of this start-up. A missing file yields the defaults, which are saved at
// once; an unreadable or unparsable file yields a "Warning: ..." line on standard error and
// the defaults, leaving the file untouched. A config.toml link that can never be saved (its
// chain loops, or it ends at a device, a FIFO or a directory) gets the same warning, which
// also says so. Temporary files of an interrupted save (config.toml.XXXXXX, this user's, older
// than a minute) are removed first. Never fails.
Config load_config();

// Writes the whole record to config.toml through a fresh temporary file and an atomic rename,
// keeping the file's mode. A config.toml link is followed and kept; one that cannot be saved
// is left alone, and so is a file the user cannot read or has made read-only (load_config
// says once that settings will not be saved). A config.toml that does not hold a usable
// configuration is first kept under the first free name of config.toml.bak, config.toml.bak.1, ...
// (an existing file is never replaced), with a line on standard error naming it. Returns one of the
// fixed error texts on failure; callers ignore it.
std::expected<void, std::string> save_config(const Config& config);

// The same against an explicit configuration directory instead of config_dir().
Config load_config(const std::string& directory);

// Why no save can reach config.toml, as the end of "Settings will not be saved: ..." (the file
// cannot be read or is read-only, its link cannot be saved through, its folder cannot be
// written); nothing when saves can.
std::optional<std::string> why_settings_are_not_saved();
std::optional<std::string> why_settings_are_not_saved(const std::string& directory);

// flush_to_disk makes the new content durable before the rename, so a crash right after a
// save cannot leave an empty config.toml behind. The other saves always flush; turning it
// off is for measuring what the flush costs.
std::expected<void, std::string> save_config(const Config& config, const std::string& directory,
                                             bool flush_to_disk = true);

} // namespace ombrix::config
