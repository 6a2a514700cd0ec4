#include "config/session_file.hpp"

#include "config/paths.hpp"
#include "util/file_io.hpp"
#include "util/translation.hpp"

#include <cerrno>
#include <cstdio>
#include <glib.h>
#include <sys/stat.h>

namespace ombrix::config {
namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<std::string> session_file_path() {
    if (auto directory = state_dir()) {
        return join_path(*directory, "session.toml");
    }
    return std::nullopt;
}

std::optional<SessionState> load_session(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
        // Every first start is one: nothing to report.
        return std::nullopt;
    }
    std::string why;
    auto text = util::read_text_file(path, max_session_file_size);
    if (!text) {
        why = text.error();
    } else if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        why = _("the file is empty");
    } else if (auto session = session_from_toml(*text)) {
        return std::move(*session);
    } else {
        why = session.error();
    }
    std::string line = util::format(
        _("The saved session in %s cannot be restored (%s); starting with a new window."),
        path.c_str(), why.c_str());
    if (auto backup = util::keep_backup(path)) {
        line += " " + util::format(_("It is kept as %s."), backup->c_str());
    }
    say(line);
    return std::nullopt;
}

std::expected<void, std::string> save_session(const SessionState& session,
                                              const std::string& path) {
    const std::string directory = parent_path(path);
    if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) {
        return std::unexpected(directory + ": " + util::describe_errno(errno));
    }
    return util::replace_file_atomically(path, session_to_toml(session), 0600,
                                         util::CrashSafety::consistent);
}

} // namespace ombrix::config
