#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Finding the Latin key behind a key press on a non-Latin keyboard layout. Key values are GDK
// (X11) key values; key codes are hardware key codes as X11 reports them (evdev code + 8).
namespace ombrix::ui {

// True for key values every layout shares or that name a Latin character: ASCII, the Latin
// character sets and the function, cursor and keypad keys. A Cyrillic, Greek, Hebrew or other
// script letter is not.
bool is_latin_keyval(std::uint32_t keyval);

// The unshifted key value at this position on a US keyboard, for the keys that differ between
// layouts (digits, letters and punctuation of the main block); none for other key codes.
std::optional<std::uint32_t> us_keyval_at(std::uint32_t keycode);

// The key values to try after the pressed one matched nothing: none when the pressed key value
// is Latin (a layout's own Latin letters always count as they are); else the Latin key values
// the same key gives in the keymap's other groups, in group order; else the US-position key.
std::vector<std::uint32_t> fallback_keyvals(std::uint32_t keyval, std::uint32_t keycode,
                                            std::span<const std::uint32_t> other_group_keyvals);

} // namespace ombrix::ui
