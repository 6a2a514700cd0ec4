#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <string>
#include <string_view>
#include <vector>

// Whether a compiled message catalogue can be used. The C library trusts the file: a catalogue
// cut short makes it read past the end of the file, and a translation whose format directives
// differ from the English text's would make printf read arguments that are not there. Such a
// catalogue is not used; the program then speaks English.
namespace ombrix::app {

// Whether `bytes` is a whole catalogue: the header and both string tables inside the file, every
// string inside it and ended by a NUL, and every translation of a text with printf directives
// asking for the same arguments (by type, in order or by position) as the text itself.
bool is_usable_catalogue(std::string_view bytes);

// The catalogues of `domain` under `directory` that the C library may open for a locale name
// ("de_DE.UTF-8@euro"), most specific first: with and without territory, codeset (also in its
// normalized form, "utf8") and modifier.
std::vector<std::string> catalogue_paths(const std::string& directory, const std::string& domain,
                                         std::string_view locale);

} // namespace ombrix::app
