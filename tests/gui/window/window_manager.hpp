#pragma once

#include "gui_fixture.hpp"
#include "x11_input.hpp"
#include "x11_window.hpp"

#include <X11/Xatom.h>
#include <gtest/gtest.h>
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
        // Openbox announces itself on the root window as soon as it has taken over the screen,
        // before it has read its key bindings; a mark left by an earlier one is removed first.
        // Windows shown after that wait for it to map them, which it does only once fully
        // started, so the tests' windows come with the keys already grabbed.
        Display* display = x11_display();
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        XDeleteProperty(display, DefaultRootWindow(display), check);
        XSync(display, False);
        prime_synthetic_keyboard();
        pid_ = fork();
        if (pid_ == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_TRUE(pump_until([&] { return announced(display, check); }));
    }
    static void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

private:
    // The first key xdotool sends comes from the server's synthetic (XTEST) keyboard, and the
    // server then switches the core keyboard's map over to that device's and tells every client
    // the map changed. Openbox answers that by dropping all its key grabs and making them anew;
    // the rest of the same key sequence (the F4 of Alt+F4) can fall in between and reach the
    // focused window as a plain key. One key sent before openbox runs makes the switch early.
    static void prime_synthetic_keyboard() {
        if (!xdotool("key shift")) {
            ADD_FAILURE() << "xdotool cannot send keys";
        }
    }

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
