#pragma once

#include "gui_fixture.hpp"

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
        pid_ = fork();
        if (pid_ == 0) {
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        pump_for(1000);
    }
    static void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

private:
    static inline pid_t pid_ = 0;
};

// The X11 id of a shown window, for xdotool.
inline std::string x11_id(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return std::to_string(gdk_x11_surface_get_xid(surface));
}

} // namespace ombrix::test
