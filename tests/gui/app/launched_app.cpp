/*
 * Starts the program binary as a child process with fork and execve, sends its standard output and
 * error to files, and tracks the child until it is reaped. wait polls waitpid without blocking and
 * caches the exit status, so later wait and running calls return it without polling again. The
 * destructor sends SIGTERM and then SIGKILL to a child that has not been reaped. Free helpers run
 * shell commands through popen, list a process's visible windows with xdotool, and read /proc to
 * tell when the app's shells have no children.
 */
#include "launched_app.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ombrix::test {
namespace {

// Reads a whole file into a string; a missing or unreadable file gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

LaunchedApp::LaunchedApp(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env_overrides,
                         const std::string& output_dir, const std::string& name,
                         const std::string& working_directory)
    : stdout_path_(output_dir + "/" + name + ".stdout"),
      stderr_path_(output_dir + "/" + name + ".stderr") {
    // argv holds pointers into argv_storage, so argv_storage must outlive the execve call;
    // OMBRIX_BINARY is both argv[0] and the path execve runs, and execve does not search PATH.
    std::vector<std::string> argv_storage{OMBRIX_BINARY};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_storage) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // g_environ_setenv may reallocate the array, so env is reassigned on every call; TRUE lets an
    // override replace an inherited value.
    char** env = g_get_environ();
    for (const auto& [key, value] : env_overrides) {
        env = g_environ_setenv(env, key.c_str(), value.c_str(), TRUE);
    }
    // O_CLOEXEC keeps these descriptors from reaching the program, except as 1 and 2, because dup2
    // clears close-on-exec on the new descriptor; both files are truncated, so reusing a name
    // overwrites the earlier run's output.
    int out_fd = ::open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err_fd = ::open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        // The exit codes 126 (chdir failed) and 127 (execve returned) reach the parent through
        // wait; _exit skips stdio flushing and atexit handlers copied from the parent.
        if (!working_directory.empty() && ::chdir(working_directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), env);
        ::_exit(127);
    }
    ::close(out_fd);
    ::close(err_fd);
    // The parent's copies are freed only after fork, because the child passes its own copy of env
    // to execve.
    g_strfreev(env);
}

LaunchedApp::~LaunchedApp() {
    // pid_ is -1 when fork failed, so no signal is sent then.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGTERM);
        if (wait(5000) == -1) {
            ::kill(pid_, SIGKILL);
            wait(5000);
        }
    }
}

// Polls every 20 ms until the deadline. With timeout 0 it makes one poll and returns -1 if the
// child still runs. A child exiting with 3 gives 3; one killed by SIGKILL (9) gives 128 + 9 = 137.
int LaunchedApp::wait(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reaped_) {
        int status = 0;
        pid_t result = ::waitpid(pid_, &status, WNOHANG);
        if (result == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool LaunchedApp::running() {
    // A child that has just exited is reaped by this single poll, so its status is cached for
    // later wait calls.
    return !reaped_ && wait(0) == -1;
}

std::string LaunchedApp::standard_error() const {
    return slurp(stderr_path_);
}
std::string LaunchedApp::standard_output() const {
    return slurp(stdout_path_);
}

std::string run_command(const std::string& command) {
    std::string output;
    // popen runs the command through /bin/sh; if popen fails the result is empty.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        ::pclose(pipe);
    }
    // Strips every trailing newline, not just the last one.
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// xdotool prints one window id per line; stderr is discarded, so no match gives an empty vector.
std::vector<unsigned long> visible_windows_of(GPid pid) {
    std::string ids = run_command("xdotool search --all --onlyvisible --pid " +
                                  std::to_string(pid) + " --name '^Zelvane Terminal' 2>/dev/null");
    std::vector<unsigned long> windows;
    std::istringstream in(ids);
    unsigned long id = 0;
    while (in >> id) {
        windows.push_back(id);
    }
    return windows;
}

namespace {

// Parent of every process now running, from /proc.
std::map<long, long> parents() {
    std::map<long, long> result;
    GDir* dir = g_dir_open("/proc", 0, nullptr);
    if (dir == nullptr) {
        return result;
    }
    while (const char* name = g_dir_read_name(dir)) {
        const std::string stat = slurp(std::string("/proc/") + name + "/stat");
        // The field after the last ')' is the state and the next is the parent pid; searching from
        // the end skips a command name that contains spaces or ')'.
        const auto close = stat.rfind(')');
        char state = 0;
        long parent = 0;
        if (close != std::string::npos &&
            std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2) {
            result[std::atol(name)] = parent;
        }
    }
    g_dir_close(dir);
    return result;
}

} // namespace

// A process is busy when its parent's parent is app, i.e. something run by one of app's shells.
// For example, with app 100, sh 200 and sleep 300, parent_of[300] is 200 and parent_of[200] is
// 100, so the loop waits. /proc is scanned again every 50 ms.
bool wait_for_idle_shells(GPid app, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto parent_of = parents();
        bool busy = false;
        for (const auto& [pid, parent] : parent_of) {
            auto grandparent = parent_of.find(parent);
            if (grandparent != parent_of.end() && grandparent->second == app) {
                busy = true;
                break;
            }
        }
        if (!busy) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace ombrix::test
