// A stand-in shell that echoes what is typed DELAY_MS late, with the terminal in raw mode: the
// typing-latency row's check that it measures what it claims (the median moves by DELAY_MS).
//   slowecho DELAY_MS
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long delay_ms = argc > 1 ? atol(argv[1]) : 30;
    struct termios raw;
    if (tcgetattr(0, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    (void)write(1, "$ ", 2);
    char byte;
    while (read(0, &byte, 1) == 1) {
        struct timespec pause = {delay_ms / 1000, (delay_ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
        if (byte == 0x7f || byte == 0x08) {
            (void)write(1, "\b \b", 3);
        } else if (byte == 0x04) {
            break;
        } else {
            (void)write(1, &byte, 1);
        }
    }
    return 0;
}
