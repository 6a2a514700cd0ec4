#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "terminal/environment.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

// The hooks that make bash, zsh and fish report their prompts and command lines (reports as in
// shell_report.hpp). The hooks are files in the data directory, loaded without any change to
// the user's own start-up files: bash reads them at the end of the terminal's bash start-up
// file (after the user's login files), zsh through ZDOTDIR pointing at a .zshenv that gives
// ZDOTDIR back before reading the user's, fish from its vendor configuration found through
// XDG_DATA_DIRS. Each shell takes back every variable set for this, so the programs it starts
// see their usual environment. Besides the terminal's own reports, the hooks signal the
// standard shell properties of newer terminal libraries (precmd, preexec, postexec), which
// older ones ignore.
namespace ombrix::terminal {

extern const std::string_view bash_integration_script;
extern const std::string_view zsh_startup_file;
extern const std::string_view zsh_integration_script;
extern const std::string_view fish_integration_script;

// Where each goes below the integration directory.
inline constexpr std::string_view bash_integration_name = "ombrix.bash";
inline constexpr std::string_view zsh_directory_name = "zsh";
inline constexpr std::string_view fish_vendor_name = "fish/vendor_conf.d/ombrix.fish";

// Whether the shell of this name gets hooks.
bool has_shell_hooks(std::string_view shell_name);

// Writes the hooks into dir (as write_installed_files does).
std::expected<void, std::string> write_shell_integration(const std::string& dir);

// data_dir()/shell-integration with the hooks written there the first time this process asks
// and again whenever one is missing; none without a data directory or when the directory is
// refused (said once per directory on standard error).
std::optional<std::string> install_shell_integration();

// Arranges for a login shell of this name to load its hooks from integration_dir with this
// token, given the arguments and environment it starts with after the helper set-up
// (keep_helpers_after_profile). Returns false and changes nothing when the shell gets none:
// a shell without hooks, or a bash that does not read the terminal's start-up file.
bool add_shell_hooks(std::string_view shell_name, const std::vector<std::string>& args,
                     Environment& environment, const std::string& integration_dir,
                     const std::string& token);

} // namespace ombrix::terminal
