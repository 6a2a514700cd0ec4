#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "ui/keys/action_table.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The configuration record: five sections whose member initialisers are the defaults. Its
// TOML form is config.toml; storage (paths, load, atomic save) lives in storage.hpp.
namespace ombrix::config {

inline constexpr std::string_view DEFAULT_THEME_NAME = "kitty-dark";

struct GeneralConfig {
    std::optional<std::string> shell;
    std::optional<std::string> working_directory;
    bool confirm_on_close = true;
    bool restore_window_state = true;
    bool operator==(const GeneralConfig&) const = default;
};

struct AppearanceConfig {
    std::string theme{DEFAULT_THEME_NAME};
    std::string app_font_family = "Poppins";
    std::string font_family = "Monospace";
    double font_size = 11.0;
    double line_spacing = 1.0;
    double opacity = 1.0;
    std::string cursor_shape = "block";
    std::string cursor_blink = "system";
    bool operator==(const AppearanceConfig&) const = default;
};

struct TerminalConfig {
    std::int64_t scrollback_lines = 10000;
    bool audible_bell = false;
    bool copy_on_select = false;
    // Bash, zsh and fish started by the program report their prompts and commands.
    bool shell_integration = true;
    // A command that ran at least this long and ends out of view is announced; 0: never.
    std::int64_t notify_after_seconds = 10;
    bool operator==(const TerminalConfig&) const = default;
};

// One accelerator text per window action, in GTK's accelerator notation. The action table
// names each key of the section and its default, so a new action brings its key with it.
struct ShortcutsConfig {
    std::array<std::string, ui::window_action_count> accelerators = ui::default_accelerators();

    std::string& operator[](ui::WindowAction action) {
        return accelerators[static_cast<std::size_t>(action)];
    }
    const std::string& operator[](ui::WindowAction action) const {
        return accelerators[static_cast<std::size_t>(action)];
    }
    bool operator==(const ShortcutsConfig&) const = default;
};

struct WindowConfig {
    std::int32_t width = 960;
    std::int32_t height = 640;
    bool is_maximized = false;
    bool sidebar_visible = false;
    bool operator==(const WindowConfig&) const = default;
};

struct Config {
    GeneralConfig general;
    AppearanceConfig appearance;
    TerminalConfig terminal;
    ShortcutsConfig shortcuts;
    WindowConfig window;

    static Config defaults() { return Config{}; }

    // Maps a TOML document onto the record (not yet normalised). Fails as a whole, with the
    // TOML reader's description, on a syntax error, a wrongly typed key or an out-of-range
    // width/height. Unknown keys and tables are ignored.
    static std::expected<Config, std::string> from_toml(std::string_view text);

    // Brings a configuration read from the file into the accepted ranges.
    void normalize();

    // The document text: tables and keys in record order, unset optional texts left out.
    std::expected<std::string, std::string> to_toml() const;

    bool operator==(const Config&) const = default;
};

// A read-only view of the process's one configuration, for whoever only reads it; changes go
// through its owner, config::ConfigStore (config_store.hpp). Used on the main thread only.
using ConfigHandle = std::shared_ptr<const Config>;

} // namespace ombrix::config
