#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <map>
#include <string>

// Variables this process sets for its own toolkit before the toolkit starts (the renderer
// choice). The programs it launches must see the environment as the user left it, so the
// values from before are remembered here and put back into every child environment.
namespace ombrix::util {

// Sets name=value in this process's environment, remembering the value it had (or that it
// was unset) the first time the name is set. Call before any thread starts.
void set_for_toolkit(const std::string& name, const std::string& value);

// Puts the user's value (or its absence) back into this process's environment, for a variable
// set with set_for_toolkit that the toolkit needs only while it starts; other names are left
// alone. Meant for while other threads may read the environment: the entry is replaced or
// removed in place, so the environment's array is neither moved nor freed under a reader.
void restore_for_toolkit(const std::string& name);

// Puts the remembered values back into an environment copied from this process: a variable
// that was unset before is removed, any other gets its earlier value.
void restore_toolkit_variables(std::map<std::string, std::string>& environment);

} // namespace ombrix::util
