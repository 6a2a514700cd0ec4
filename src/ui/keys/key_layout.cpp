#include "ui/keys/key_layout.hpp"

#include <algorithm>
#include <array>

namespace ombrix::ui {

bool is_latin_keyval(std::uint32_t keyval) {
    // Latin-1 (with ASCII), Latin-2, -3 and -4.
    if (keyval < 0x400) {
        return true;
    }
    // Latin-8 and Latin-9 additions.
    if ((keyval >= 0x12a1 && keyval <= 0x12ff) || (keyval >= 0x13bc && keyval <= 0x13be)) {
        return true;
    }
    // Function, cursor, keypad, modifier and dead keys are the same on every layout.
    if (keyval >= 0xfe00 && keyval <= 0xffff) {
        return true;
    }
    // Unicode key values: Latin Extended-A and -B, and Latin Extended Additional.
    if (keyval >= 0x1000000) {
        std::uint32_t code = keyval - 0x1000000;
        return code < 0x250 || (code >= 0x1e00 && code <= 0x1eff);
    }
    return false;
}

std::optional<std::uint32_t> us_keyval_at(std::uint32_t keycode) {
    // X11 key codes 10..61 cover the digit row and the three letter rows of a US keyboard.
    constexpr std::uint32_t first = 10;
    constexpr std::array<char, 52> row_keys = {
        '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-',  '=', 0, 0,    // 10..23
        'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[',  ']', 0, 0,    // 24..37
        'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0, '\\', // 38..51
        'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/',                     // 52..61
    };
    if (keycode < first || keycode - first >= row_keys.size()) {
        return std::nullopt;
    }
    char key = row_keys[keycode - first];
    if (key == 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(static_cast<unsigned char>(key));
}

std::vector<std::uint32_t> fallback_keyvals(std::uint32_t keyval, std::uint32_t keycode,
                                            std::span<const std::uint32_t> other_group_keyvals) {
    std::vector<std::uint32_t> candidates;
    if (is_latin_keyval(keyval)) {
        return candidates;
    }
    for (std::uint32_t other : other_group_keyvals) {
        if (other != 0 && is_latin_keyval(other) &&
            std::find(candidates.begin(), candidates.end(), other) == candidates.end()) {
            candidates.push_back(other);
        }
    }
    if (candidates.empty()) {
        if (auto us = us_keyval_at(keycode)) {
            candidates.push_back(*us);
        }
    }
    return candidates;
}

} // namespace ombrix::ui
