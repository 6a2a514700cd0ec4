#include "config/storage.hpp"

#include "config/paths.hpp"
#include "util/file_io.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <glib.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ombrix::config {
namespace {

// Symbolic links followed while looking for the real file, as the kernel's own limit.
constexpr int max_link_hops = 40;

void warn(const std::string& line) {
    std::string text = line + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// Why a config.toml could not be used: "read" or "parse", and the description.
struct LoadFailure {
    const char* step;
    std::string error;
};

// The configuration held by path, normalised.
std::expected<Config, LoadFailure> read_config_file(const std::string& path) {
    // read_text_file refuses FIFOs, devices and oversized files, so start-up cannot hang or
    // exhaust memory on a strange config.toml.
    auto text = util::read_text_file(path);
    if (!text) {
        return std::unexpected(LoadFailure{"read", text.error()});
    }
    auto config = Config::from_toml(*text);
    if (!config) {
        return std::unexpected(LoadFailure{"parse", config.error()});
    }
    config->normalize();
    return std::move(*config);
}

std::expected<std::string, int> read_link(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return std::unexpected(errno);
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The file a save has to replace.
struct Target {
    std::string path;
    // Reached through at least one symbolic link.
    bool linked = false;
};

// A config.toml that is a symbolic link (as dotfile managers make it) is followed to its final
// target, so that the rename replaces the target and the link stays. A link whose target does
// not exist yields that target: the save creates it.
std::expected<Target, int> replacement_target(std::string path) {
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // Missing or not a link: this is the file. Other failures surface when writing.
            return Target{std::move(path), hop > 0};
        }
        auto target = read_link(path);
        if (!target) {
            return std::unexpected(target.error());
        }
        path =
            target->starts_with('/') ? std::move(*target) : join_path(parent_path(path), *target);
    }
    return std::unexpected(ELOOP);
}

// Why a config.toml that is a link may not be replaced: its chain never ends, or it ends at
// something that is not a regular file (a device, a FIFO, a directory), which a save would
// replace by a plain file. Nothing when saving is fine.
std::optional<std::string> unsavable_link(const std::expected<Target, int>& target) {
    if (!target) {
        return util::describe_errno(target.error());
    }
    struct stat info {};
    if (target->linked && ::lstat(target->path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return util::format(_("%s is not a regular file"), target->path.c_str());
    }
    return std::nullopt;
}

// Why the file a save would replace must stay as it is: the user cannot read it (so it cannot
// be what they last saw, and a replacement would keep its mode and be unreadable too), or it is
// read-only, which is how users protect a file (a rename would need only the directory).
std::optional<std::string> protected_file(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return util::format(_("%s cannot be read"), path.c_str());
    }
    if ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
        return util::format(_("%s is read-only"), path.c_str());
    }
    return std::nullopt;
}

// A regular file about to be replaced that does not hold a usable configuration is the user's
// only copy of what they wrote: it is kept under a free backup name first.
std::expected<void, std::string> back_up_unusable(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || read_config_file(path)) {
        return {};
    }
    auto backup = util::keep_backup(path);
    if (!backup) {
        return std::unexpected(backup.error());
    }
    warn(util::format(_("Kept the unusable %s as %s."), path.c_str(), backup->c_str()));
    return {};
}

// A save writes config.toml.XXXXXX (six random letters and digits) and renames it; a process
// killed in between leaves it behind. One of ours that no save can still be writing goes.
constexpr std::chrono::seconds stale_after{60};

bool is_temporary_name(std::string_view name) {
    constexpr std::string_view prefix = "config.toml.";
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) {
        return false;
    }
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return g_ascii_isalnum(c); });
}

void sweep_stale_temporaries(const std::string& directory) {
    GDir* dir = g_dir_open(directory.c_str(), 0, nullptr);
    if (dir == nullptr) {
        return;
    }
    const auto now = std::chrono::system_clock::now();
    while (const char* name = g_dir_read_name(dir)) {
        if (!is_temporary_name(name)) {
            continue;
        }
        const std::string path = join_path(directory, name);
        struct stat info {};
        // Only plain files of this user: a link or another user's file is not ours to remove.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified > stale_after) {
            (void)::unlink(path.c_str());
        }
    }
    g_dir_close(dir);
}

} // namespace

Config load_config(const std::string& directory) {
    const std::string path = join_path(directory, "config.toml");
    sweep_stale_temporaries(directory);

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A link loop is no first run: the save would fail, so say why settings do not stick.
        if (errno == ELOOP) {
            warn(util::format(_("Warning: Failed to read %s: %s, settings will not be saved. Using "
                                "default configuration."),
                              path.c_str(), util::describe_errno(ELOOP).c_str()));
            return Config::defaults();
        }
        Config defaults = Config::defaults();
        (void)save_config(defaults, directory);
        return defaults;
    }

    auto target = replacement_target(path);
    const std::optional<std::string> protection =
        target ? protected_file(target->path) : std::nullopt;
    auto config = read_config_file(path);
    if (!config) {
        std::string error = config.error().error;
        if (protection || unsavable_link(target)) {
            error = util::format(_("%s, settings will not be saved"), error.c_str());
        }
        const char* failure =
            std::string_view(config.error().step) == "read"
                ? _("Warning: Failed to read %s: %s. Using default configuration.")
                : _("Warning: Failed to parse %s: %s. Using default configuration.");
        warn(util::format(failure, path.c_str(), error.c_str()));
        return Config::defaults();
    }
    if (protection) {
        warn(util::format(_("Warning: %s: settings will not be saved."), protection->c_str()));
    }
    return std::move(*config);
}

Config load_config() {
    return load_config(config_dir());
}

std::optional<std::string> why_settings_are_not_saved(const std::string& directory) {
    auto target = replacement_target(join_path(directory, "config.toml"));
    if (auto reason = unsavable_link(target)) {
        return util::format(_("%s cannot be replaced: %s"),
                            join_path(directory, "config.toml").c_str(), reason->c_str());
    }
    if (auto reason = protected_file(target->path)) {
        return *reason;
    }
    // The rename needs the folder the file is in.
    const std::string folder = parent_path(target->path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        return util::format(_("the folder %s cannot be written"), folder.c_str());
    }
    return std::nullopt;
}

std::optional<std::string> why_settings_are_not_saved() {
    return why_settings_are_not_saved(config_dir());
}

std::expected<void, std::string> save_config(const Config& config, const std::string& directory,
                                             bool flush_to_disk) {
    if (g_mkdir_with_parents(directory.c_str(), 0777) != 0) {
        return std::unexpected("Failed to create config directory " + directory + ": " +
                               util::describe_errno(errno));
    }

    auto text = config.to_toml();
    if (!text) {
        return std::unexpected("Failed to serialize config: " + text.error());
    }

    auto target = replacement_target(join_path(directory, "config.toml"));
    if (auto reason = unsavable_link(target)) {
        return std::unexpected("Failed to write temporary config: " + *reason);
    }

    if (auto reason = protected_file(target->path)) {
        return std::unexpected("Left as it is: " + *reason);
    }

    if (auto kept = back_up_unusable(target->path); !kept) {
        return std::unexpected("Failed to keep the unusable config file: " + kept.error());
    }

    // An existing file keeps its mode (a private 0600 file stays private); a new one gets 0666
    // less the umask.
    std::optional<unsigned> mode;
    struct stat info {};
    if (::stat(target->path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        mode = info.st_mode & 07777;
    }
    // Flushing before the rename keeps a crash from leaving a renamed but empty file.
    if (auto replaced = util::replace_file_atomically(
            target->path, *text, mode,
            flush_to_disk ? util::CrashSafety::durable : util::CrashSafety::consistent);
        !replaced) {
        return std::unexpected("Failed to atomically replace config file: " + replaced.error());
    }
    return {};
}

std::expected<void, std::string> save_config(const Config& config) {
    return save_config(config, config_dir());
}

} // namespace ombrix::config
