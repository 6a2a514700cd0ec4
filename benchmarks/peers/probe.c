// The command both terminals run. It appends "<event> <pid> <realtime-ns>" lines to the log
// file named at compile time (PROBE_LOG):
//   start    when it starts (then it prints a prompt)
//   winch    on every SIGWINCH
//   catgo    on SIGUSR1, before writing CAT_FILE to the terminal
//   catdone  once the terminal has answered a cursor-position query sent after the file,
//            so everything written before it has been processed
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static void stamp(const char* event) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    char line[96];
    int n = snprintf(line, sizeof line, "%s %d %lld\n", event, (int)getpid(),
                     (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    int fd = open(PROBE_LOG, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        (void)!write(fd, line, (size_t)n);
        close(fd);
    }
}

static void write_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        ssize_t done = write(fd, data, (size_t)size);
        if (done <= 0) {
            return;
        }
        data += done;
        size -= done;
    }
}

static void cat_file(void) {
    stamp("catgo");
    int fd = open(CAT_FILE, O_RDONLY);
    if (fd >= 0) {
        static char buffer[1 << 16];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            write_all(1, buffer, got);
        }
        close(fd);
    }
    struct termios saved, raw;
    tcgetattr(0, &saved);
    raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &raw);
    write_all(1, "\033[6n", 4);
    char reply[64];
    size_t have = 0;
    struct pollfd in = {0, POLLIN, 0};
    while (have < sizeof reply && poll(&in, 1, 60000) > 0) {
        if (read(0, reply + have, 1) != 1) {
            break;
        }
        if (reply[have++] == 'R') {
            break;
        }
    }
    tcsetattr(0, TCSANOW, &saved);
    stamp("catdone");
}

int main(void) {
    stamp("start");
    // A prompt, as a shell prints one: a terminal that has received nothing yet may show no
    // cursor at all, which would make the idle figures compare a blinking cursor with none.
    write_all(1, "probe$ ", 7);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGUSR1);
    sigprocmask(SIG_BLOCK, &set, NULL);
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0) {
            continue;
        }
        if (signal_number == SIGWINCH) {
            stamp("winch");
        } else if (signal_number == SIGUSR1) {
            cat_file();
        }
    }
}
