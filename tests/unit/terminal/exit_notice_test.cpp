/*
 * Tests when early_failure_notice produces a message for a finished command, given its wait status
 * and how long it ran. A notice is expected only for a non-zero exit or a signal within the first
 * 5000 ms.
 */
#include "terminal/exit_notice.hpp"

#include <gtest/gtest.h>
#include <signal.h>

namespace ombrix::terminal {
namespace {

using std::chrono::milliseconds;

// Wait statuses as waitpid reports them.
constexpr int exited(int code) {
    // Encodes statuses as waitpid does: the exit code sits in the second byte and a signal in the
    // low seven bits. So exited(1) is 256, exited(127) is 32512 and killed(9) is 9.
    return (code & 0xff) << 8;
}
constexpr int killed(int signal) {
    return signal & 0x7f;
}

TEST(EarlyFailureNotice, OnlyAFailureRightAfterTheStartIsKeptAndSaid) {
    struct Case {
        int status;
        milliseconds ran_for;
        std::optional<std::string> notice;
    };
    for (const Case& c : {
             Case{exited(1), milliseconds(40), "The command ended with exit status 1."},
             Case{exited(127), milliseconds(4999), "The command ended with exit status 127."},
             Case{killed(SIGKILL), milliseconds(10), "The command ended by signal 9 (Killed)."},
             Case{exited(0), milliseconds(10), std::nullopt},   // done, nothing to read
             Case{exited(1), milliseconds(5000), std::nullopt}, // ran a while first
             Case{killed(SIGTERM), milliseconds(60000), std::nullopt},
         }) {
        EXPECT_EQ(early_failure_notice(c.status, c.ran_for), c.notice)
            << c.status << " after " << c.ran_for.count() << " ms";
    }
}

} // namespace
} // namespace ombrix::terminal
