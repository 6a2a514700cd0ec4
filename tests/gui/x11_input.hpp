#pragma once

#include <gtk/gtk.h>
#include <string>

// Real keyboard and pointer input through the X server (xdotool), as a user's hands make it.
// Each call returns whether xdotool succeeded; the events are then on their way to the
// process, which reads them as its main loop runs, so a test waits for what they cause.
namespace ombrix::test {

// Runs xdotool with these arguments (already quoted for the shell where needed).
bool xdotool(const std::string& arguments);

// Gives the window the keyboard focus and waits until the toolkit has taken it, so that the
// next keys reach the window.
bool focus_window(GtkWindow* window);

// Presses and releases keys as xdotool names them ("ctrl+shift+t", several separated by
// spaces) on whichever window has the focus.
bool press_keys(const std::string& keys);

// Types text as keystrokes.
bool type_text(const std::string& text);

// Presses a key the window claims for itself, after the input already sent, and waits until
// it arrives: the server delivers input in the order it was made, so the keys and clicks sent
// before have then all been handled. For checking that input did nothing without waiting an
// arbitrary time for a reaction. Not while a menu is open: like any key, it closes the menu.
bool wait_for_input(GtkWindow* window);

// Moves the pointer to a point of the widget (in the widget's coordinates), then runs the
// given xdotool commands there ("click 1", "mousedown 1"; none to only move).
bool pointer_at(GtkWidget* widget, graphene_point_t point, const std::string& then = "");

// A click with the button at a point of the widget, or in its middle.
bool click_at(GtkWidget* widget, graphene_point_t point, int button = 1);
bool click(GtkWidget* widget, int button = 1);

} // namespace ombrix::test
