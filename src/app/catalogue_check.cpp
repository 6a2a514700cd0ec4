#include "app/catalogue_check.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ombrix::app {
namespace {

constexpr std::uint32_t magic = 0x950412de;

// Reads the catalogue's 32-bit words in the byte order its magic number shows.
class Words {
public:
    explicit Words(std::string_view bytes) : bytes_(bytes) {
        swapped_ = bytes.size() >= 4 && raw(0) != magic;
    }

    std::optional<std::uint32_t> at(std::size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < 4) {
            return std::nullopt;
        }
        const std::uint32_t value = raw(offset);
        return swapped_ ? __builtin_bswap32(value) : value;
    }

private:
    std::uint32_t raw(std::size_t offset) const {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[offset + 3])) << 24;
    }

    std::string_view bytes_;
    bool swapped_ = false;
};

// The string of a table entry (length, offset), with its terminating NUL inside the file.
std::optional<std::string_view> table_string(std::string_view bytes, const Words& words,
                                             std::size_t entry) {
    const auto length = words.at(entry);
    const auto offset = words.at(entry + 4);
    if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset <= *length ||
        bytes[*offset + *length] != '\0') {
        return std::nullopt;
    }
    return bytes.substr(*offset, *length);
}

// The arguments printf takes for a format: one word per directive, its conversion with its
// length modifier ("d", "zu", "s"), in argument order (positional directives sorted by their
// number); "*" for a width or precision taken from the arguments. None when the directives mix
// positional and plain forms or leave a position out, which printf does not allow.
std::optional<std::vector<std::string>> printf_arguments(std::string_view text) {
    std::vector<std::pair<unsigned, std::string>> numbered;
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            continue;
        }
        if (++i < text.size() && text[i] == '%') {
            continue;
        }
        unsigned position = 0;
        std::size_t digits = i;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            position = position * 10 + static_cast<unsigned>(text[digits] - '0');
            if (position > 1000) {
                return std::nullopt;
            }
            ++digits;
        }
        if (digits < text.size() && text[digits] == '$' && digits > i) {
            i = digits + 1;
        } else {
            position = 0;
        }
        std::string argument;
        while (i < text.size() &&
               std::string_view("-+ #0'I").find(text[i]) != std::string_view::npos) {
            ++i;
        }
        for (int part = 0; part < 2; ++part) { // width, then precision
            if (part == 1) {
                if (i >= text.size() || text[i] != '.') {
                    break;
                }
                ++i;
            }
            if (i < text.size() && text[i] == '*') {
                // Widths from the arguments are not used in the program's texts.
                return std::nullopt;
            }
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                ++i;
            }
        }
        while (i < text.size() &&
               std::string_view("hlLqjzt").find(text[i]) != std::string_view::npos) {
            argument += text[i++];
        }
        if (i >= text.size() ||
            std::string_view("diouxXeEfFgGaAcspn").find(text[i]) == std::string_view::npos) {
            return std::nullopt;
        }
        argument += text[i];
        if (position == 0) {
            plain.push_back(argument);
        } else {
            numbered.emplace_back(position, argument);
        }
    }
    if (!numbered.empty()) {
        if (!plain.empty()) {
            return std::nullopt;
        }
        std::vector<std::string> ordered(numbered.size());
        for (auto& [position, argument] : numbered) {
            if (position > ordered.size() || !ordered[position - 1].empty()) {
                return std::nullopt;
            }
            ordered[position - 1] = std::move(argument);
        }
        return ordered;
    }
    return plain;
}

// Each of the NUL-separated forms of a translation asks for the arguments the English text is
// given, or for fewer of them (a plural's singular form may leave the count out: "one tab"),
// never for others. A text without any directive is not a format and is taken as it is.
bool formats_agree(std::string_view original, std::string_view translation) {
    const std::string_view singular = original.substr(0, original.find('\0'));
    const auto wanted = printf_arguments(singular);
    // Not a format the program could give to printf (an English text that printf would refuse
    // never is one) or one without directives: any translation does.
    if (!wanted || wanted->empty()) {
        return true;
    }
    while (true) {
        const std::size_t end = translation.find('\0');
        const auto given = printf_arguments(translation.substr(0, end));
        if (!given || given->size() > wanted->size() ||
            !std::equal(given->begin(), given->end(), wanted->begin())) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        translation.remove_prefix(end + 1);
    }
}

std::string normalized_codeset(std::string_view codeset) {
    std::string normal;
    bool only_digits = true;
    for (char c : codeset) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            normal += c;
        } else if (c >= 'A' && c <= 'Z') {
            normal += static_cast<char>(c - 'A' + 'a');
        }
        only_digits = only_digits && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
    }
    return only_digits ? "iso" + normal : normal;
}

} // namespace

bool is_usable_catalogue(std::string_view bytes) {
    const Words words(bytes);
    const auto found_magic = words.at(0);
    const auto revision = words.at(4);
    const auto count = words.at(8);
    const auto originals = words.at(12);
    const auto translations = words.at(16);
    if (found_magic != magic || !revision || (*revision >> 16) > 1 || !count || !originals ||
        !translations || *count > bytes.size() / 16) {
        return false;
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto original = table_string(bytes, words, *originals + std::size_t{i} * 8);
        const auto translation = table_string(bytes, words, *translations + std::size_t{i} * 8);
        if (!original || !translation || !formats_agree(*original, *translation)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> catalogue_paths(const std::string& directory, const std::string& domain,
                                         std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t at = locale.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at);
    const std::string_view rest = locale.substr(0, at);
    const std::size_t dot = rest.find('.');
    const std::string_view codeset = dot == std::string_view::npos ? "" : rest.substr(dot + 1);
    const std::string_view name = rest.substr(0, dot);
    const std::size_t underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    const std::string_view territory =
        underscore == std::string_view::npos ? "" : name.substr(underscore);
    if (language.empty() || language.find('/') != std::string_view::npos ||
        locale.find('/') != std::string_view::npos) {
        return {};
    }

    std::vector<std::string> codesets{std::string()};
    if (!codeset.empty()) {
        codesets.insert(codesets.begin(), "." + std::string(codeset));
        if (const std::string normal = "." + normalized_codeset(codeset);
            normal != codesets.front()) {
            codesets.insert(codesets.begin() + 1, normal);
        }
    }
    std::vector<std::string> paths;
    for (std::string_view with_modifier : {modifier, std::string_view()}) {
        for (std::string_view with_territory : {territory, std::string_view()}) {
            for (const std::string& with_codeset : codesets) {
                std::string path = directory + "/" + std::string(language) +
                                   std::string(with_territory) + with_codeset +
                                   std::string(with_modifier) + "/LC_MESSAGES/" + domain + ".mo";
                if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
                    paths.push_back(std::move(path));
                }
            }
        }
    }
    return paths;
}

} // namespace ombrix::app
