/*
 * Turns theme TOML text into a Theme and checks the result. Theme::from_toml first refuses text
 * that the prescan rejects, then parses it with toml++. It fills the scalar fields by visiting a
 * table of member pointers with KeyReader, and reads the palette array last. from_toml never
 * checks colour texts or the palette length. Only validate checks those, so a caller has to run
 * both to know a theme can be used.
 */
#include "theme/theme.hpp"

#include "theme/color.hpp"
#include "util/toml_prescan.hpp"
#include "util/unicode.hpp"

#include <sstream>
#include <toml++/toml.h>
#include <utility>
#include <variant>

namespace ombrix::theme {
namespace {

std::string describe_parse_error(const toml::parse_error& error) {
    std::ostringstream out;
    out << error.description();
    const auto& begin = error.source().begin;
    if (begin.line != 0) {
        out << " at line " << begin.line << ", column " << begin.column;
    }
    return out.str();
}

std::string missing(std::string_view key) {
    return "missing key \"" + std::string(key) + "\"";
}

std::string wrong_type(std::string_view key, std::string_view type) {
    return "key \"" + std::string(key) + "\" must be " + std::string(type);
}

// The value of key when it is there with the type of Value; nullopt when it is missing.
template <class Value>
std::expected<std::optional<Value>, std::string>
lookup(const toml::table& table, std::string_view key, std::string_view type) {
    // There are three outcomes. An absent key gives an empty optional that the caller judges, a
    // key of another type gives an error, and a key of the right type gives its value.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::optional<Value>();
    }
    // as<Value> gives null when the node's type differs. For example, dark = 1 gives the error
    // that key "dark" must be a boolean.
    const auto* value = node->as<Value>();
    if (value == nullptr) {
        return std::unexpected(wrong_type(key, type));
    }
    return std::optional<Value>(value->get());
}

// Reads one key into its field: a missing key fails unless the field is optional.
struct KeyReader {
    const toml::table& table;
    std::string_view key;
    Theme& theme;

    std::optional<std::string> operator()(std::string Theme::*field) const {
        return required(lookup<std::string>(table, key, "a string"), field);
    }
    std::optional<std::string> operator()(bool Theme::*field) const {
        return required(lookup<bool>(table, key, "a boolean"), field);
    }
    // An absent key sets the field to nullopt rather than failing. A present key of the wrong type
    // still fails.
    std::optional<std::string> operator()(std::optional<std::string> Theme::*field) const {
        auto value = lookup<std::string>(table, key, "a string");
        if (!value) {
            return value.error();
        }
        theme.*field = std::move(*value);
        return std::nullopt;
    }

    // Used for the string and bool fields, where an absent key fails with missing(key).
    template <class Value>
    std::optional<std::string> required(std::expected<std::optional<Value>, std::string> value,
                                        Value Theme::*field) const {
        if (!value) {
            return value.error();
        }
        if (!value->has_value()) {
            return missing(key);
        }
        theme.*field = std::move(**value);
        return std::nullopt;
    }
};

} // namespace

std::expected<Theme, std::string> Theme::from_toml(std::string_view text) {
    if (auto refused = util::refuse_hostile_toml(text)) {
        return std::unexpected("refused: " + std::move(*refused));
    }
    toml::table table;
#if TOML_EXCEPTIONS
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return std::unexpected(describe_parse_error(error));
    }
#else
    toml::parse_result result = toml::parse(text);
    if (!result) {
        return std::unexpected(describe_parse_error(result.error()));
    }
    table = std::move(result).table();
#endif

    // Every field but the palette, in record order; the first problem is the result.
    using Field =
        std::variant<std::string Theme::*, bool Theme::*, std::optional<std::string> Theme::*>;
    // The order of this table decides which error is reported. If name is missing and dark is a
    // string, the missing name is reported.
    static const std::pair<std::string_view, Field> fields[] = {
        {"name", &Theme::name},
        {"display_name", &Theme::display_name},
        {"dark", &Theme::dark},
        {"background", &Theme::background},
        {"foreground", &Theme::foreground},
        {"cursor", &Theme::cursor},
        {"cursor_foreground", &Theme::cursor_foreground},
        {"selection_background", &Theme::selection_background},
        {"selection_foreground", &Theme::selection_foreground},
    };
    Theme theme;
    for (const auto& [key, field] : fields) {
        // std::visit picks the KeyReader overload that matches the member pointer's type. A
        // non-empty optional stops the read at the first failure.
        if (auto error = std::visit(KeyReader{table, key, theme}, field)) {
            return std::unexpected(std::move(*error));
        }
    }

    // The palette is read apart from the table because it is an array. An empty array passes here
    // and is rejected later by validate's count check.
    const toml::node* palette = table.get("palette");
    if (palette == nullptr) {
        return std::unexpected(missing("palette"));
    }
    const toml::array* entries = palette->as_array();
    if (entries == nullptr) {
        return std::unexpected(wrong_type("palette", "an array of strings"));
    }
    // A single non-string entry fails the whole read, and the palette keeps only the entries
    // pushed before the failure.
    for (const toml::node& entry : *entries) {
        const auto* color = entry.as_string();
        if (color == nullptr) {
            return std::unexpected(wrong_type("palette", "an array of strings"));
        }
        theme.palette.push_back(color->get());
    }
    return theme;
}

std::expected<void, std::string> Theme::validate() const {
    if (util::is_blank(name)) {
        return std::unexpected(std::string("Theme name cannot be empty"));
    }
    // The check wants exactly 16 entries. A palette of 8 fails with "found 8", before any colour
    // is parsed.
    if (palette.size() != 16) {
        return std::unexpected("Theme palette must contain exactly 16 colors, found " +
                               std::to_string(palette.size()));
    }
    for (const std::string* color : {&background, &foreground}) {
        if (auto parsed = parse_hex_color(*color); !parsed) {
            return std::unexpected(parsed.error());
        }
    }
    // The optional colours are checked only when they are set. An absent cursor is valid.
    for (const auto* color :
         {&cursor, &cursor_foreground, &selection_background, &selection_foreground}) {
        if (!color->has_value()) {
            continue;
        }
        if (auto parsed = parse_hex_color(**color); !parsed) {
            return std::unexpected(parsed.error());
        }
    }
    // Each palette error names the entry's zero-based index and the hex parser's message.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (auto parsed = parse_hex_color(palette[i]); !parsed) {
            return std::unexpected("Palette color " + std::to_string(i) +
                                   " invalid: " + parsed.error());
        }
    }
    return {};
}

} // namespace ombrix::theme
