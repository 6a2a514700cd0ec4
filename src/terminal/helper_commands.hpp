#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The small scripts "specs", "themes" and "ombrix" put first on every shell's PATH.
namespace ombrix::terminal {

extern const std::string_view specs_script;
extern const std::string_view themes_script;
extern const std::string_view ombrix_script;

// Start-up files (not commands) beside the scripts, for shells whose system profile sets PATH
// anew (Debian's /etc/profile does): each puts the helper directory ($OMBRIX_HELPERS) first on
// PATH again after the profile has run. sh reads its file as $ENV after its profile files;
// bash, started in POSIX mode, reads only $ENV, so its file first reads the login files as bash
// itself would. Both then hand the user's own ENV ($OMBRIX_USER_ENV, when one was set) back.
extern const std::string sh_startup_file;
extern const std::string bash_startup_file;
inline constexpr std::string_view sh_startup_name = ".sh_startup";
inline constexpr std::string_view bash_startup_name = ".bash_startup";

// A file the program installs for its shells: its path below the target directory ("zsh/.zshenv"),
// its text and its mode.
struct InstalledFile {
    std::string_view name;
    std::string_view text;
    unsigned mode;
};

// Writes the files into dir, creating dir and the directories between it and each file as
// needed. Each file is written to a temporary file and renamed into place (a running shell
// never reads half a file; a planted link is replaced, not followed), and left alone when it
// already holds its text and mode. A directory on the way that is a symbolic link, not a
// directory, another user's or not writable is refused with the reason, and nothing more is
// written; failures of single files are ignored.
std::expected<void, std::string> write_installed_files(const std::string& dir,
                                                       std::span<const InstalledFile> files);

// Whether every one of the files is a regular file below dir.
bool installed_files_present(const std::string& dir, std::span<const InstalledFile> files);

// What a process remembers of one set of installed files: the directory they were last
// written to, and the last one refused (said once).
struct InstallMemory {
    std::string written_dir;
    std::string refused_dir;
};

// data_dir()/subdirectory with the files written there the first time this process asks for
// that directory and again whenever one of them is missing (a cleaned-up data directory); none
// without a data directory, or when the directory is refused: then standard error gets
// `warning` with the directory and the reason for its two "%s", once per directory.
std::optional<std::string> install_in_data_dir(std::string_view subdirectory,
                                               std::span<const InstalledFile> files,
                                               InstallMemory& memory, const char* warning);

// Writes the three scripts (mode 0755) and the two start-up files (0644) into helper_dir,
// creating it if needed. Each script is
// written to a temporary file and renamed into place, so a running shell never reads a
// half-written script and a planted link is replaced, not followed. A helper_dir that is a
// symbolic link, not a directory, another user's or not writable is refused with the reason,
// and nothing is written; failures of single scripts are ignored.
std::expected<void, std::string> write_helper_commands(const std::string& helper_dir);

// data_dir()/bin, with the scripts written there the first time this process asks for that
// directory and again whenever one of them is missing; none without a data directory, or when
// that bin is refused (said once per directory on standard error), so PATH leaves it out.
std::optional<std::string> install_helper_commands();

} // namespace ombrix::terminal
