#pragma once

#include "config/config_store.hpp"
#include "terminal/launch_options.hpp"

#include <gio/gio.h>

namespace ombrix::app {

// The "command-line" handler: runs in the primary instance for every launch. Stores a given
// theme into the configuration (saved with the next save of another change), puts the launch's
// command and directory into next_launch for the window that the activation it ends with opens, and
// returns 0. Help and version (normally answered in main already) are printed for the launching
// process and open no window.
int handle_command_line(GApplication* application, GApplicationCommandLine* command_line,
                        config::ConfigStore& store, terminal::LaunchOptions& next_launch);

} // namespace ombrix::app
