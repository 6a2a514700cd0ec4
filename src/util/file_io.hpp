#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

// Small, safe file operations shared by the configuration, theme, helper-script and /proc code.
namespace ombrix::util {

// Largest file that read_text_file accepts by default. Configuration and theme files are a
// few kilobytes; this only protects start-up from pathological files.
inline constexpr std::size_t max_text_file_size = 1024 * 1024;

// Reads a whole regular file as bytes. Never blocks on FIFOs or devices: anything that is not
// a regular file or is larger than max_size is refused with a description. OS failures are
// described by strerror().
std::expected<std::string, std::string> read_file(const std::string& path, std::size_t max_size);

// read_file, and the content must also be valid UTF-8.
std::expected<std::string, std::string> read_text_file(const std::string& path,
                                                       std::size_t max_size = max_text_file_size);

// What a crash right after a replacement may leave. `consistent`: the old or the new content
// (the new content is flushed before the rename wherever the file system needs that).
// `durable`: the new content, flushed before the call returns. `replaced_files`: consistent for
// a file that existed; a new file is not flushed and may be empty, which suits files rewritten
// whenever they are found missing or wrong (flushes cost milliseconds on a busy disk).
enum class CrashSafety { consistent, durable, replaced_files };

// Writes content to a fresh, exclusively created temporary file beside path and renames it
// over path, so readers see either the old or the new complete file, concurrent writers never
// share a temporary file, and nothing planted beside path can redirect the write. A symbolic
// link at path is replaced rather than followed. The file gets exactly `mode` (the umask does
// not apply), or 0666 less the umask without one.
std::expected<void, std::string>
replace_file_atomically(const std::string& path, std::string_view content,
                        std::optional<unsigned> mode, CrashSafety safety = CrashSafety::consistent);

// Keeps the regular file at path also under the first free name of path.bak, path.bak.1,
// path.bak.2 ... and returns that name. A backup never replaces a file (the user may keep their
// own good copy under such a name): a hard link keeps the file even when it cannot be read, a
// copy serves file systems without hard links.
std::expected<std::string, std::string> keep_backup(const std::string& path);

// strerror() text for an errno value.
std::string describe_errno(int error);

} // namespace ombrix::util
