#include "app/translations.hpp"

#include "app/catalogue_check.hpp"
#include "config/paths.hpp"
#include "util/file_io.hpp"

#include <clocale>
#include <cstdio>
#include <glib.h>
#include <libintl.h>
#include <vector>

namespace ombrix::app {
namespace {

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return parts;
}

// Where `to` is for a program in `program_directory` instead of `from`: the way from `from` to
// `to` (both absolute), taken from the program's directory. None when a configured path climbs
// with "..". The program's directory is the kernel's resolved path, so ".." is just a step up.
std::optional<std::string> moved_along(std::string_view from, std::string_view to,
                                       std::string_view program_directory) {
    const std::vector<std::string_view> start = components(from);
    const std::vector<std::string_view> target = components(to);
    for (const auto& parts : {start, target}) {
        for (std::string_view part : parts) {
            if (part == "..") {
                return std::nullopt;
            }
        }
    }
    std::size_t shared = 0;
    while (shared < start.size() && shared < target.size() && start[shared] == target[shared]) {
        ++shared;
    }
    std::vector<std::string_view> moved = components(program_directory);
    for (std::size_t i = shared; i < start.size() && !moved.empty(); ++i) {
        moved.pop_back();
    }
    moved.insert(moved.end(), target.begin() + static_cast<std::ptrdiff_t>(shared), target.end());
    std::string path;
    for (std::string_view part : moved) {
        path += "/" + std::string(part);
    }
    return path.empty() ? "/" : path;
}

} // namespace

std::string locale_directory(std::string_view executable, std::string_view bindir,
                             std::string_view localedir,
                             const std::function<bool(const std::string&)>& is_directory) {
    if (executable.empty() || executable.front() != '/') {
        return std::string(localedir);
    }
    const std::string program_directory = config::parent_path(std::string(executable));
    const std::string build_tree = program_directory + "/po";
    if (is_directory(build_tree)) {
        return build_tree;
    }
    if (const std::optional<std::string> installed =
            moved_along(bindir, localedir, program_directory);
        installed && is_directory(*installed)) {
        return *installed;
    }
    return std::string(localedir);
}

namespace {

// The first catalogue the C library would open for this locale name that cannot be used, if any.
std::optional<std::string> unusable_catalogue(const std::string& directory,
                                              std::string_view locale) {
    for (const std::string& path : catalogue_paths(directory, GETTEXT_PACKAGE, locale)) {
        if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
            continue;
        }
        constexpr std::size_t largest_catalogue = 16 * 1024 * 1024;
        const auto bytes = util::read_file(path, largest_catalogue);
        return bytes && is_usable_catalogue(*bytes) ? std::nullopt : std::optional(path);
    }
    return std::nullopt;
}

// The locale names the C library looks catalogues up by: the LANGUAGE list, then the locale of
// messages.
std::vector<std::string> message_locales() {
    std::vector<std::string> names;
    if (const char* list = g_getenv("LANGUAGE")) {
        gchar** parts = g_strsplit(list, ":", -1);
        for (gchar** part = parts; *part != nullptr; ++part) {
            if (**part != '\0') {
                names.emplace_back(*part);
            }
        }
        g_strfreev(parts);
    }
    if (const char* messages = std::setlocale(LC_MESSAGES, nullptr)) {
        names.emplace_back(messages);
    }
    return names;
}

} // namespace

void use_translations() {
    std::setlocale(LC_ALL, "");
    gchar* executable = g_file_read_link("/proc/self/exe", nullptr);
    std::string directory =
        locale_directory(executable != nullptr ? executable : "", OMBRIX_BINDIR, OMBRIX_LOCALEDIR,
                         [](const std::string& path) {
                             return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
                         });
    g_free(executable);
    for (const std::string& locale : message_locales()) {
        if (const auto unusable = unusable_catalogue(directory, locale)) {
            std::fprintf(stderr,
                         "Warning: the translation %s is damaged or does not match the program; "
                         "the texts are shown in English.\n",
                         unusable->c_str());
            // A directory no catalogue can be under.
            directory = "/dev/null";
            break;
        }
    }
    bindtextdomain(GETTEXT_PACKAGE, directory.c_str());
    bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8");
    textdomain(GETTEXT_PACKAGE);
}

} // namespace ombrix::app
