#include "terminal/process.hpp"

#include "util/file_io.hpp"
#include "util/unicode.hpp"
#include "util/unique_handle.hpp"

#include <charconv>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::terminal {
namespace {

// A stat line is a few hundred bytes; the cap only guards against odd files.
constexpr std::size_t stat_file_limit = 64 * 1024;

bool all_digits(std::string_view name) {
    for (char c : name) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Which children of the shell a scan looks for.
enum class Children { any, in_other_groups };

// The parent-id field of a stat text equals parent_text (and, when asked, its process-group
// field differs from it or is missing). The command name in parentheses may hold blanks and
// parentheses itself, so only the last ')' ends it.
bool is_child_of(std::string_view stat_text, std::string_view parent_text, Children wanted) {
    std::size_t close = stat_text.rfind(')');
    if (close == std::string_view::npos) {
        return false;
    }
    auto fields = util::split_white_space(stat_text.substr(close + 1));
    if (fields.size() < 2 || fields[1] != parent_text) {
        return false;
    }
    return wanted == Children::any || fields.size() < 3 || fields[2] != parent_text;
}

bool has_children(std::uint32_t shell_pid, const std::string& proc_root, Children wanted) {
    struct stat info {};
    if (::stat(proc_root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    char buffer[16];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, shell_pid);
    if (error != std::errc()) {
        return false;
    }
    const std::string_view pid_text(buffer, static_cast<std::size_t>(end - buffer));

    util::DirectoryStream dir(::opendir(proc_root.c_str()));
    if (!dir) {
        return false;
    }
    // A read error ends the listing like its end does: nothing further can be found.
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (name.empty() || !util::is_valid_utf8(name) || !all_digits(name)) {
            continue;
        }
        // A process that has gone since the listing simply fails to read. The command name in
        // the file need not be UTF-8, so it is read as bytes; only regular files are read, so
        // nothing under the listed directory can make the scan wait.
        auto text = util::read_file(proc_root + "/" + std::string(name) + "/stat", stat_file_limit);
        if (text && is_child_of(*text, pid_text, wanted)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool has_child_processes(std::uint32_t shell_pid, const std::string& proc_root) {
    return has_children(shell_pid, proc_root, Children::any);
}

bool has_jobs(std::uint32_t shell_pid, const std::string& proc_root) {
    return has_children(shell_pid, proc_root, Children::in_other_groups);
}

std::optional<std::string> process_directory(std::uint32_t pid, const std::string& proc_root) {
    if (pid == 0) {
        return std::nullopt;
    }
    const std::string link = proc_root + "/" + std::to_string(pid) + "/cwd";
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target || target[0] != '/') {
        return std::nullopt;
    }
    std::string directory(target, static_cast<std::size_t>(length));
    // A removed directory reads as "/path (deleted)"; a directory can carry that name too, so
    // it is tested as a directory.
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return directory;
}

} // namespace ombrix::terminal
