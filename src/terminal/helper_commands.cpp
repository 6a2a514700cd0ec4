#include "terminal/helper_commands.hpp"

#include "config/paths.hpp"
#include "util/file_io.hpp"
#include "util/translation.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <glib.h>
#include <initializer_list>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrix::terminal {

// Literal \033 and \n: the shell's printf turns them into escapes when the script runs.
const std::string_view specs_script = R"script(#!/bin/sh
printf "\033[1;36mOmbrix System Specifications\033[0m\n"
printf "  \033[36mOS:\033[0m Linux $(uname -m)\n"
printf "  \033[36mHost:\033[0m Zelvane Terminal (Ombrix) v0.1.4\n"
printf "  \033[36mToolkit:\033[0m GTK4 & Libadwaita\n"
printf "  \033[36mTerminal Engine:\033[0m VTE (Virtual Terminal Emulator)\n"
printf "  \033[36mShell:\033[0m $SHELL\n"
)script";

const std::string_view themes_script = R"script(#!/bin/sh
printf "\033[1;36mAvailable Ombrix Built-in Themes:\033[0m\n"
printf "  1. \033[1mkitty-dark\033[0m       (Default Modern Dark)\n"
printf "  2. \033[1mnord\033[0m             (Arctic Blue Dark)\n"
printf "  3. \033[1mdracula\033[0m          (Vampire Violet)\n"
printf "  4. \033[1mcatppuccin-mocha\033[0m (Warm Pastel Dark)\n"
printf "  5. \033[1mgruvbox-dark\033[0m     (Retro Warm Dark)\n"
printf "  6. \033[1mtokyo-night\033[0m      (Neon Cyberpunk)\n"
printf "  7. \033[1mone-dark\033[0m         (Atom Vibrant Dark)\n"
printf "  8. \033[1mkanagawa\033[0m         (Japanese Ink Dark)\n\n"
printf "\033[2mChange themes via Sidebar dropdown or Preferences (Ctrl+,)\033[0m\n"
)script";

const std::string_view ombrix_script = R"script(#!/bin/sh
case "$1" in
specs) specs ;;
themes) themes ;;
-*) IFS=:; set -f; p=; for d in $PATH; do [ "$d" = "${0%/*}" ] || p=$p${p:+:}$d; done; PATH=$p; exec ombrix "$@" ;;
*) printf "Ombrix (Zelvane Terminal) v0.1.4\nCommands: specs, themes, clear\n" ;;
esac
)script";

namespace {

// Shared by both start-up files: the helpers first on PATH, once.
constexpr std::string_view put_helpers_first = R"sh(if [ -n "${OMBRIX_HELPERS-}" ]; then
  case ":$PATH:" in
  ":$OMBRIX_HELPERS:"*) ;;
  *) PATH="$OMBRIX_HELPERS:$PATH"; export PATH ;;
  esac
fi
unset OMBRIX_HELPERS
)sh";

std::string concatenated(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

} // namespace

const std::string sh_startup_file =
    concatenated({R"sh(# Read by an interactive sh after its profile files, as $ENV.
)sh",
                  put_helpers_first,
                  R"sh(if [ -n "${OMBRIX_USER_ENV+set}" ]; then
  ENV=$OMBRIX_USER_ENV; unset OMBRIX_USER_ENV
  if [ -r "$ENV" ]; then . "$ENV"; fi
else
  unset ENV
fi
)sh"});

const std::string bash_startup_file = concatenated(
    {R"sh(# Read as $ENV by a login bash started in POSIX mode, which reads no other file: leave
# POSIX mode and read the login files as bash does.
set +o posix
if [ -n "${OMBRIX_USER_ENV+set}" ]; then ENV=$OMBRIX_USER_ENV; else unset ENV; fi
unset OMBRIX_USER_ENV
if [ -r /etc/profile ]; then . /etc/profile; fi
if [ -r ~/.bash_profile ]; then . ~/.bash_profile
elif [ -r ~/.bash_login ]; then . ~/.bash_login
elif [ -r ~/.profile ]; then . ~/.profile
fi
)sh",
     put_helpers_first,
     R"sh(# The terminal's shell integration, when it is on: after the user's files, so their prompt
# settings are in place.
if [ -n "${OMBRIX_BASH_INTEGRATION-}" ]; then
  __ombrix_file=$OMBRIX_BASH_INTEGRATION
  unset OMBRIX_BASH_INTEGRATION
  if [ -r "$__ombrix_file" ]; then . "$__ombrix_file"; fi
  unset __ombrix_file
fi
)sh"});

namespace {

constexpr unsigned script_mode = 0755;
constexpr unsigned startup_file_mode = 0644;

const InstalledFile helper_files[] = {
    {"specs", specs_script, script_mode},
    {"themes", themes_script, script_mode},
    {"ombrix", ombrix_script, script_mode},
    {sh_startup_name, sh_startup_file, startup_file_mode},
    {bash_startup_name, bash_startup_file, startup_file_mode},
};

// A plain file with exactly this text and mode: nothing to write.
bool file_in_place(const std::string& path, std::string_view text, unsigned mode) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & 07777) != mode || static_cast<std::size_t>(info.st_size) != text.size()) {
        return false;
    }
    auto content = util::read_file(path, text.size());
    return content && *content == text;
}

// Why the scripts may not go into this directory, or nothing when it is a real directory of
// this user that they can be written into. A link (to ~/bin, or as root to /usr/local/bin) or
// another user's directory holds files of the same names that are not ours to replace.
std::optional<std::string> unusable_helper_dir(const std::string& helper_dir) {
    struct stat info {};
    if (::lstat(helper_dir.c_str(), &info) != 0) {
        return util::describe_errno(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISDIR(info.st_mode)) {
        return "it is not a directory";
    }
    if (info.st_uid != ::geteuid()) {
        return "it belongs to another user";
    }
    if (::access(helper_dir.c_str(), W_OK | X_OK) != 0) {
        return "it cannot be written";
    }
    return std::nullopt;
}

// A directory on the way to the files: made when missing, checked as it is, never followed.
std::expected<void, std::string> usable_directory(const std::string& dir) {
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        (void)::mkdir(dir.c_str(), 0700);
    }
    if (auto reason = unusable_helper_dir(dir)) {
        return std::unexpected(*reason);
    }
    return {};
}

} // namespace

bool installed_files_present(const std::string& dir, std::span<const InstalledFile> files) {
    return std::all_of(files.begin(), files.end(), [&](const auto& file) {
        struct stat info {};
        return ::stat((dir + "/" + std::string(file.name)).c_str(), &info) == 0 &&
               S_ISREG(info.st_mode);
    });
}

std::expected<void, std::string> write_installed_files(const std::string& dir,
                                                       std::span<const InstalledFile> files) {
    // The directory itself may sit below directories that do not exist yet (a fresh data
    // directory); those are the user's and made as usual.
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        (void)g_mkdir_with_parents(dir.c_str(), 0777);
    }
    if (auto reason = unusable_helper_dir(dir)) {
        return std::unexpected(*reason);
    }
    for (const auto& [name, text, mode] : files) {
        // Directories below dir are ours: each is checked like dir before a file goes in.
        std::string_view rest = name;
        std::string parent = dir;
        for (std::size_t slash = rest.find('/'); slash != std::string_view::npos;
             slash = rest.find('/')) {
            parent += "/" + std::string(rest.substr(0, slash));
            rest.remove_prefix(slash + 1);
            if (auto usable = usable_directory(parent); !usable) {
                return std::unexpected(parent + ": " + usable.error());
            }
        }
        const std::string path = dir + "/" + std::string(name);
        // Usually the previous run left them in place; writing them again would only cost
        // the launch its flushes to disk.
        if (file_in_place(path, text, mode)) {
            continue;
        }
        // A shell of another instance may be running the old copy, so the new one is
        // renamed into place rather than written over it. A file cut short by a crash is
        // found wrong and written again by the next process.
        (void)util::replace_file_atomically(path, text, mode, util::CrashSafety::replaced_files);
    }
    return {};
}

std::expected<void, std::string> write_helper_commands(const std::string& helper_dir) {
    return write_installed_files(helper_dir, helper_files);
}

std::optional<std::string> install_in_data_dir(std::string_view subdirectory,
                                               std::span<const InstalledFile> files,
                                               InstallMemory& memory, const char* warning) {
    std::optional<std::string> data = config::data_dir();
    if (!data) {
        return std::nullopt;
    }
    const std::string dir = *data + "/" + std::string(subdirectory);
    // The texts never change while the process runs.
    if (dir != memory.written_dir || !installed_files_present(dir, files)) {
        if (auto written = write_installed_files(dir, files); !written) {
            if (dir != memory.refused_dir) {
                memory.refused_dir = dir;
                const std::string line =
                    util::format(warning, dir.c_str(), written.error().c_str()) + "\n";
                std::fputs(line.c_str(), stderr);
                std::fflush(stderr);
            }
            memory.written_dir.clear();
            return std::nullopt;
        }
        memory.written_dir = dir;
    }
    return dir;
}

std::optional<std::string> install_helper_commands() {
    static InstallMemory memory;
    return install_in_data_dir(
        "bin", helper_files, memory,
        _("Warning: the commands specs, themes and ombrix are not installed into %s: %s. Shells "
          "start without them."));
}

} // namespace ombrix::terminal
