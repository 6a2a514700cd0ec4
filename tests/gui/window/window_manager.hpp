#pragma once

#include "gui_fixture.hpp"

#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>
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
        Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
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

// The X11 id of a shown window, for xdotool.
inline std::string x11_id(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return std::to_string(gdk_x11_surface_get_xid(surface));
}

} // namespace ombrix::test
