#pragma once

#include "gui_fixture.hpp"
#include "x11_window.hpp"

#include <X11/Xatom.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrix::test {

// A window manager (openbox) on the test display for the tests of one suite: maximizing,
// resizing and the close key need one. Start it from SetUpTestSuite, stop it from
// TearDownTestSuite.
class TestWindowManager {
public:
    static void start() {
        // Openbox announces itself on the root window once it manages windows and has grabbed
        // its keys; a mark left by an earlier one is removed first.
        Display* display = x11_display();
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        XDeleteProperty(display, DefaultRootWindow(display), check);
        XSync(display, False);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        pump_until([&] { return announced(display, check); });
        pump_for(300);
    }
    static void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

private:
    static bool announced(Display* display, Atom check) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data);
        const bool found = status == Success && data != nullptr && count == 1;
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }

    static inline pid_t pid_ = 0;
};

} // namespace ombrix::test
