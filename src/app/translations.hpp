#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The program's texts in the user's language, from the catalogues of the build tree or of the
// installation.
namespace ombrix::app {

// Where the catalogues are for the program at `executable`: po/ beside a program run from its
// build tree; else the installation's locale directory found from the program's own place (the
// path from `bindir` to `localedir`, so a staged or moved installation finds its own); else
// `localedir` itself. `is_directory` answers for a path.
std::string locale_directory(std::string_view executable, std::string_view bindir,
                             std::string_view localedir,
                             const std::function<bool(const std::string&)>& is_directory);

// Takes the locale from the environment and binds the program's text domain. Missing or broken
// catalogues leave the English texts.
void use_translations();

} // namespace ombrix::app
