#include "x11_input.hpp"

#include "gui_fixture.hpp"
#include "x11_window.hpp"

#include <cstdlib>

namespace ombrix::test {
namespace {

// The text as one word for the shell.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

} // namespace

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

bool focus_window(GtkWindow* window) {
    if (!xdotool("windowfocus --sync " + x11_id(window))) {
        return false;
    }
    // The server has moved the focus; the toolkit learns it from the focus event it reads next,
    // and then draws the window as focused (its frame changes size, and with it where the
    // pointer lands on its widgets).
    return pump_until([&] { return gtk_window_is_active(window); }, 5000) &&
           wait_for_frames(GTK_WIDGET(window));
}

bool press_keys(const std::string& keys) {
    return xdotool("key " + keys);
}

bool type_text(const std::string& text) {
    return xdotool("type -- " + quoted(text));
}

bool wait_for_input(GtkWindow* window) {
    // F12 is bound to nothing; taken on the window on its way in, it never reaches the focused
    // widget.
    bool arrived = false;
    GtkEventController* marker = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(marker, GTK_PHASE_CAPTURE);
    auto on_key = +[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                      gpointer data) -> gboolean {
        if (keyval != GDK_KEY_F12) {
            return FALSE;
        }
        *static_cast<bool*>(data) = true;
        return TRUE;
    };
    g_signal_connect(marker, "key-pressed", G_CALLBACK(on_key), &arrived);
    gtk_widget_add_controller(GTK_WIDGET(window), marker);
    const bool sent = press_keys("F12");
    const bool seen = sent && pump_until([&] { return arrived; }, 5000);
    // Its release still comes; nothing acts on a lone F12 release.
    gtk_widget_remove_controller(GTK_WIDGET(window), marker);
    return seen;
}

bool pointer_at(GtkWidget* widget, graphene_point_t point, const std::string& then) {
    const auto at = pointer_position(widget, point);
    GtkNative* native = gtk_widget_get_native(widget);
    if (!at || native == nullptr || !GTK_IS_WINDOW(native)) {
        return false;
    }
    return xdotool("mousemove --window " + x11_id(GTK_WINDOW(native)) + " " + *at +
                   (then.empty() ? "" : " " + then));
}

bool click_at(GtkWidget* widget, graphene_point_t point, int button) {
    return pointer_at(widget, point, "click " + std::to_string(button));
}

bool click(GtkWidget* widget, int button) {
    return click_at(widget,
                    {static_cast<float>(gtk_widget_get_width(widget)) / 2,
                     static_cast<float>(gtk_widget_get_height(widget)) / 2},
                    button);
}

} // namespace ombrix::test
