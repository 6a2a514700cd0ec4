/*
 * Decides whether a launched command's pane shows a line telling how the command ended. Only a
 * quick failure gets one, judged first by run time and then by the wait status.
 */
#include "terminal/exit_notice.hpp"

#include "util/translation.hpp"

#include <cstring>
#include <sys/wait.h>

namespace ombrix::terminal {

std::optional<std::string> early_failure_notice(int wait_status,
                                                std::chrono::milliseconds ran_for) {
    // A command that ran exactly five seconds already counts as having run a while.
    if (ran_for >= early_failure_window) {
        return std::nullopt;
    }
    if (WIFEXITED(wait_status)) {
        if (WEXITSTATUS(wait_status) == 0) {
            return std::nullopt;
        }
        return util::format(_("The command ended with exit status %d."), WEXITSTATUS(wait_status));
    }
    if (WIFSIGNALED(wait_status)) {
        const int signal = WTERMSIG(wait_status);
        // The signal's name comes in the user's language from the C library.
        if (const char* name = ::strsignal(signal)) {
            return util::format(_("The command ended by signal %d (%s)."), signal, name);
        }
        return util::format(_("The command ended by signal %d."), signal);
    }
    // A status that is neither an exit nor a signal, such as a stop, gets no line.
    return std::nullopt;
}

} // namespace ombrix::terminal
