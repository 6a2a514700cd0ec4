// Typing latency as the X server sees it: a key event made with XTest, and the first damage
// the terminal's window reports after it (XDamage), which is when the echoed character is
// drawn. After each key it takes the character back with BackSpace (so the line stays short),
// waits for that to be drawn, and pauses a random 40 to 160 ms.
//   keylat WINDOW-ID KEYS [SEED]    prints one latency in ms per line
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static void pause_ms(long ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

// Drops every event that arrived so far (damage of earlier drawing).
static void drain(Display* display, Damage damage) {
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
}

// The time of the first damage of the window, or a negative value after a second without one.
static double wait_for_damage(Display* display, int damage_event, Window window, double from) {
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage_event + XDamageNotify &&
                ((XDamageNotifyEvent*)&event)->drawable == window) {
                return now_ms();
            }
        }
        double left = 1000.0 - (now_ms() - from);
        if (left <= 0) {
            return -1;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)left + 1);
    }
}

static void key(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: keylat WINDOW-ID KEYS [SEED]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int damage_event, damage_error, xtest_event, xtest_error, major, minor;
    if (display == NULL || !XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
        fprintf(stderr, "keylat: no display, or no XDamage or XTest\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], NULL, 0);
    int keys = atoi(argv[2]);
    srand(argc > 3 ? (unsigned)atoi(argv[3]) : 1u);
    Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    KeyCode backspace = XKeysymToKeycode(display, XK_BackSpace);
    for (int i = 0; i < keys; ++i) {
        pause_ms(40 + rand() % 120);
        drain(display, damage);
        KeyCode letter = XKeysymToKeycode(display, XK_a + i % 26);
        double sent = now_ms();
        key(display, letter);
        double drawn = wait_for_damage(display, damage_event, window, sent);
        printf("%.3f\n", drawn < 0 ? -1.0 : drawn - sent);
        fflush(stdout);
        // The BackSpace's own drawing is waited for, so it is not taken for the next key's.
        pause_ms(20);
        drain(display, damage);
        key(display, backspace);
        wait_for_damage(display, damage_event, window, now_ms());
    }
    pause_ms(100);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
