// X helper for the peer benchmark.
//   xwatch maps             print "<realtime-ns> <window-id>" for every top-level map, until killed
//   xwatch focus WID        give WID the input focus and raise it
//   xwatch resize WID N MS  resize WID N times, MS apart, cycling through three sizes and ending
//                           on a fourth, so the last request always changes the terminal's
//                           size; prints "<realtime-ns>" just before each request
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long long now_ns(void) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL || argc < 2) {
        fprintf(stderr, "xwatch: no display or no command\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    if (strcmp(argv[1], "maps") == 0) {
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
        printf("ready\n");
        fflush(stdout);
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            // Only real top-levels: popovers and tooltips are override-redirect.
            if (event.type == MapNotify && event.xmap.event == root &&
                !event.xmap.override_redirect) {
                printf("%lld %lu\n", now_ns(), (unsigned long)event.xmap.window);
                fflush(stdout);
            }
        }
    }
    if (strcmp(argv[1], "focus") == 0 && argc == 3) {
        Window window = (Window)strtoul(argv[2], NULL, 0);
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        return 0;
    }
    if (strcmp(argv[1], "resize") == 0 && argc == 5) {
        Window window = (Window)strtoul(argv[2], NULL, 0);
        int count = atoi(argv[3]);
        long interval_ms = atol(argv[4]);
        static const unsigned sizes[][2] = {{700, 460}, {900, 600}, {800, 530}, {1000, 680}};
        for (int i = 0; i < count; ++i) {
            const unsigned* size = sizes[i == count - 1 ? 3 : i % 3];
            printf("%lld\n", now_ns());
            XResizeWindow(display, window, size[0], size[1]);
            XFlush(display);
            struct timespec pause = {interval_ms / 1000, (interval_ms % 1000) * 1000000L};
            nanosleep(&pause, NULL);
        }
        fflush(stdout);
        XSync(display, False);
        return 0;
    }
    fprintf(stderr, "xwatch: unknown command %s\n", argv[1]);
    return 1;
}
