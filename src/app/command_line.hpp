#pragma once

#include "config/config.hpp"

#include <gio/gio.h>

namespace ombrix::app {

// The "command-line" handler: runs in the primary instance for every launch. Stores a given
// theme into the configuration and activates the application (one new window); returns 0.
// Help and version (normally answered in main already) are printed for the launching process
// and open no window.
int handle_command_line(GApplication* application, GApplicationCommandLine* command_line,
                        const config::ConfigHandle& config);

} // namespace ombrix::app
