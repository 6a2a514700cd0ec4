#include "util/file_io.hpp"

#include "util/gobject_ptr.hpp"
#include "util/unicode.hpp"
#include "util/unique_handle.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::util {

std::string describe_errno(int error) {
    return std::strerror(error);
}

std::expected<std::string, std::string> read_file(const std::string& path, std::size_t max_size) {
    // O_NONBLOCK keeps open() of a FIFO from waiting for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        return std::unexpected(describe_errno(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return std::unexpected(describe_errno(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return std::unexpected(describe_errno(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(std::string("not a regular file"));
    }
    if (static_cast<std::size_t>(info.st_size) > max_size) {
        return std::unexpected(std::string("file too large"));
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(describe_errno(errno));
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The size can grow after fstat(), and /proc files report none; the cap still holds.
        if (text.size() > max_size) {
            return std::unexpected(std::string("file too large"));
        }
    }
    return text;
}

std::expected<std::string, std::string> read_text_file(const std::string& path,
                                                       std::size_t max_size) {
    auto text = read_file(path, max_size);
    if (text && !is_valid_utf8(*text)) {
        return std::unexpected(std::string("stream did not contain valid UTF-8"));
    }
    return text;
}

std::expected<void, std::string> replace_file_atomically(const std::string& path,
                                                         std::string_view content,
                                                         std::optional<unsigned> mode,
                                                         CrashSafety safety) {
    int flags = G_FILE_SET_CONTENTS_CONSISTENT;
    if (safety == CrashSafety::durable) {
        flags |= G_FILE_SET_CONTENTS_DURABLE;
    } else if (safety == CrashSafety::replaced_files) {
        // GLib then still writes a temporary file and renames it, only without the flushes.
        flags |= G_FILE_SET_CONTENTS_ONLY_EXISTING;
    }
    GErrorHolder error;
    if (!g_file_set_contents_full(path.c_str(), content.data(), static_cast<gssize>(content.size()),
                                  static_cast<GFileSetContentsFlags>(flags),
                                  static_cast<int>(mode.value_or(0666)), error)) {
        return std::unexpected(std::string(error.message()));
    }
    // The temporary file was created under the umask; the caller asked for this exact mode.
    // Narrowing by the umask exposes nothing in the meantime.
    struct stat info {};
    if (mode && ::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) != *mode &&
        ::chmod(path.c_str(), static_cast<mode_t>(*mode)) != 0) {
        return std::unexpected(describe_errno(errno));
    }
    return {};
}

namespace {

constexpr int max_backups = 1000;

std::string backup_name(const std::string& path, int number) {
    return number == 0 ? path + ".bak" : path + ".bak." + std::to_string(number);
}

// Keeps the file at path also under backup, unless that name is taken. Whether it was kept.
std::expected<bool, std::string> keep_as(const std::string& path, const std::string& backup,
                                         const struct stat& info) {
    if (::link(path.c_str(), backup.c_str()) == 0) {
        return true;
    }
    struct stat existing {};
    if (errno == EEXIST || ::lstat(backup.c_str(), &existing) == 0) {
        return false;
    }
    auto content = read_file(path, static_cast<std::size_t>(info.st_size));
    if (!content) {
        return std::unexpected(content.error());
    }
    if (auto copied = replace_file_atomically(backup, *content, info.st_mode & 07777); !copied) {
        return std::unexpected(copied.error());
    }
    return true;
}

} // namespace

std::expected<std::string, std::string> keep_backup(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::unexpected(path + " is not a regular file");
    }
    for (int number = 0; number < max_backups; ++number) {
        const std::string backup = backup_name(path, number);
        auto kept = keep_as(path, backup, info);
        if (!kept) {
            return std::unexpected(kept.error());
        }
        if (*kept) {
            return backup;
        }
    }
    return std::unexpected("no free backup name up to " + backup_name(path, max_backups - 1));
}

} // namespace ombrix::util
