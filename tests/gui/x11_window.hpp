#pragma once

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <optional>
#include <string>

// X11 handles of the test display's windows, and points on them for the pointer. GTK 4.18
// deprecates its X11 backend API without a replacement; the tests drive real input through the
// X server (xdotool, openbox on Xvfb) and keep using it, in this one place.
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

// Where a point of widget lies for `xdotool mousemove --window` on its window, as "x y": in
// the coordinates of the window's surface, which include the frame's shadow where GTK draws
// one (asked anew for every move: the shadow changes size when the window gains focus).
inline std::optional<std::string> pointer_position(GtkWidget* widget, graphene_point_t local) {
    GtkNative* native = gtk_widget_get_native(widget);
    graphene_point_t at{};
    if (native == nullptr || !gtk_widget_compute_point(widget, GTK_WIDGET(native), &local, &at)) {
        return std::nullopt;
    }
    double surface_x = 0, surface_y = 0;
    gtk_native_get_surface_transform(native, &surface_x, &surface_y);
    return std::to_string(static_cast<int>(at.x + surface_x)) + " " +
           std::to_string(static_cast<int>(at.y + surface_y));
}

} // namespace ombrix::test
