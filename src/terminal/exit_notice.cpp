#include "terminal/exit_notice.hpp"

#include <cstring>
#include <sys/wait.h>

namespace ombrix::terminal {

std::optional<std::string> early_failure_notice(int wait_status,
                                                std::chrono::milliseconds ran_for) {
    if (ran_for >= early_failure_window) {
        return std::nullopt;
    }
    std::string how;
    if (WIFEXITED(wait_status)) {
        if (WEXITSTATUS(wait_status) == 0) {
            return std::nullopt;
        }
        how = "with exit status " + std::to_string(WEXITSTATUS(wait_status));
    } else if (WIFSIGNALED(wait_status)) {
        const int signal = WTERMSIG(wait_status);
        const char* name = ::strsignal(signal);
        how = "by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
    } else {
        return std::nullopt;
    }
    return "The command ended " + how + ".";
}

} // namespace ombrix::terminal
