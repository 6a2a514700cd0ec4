#pragma once

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <string>

// X11 handles of the test display's windows. GTK 4.18 deprecates its X11 backend API without
// a replacement; the tests drive real input through the X server (xdotool, openbox on Xvfb)
// and keep using it, in this one place.
namespace ombrix::test {

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// The X11 id of a shown window, for xdotool.
inline std::string x11_id(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return std::to_string(gdk_x11_surface_get_xid(surface));
}

// The Xlib connection of GTK's default display.
inline Display* x11_display() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

G_GNUC_END_IGNORE_DEPRECATIONS

} // namespace ombrix::test
