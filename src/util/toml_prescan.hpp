#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A cheap look at TOML text before the TOML library parses it. The library recurses once per
// nesting level and per dotted-key part, so a one-line file can overflow the stack, and some
// characters outside strings reach undefined behaviour inside it. Such text is refused here.
namespace ombrix::util {

// Far above any real configuration or theme file.
inline constexpr std::size_t max_toml_nesting = 100;
inline constexpr std::size_t max_toml_key_parts = 100;

// Why the text must not reach the TOML library, or nothing when it may.
std::optional<std::string> refuse_hostile_toml(std::string_view text);

} // namespace ombrix::util
